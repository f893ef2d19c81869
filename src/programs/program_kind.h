// A kind that is a program: the user's COMMAND, started once per worker of
// the walk, answering batches of inputs through its standard streams, or
// on Linux through a region shared with it (docs/protocol.md). To the walk
// it is a route (a BatchSource); what the program does wrong is a
// ProgramFault, thrown on the worker that saw it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "programs/handshake.h"
#include "walk/batch_source.h"

namespace velmora::programs {

// Exit statuses of velmora-locate: refused before the walk, walk cut short.
inline constexpr int kFaultBeforeWalk = 2;
inline constexpr int kFaultDuringWalk = 3;

// One line naming the kind ("kind x: ended during the walk with SIGSEGV")
// and the status the run ends with.
class ProgramFault : public std::runtime_error {
 public:
  ProgramFault(int status, const std::string& line) : std::runtime_error(line), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

struct ProgramKindSetup {
  std::string name;
  std::string command;
  uint32_t timeoutMs = 30000;  // the handshake, and each batch's answer
  // Each line of a program's standard error, already prefixed with the
  // kind's name; called from any worker, one line at a time.
  std::function<void(const std::string& line)> errorLine;
};

class ProgramKind final : public BatchSource {
 public:
  // Batches of a copy written to it in one write, at most; a batch waits
  // for others only while the walk has not asked for its answer.
  static constexpr uint32_t kBatchesSentTogether = 16;
  // The region a copy is offered (docs/protocol.md, section 7): one input
  // slot and one answer slot per batch in flight, inputs first. Its size is
  // this side's: a program finds the slots from it, and never says it.
  static constexpr uint32_t kSharedSlots = BatchSource::kBatchesInFlight;
  static constexpr size_t kInputSlotBytes = size_t{2048} * 4;
  static constexpr size_t kAnswerSlotBytes = size_t{2048} * 8;
  static constexpr size_t kSharedBytes = kSharedSlots * (kInputSlotBytes + kAnswerSlotBytes);

  explicit ProgramKind(ProgramKindSetup setup);
  ~ProgramKind();

  // Starts the first copy and reads its handshake; throws ProgramFault
  // (kFaultBeforeWalk). Until then the kind has no range.
  void Open();
  const Handshake& Said() const { return handshake_; }
  const std::string& Name() const { return setup_.name; }

  // Up to BatchSource::kBatchesInFlight batches of a copy are in its pipes
  // at once; a copy answers them in order (docs/protocol.md, section 2).
  void Submit(const uint32_t* inputs, uint32_t h, unsigned worker) override;
  void Collect(uint32_t* slots, uint32_t h, unsigned worker) override;
  void Abandon(unsigned worker) noexcept override;
  // One batch in lockstep.
  void Compute(uint32_t* slots, uint32_t h, unsigned worker) override;
  const unsigned char* WideResults(unsigned worker) override;

  // Ends every copy at the end of a whole walk: the end of stream, then each
  // must exit with status 0 and nothing more on its output. Throws
  // ProgramFault (kFaultDuringWalk).
  void Close();

 private:
  struct Copy;
  Copy& CopyFor(unsigned worker);
  std::unique_ptr<Copy> StartCopy();
  // Reads answers ahead until those owed with n more fit the pipes.
  void MakeRoom(Copy& copy, uint32_t n);
  // Writes the batches submitted since the last write.
  void Send(Copy& copy);
  // The oldest answer the copy owes, into `into` (Size() bytes a result).
  void ReadAnswer(Copy& copy, void* into);
  // Its "done" frame, checked against the batch owed; then its results,
  // copied out of the region.
  void ReadSharedAnswer(Copy& copy, uint32_t n, void* into);
  // What a batch of n inputs puts in the pipes, its answer's bytes.
  size_t AnswerBytes(const Copy& copy, uint32_t n) const;
  [[noreturn]] void FailShort(Copy& copy, size_t results, uint32_t n);
  // Of the h inputs of a batch, those the program is sent.
  uint32_t Sent(uint32_t h) const;
  size_t Size() const { return ResultBytes(handshake_.result); }
  [[noreturn]] void Fail(Copy& copy, int status, const std::string& what);

  ProgramKindSetup setup_;
  Handshake handshake_;
  std::mutex mutex_;  // guards copies_, not what is in them
  std::vector<std::unique_ptr<Copy>> copies_;  // by worker
};

}  // namespace velmora::programs
