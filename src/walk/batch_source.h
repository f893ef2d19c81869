// A route that is not a function of this program: results that come from
// somewhere else (a program kind's child process). The walk calls it where
// it would call a formula, so that no engine needs to know which of the two
// it walks.
//
// A source may answer late: the walk submits up to kBatchesInFlight batches
// of one worker before it collects the oldest, so that the other side works
// on batch i + 1 while this side digests batch i (in lockstep, each side
// waits for the other once per batch, and a pipe's round trip costs more
// than a cheap formula's whole batch).
#pragma once

#include <cstdint>

namespace velmora {

class BatchSource {
 public:
  // Batches a worker has submitted and not yet collected, at most.
  static constexpr unsigned kBatchesInFlight = 32;

  // Hands on inputs[0 .. 8*(h/8) - 1] of a batch, on the pool's worker
  // `worker`: a source keeps what it needs per worker (one child process
  // each), and a worker is one thread at a time.
  virtual void Submit(const uint32_t* /*inputs*/, uint32_t /*h*/, unsigned /*worker*/) {}
  // The answer to the oldest batch the worker submitted and has not
  // collected: `slots` hold that batch's inputs again, and slots[0 ..
  // 8*(h/8) - 1] are rewritten as a formula does (routes/formula.h). Throws
  // when the results cannot be had; the walk stops and the engine's caller
  // gets the exception.
  virtual void Collect(uint32_t* slots, uint32_t h, unsigned worker) { Compute(slots, h, worker); }
  // The walk stopped with batches of this worker still submitted: their
  // answers are not wanted, and a later Submit starts afresh.
  virtual void Abandon(unsigned /*worker*/) noexcept {}
  // A source that answers on the spot needs only this: Submit, Collect and
  // Abandon then come to Compute at collect time.
  virtual void Compute(uint32_t* slots, uint32_t h, unsigned worker) = 0;
  // A source of 8-byte results (f64, i64) cannot answer in 32-bit slots: it
  // leaves them holding the inputs, and keeps the 8h bytes of the batch it
  // last answered on `worker`, as they came, here. nullptr: 4-byte results,
  // in the slots.
  virtual const unsigned char* WideResults(unsigned /*worker*/) { return nullptr; }

 protected:
  ~BatchSource() = default;
};

}  // namespace velmora
