// A route that is not a function of this program: results that come from
// somewhere else (a program kind's child process), one batch at a time.
// The walk calls it where it would call a formula, with the same contract,
// so that no engine needs to know which of the two it walks.
#pragma once

#include <cstdint>

namespace velmora {

class BatchSource {
 public:
  // Rewrites slots[0 .. 8*(h/8) - 1] as a formula does (routes/formula.h),
  // on the pool's worker `worker`: a source keeps what it needs per worker
  // (one child process each), and a worker is one thread at a time. Throws
  // when the results cannot be had; the walk stops and the engine's caller
  // gets the exception.
  virtual void Compute(uint32_t* slots, uint32_t h, unsigned worker) = 0;

 protected:
  ~BatchSource() = default;
};

}  // namespace velmora
