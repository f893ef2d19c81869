#include "programs/program_kind.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/platform.h"
#include "walk/range_walk.h"

namespace velmora::programs {

// The batches go out as the slots hold them: both targets are little-endian,
// as the protocol's words are.
static_assert(std::endian::native == std::endian::little);

struct ProgramKind::Copy {
  platform::ChildProcess child;
  std::vector<char> outgoing;  // batches submitted and not yet written, count and inputs each
  uint32_t unsent = 0;
  std::deque<uint32_t> answersDue;  // the counts of the batches submitted and not yet read back
  std::deque<std::vector<uint32_t>> early;  // answers read before the walk asked for them, oldest first
  std::vector<unsigned char> wide;  // 8-byte results: the answer last collected
  bool shared = false;  // said version 2: batches in child.Shared(), frames in the pipes
  uint32_t slotSent = 0;  // batches put in the region, and answers read from it, so far
  uint32_t slotRead = 0;
};

namespace {

// Waited for when a copy has ended or is told to: its status and its last
// lines of standard error come in that time.
constexpr uint32_t kEndWaitMs = 2000;

// Whether the program ended by itself, and not well: its status then says
// more than what was seen on the pipes.
bool EndedBadly(const platform::ChildProcess::Ended& ended) {
  return !ended.ended && (ended.signalled || ended.code != 0);
}

std::string HowItEnded(const platform::ChildProcess::Ended& ended) {
  if (ended.ended) return "was still running and was ended";
  if (ended.signalled) return "was killed by " + platform::ChildProcess::SignalName(ended.code);
  // A Windows exception's code (0xC0000005, an access violation) reads as
  // the number it is documented as, not as a negative int.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(ended.code));
  std::string text = "exited with status " + (ended.code >= 0 ? std::to_string(ended.code) : std::string(hex));
  if (const char* verdict = platform::ChildProcess::ShellVerdict(ended.code)) text += std::string(" (") + verdict + ")";
  return text;
}

// The command line gives whole seconds; the tests give milliseconds.
std::string Seconds(uint32_t ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

ProgramKind::ProgramKind(ProgramKindSetup setup) : setup_(std::move(setup)) {}

ProgramKind::~ProgramKind() = default;

void ProgramKind::Fail(Copy& copy, int status, const std::string& what) {
  copy.child.Finish(0);
  throw ProgramFault(status, "kind " + setup_.name + ": " + what);
}

std::unique_ptr<ProgramKind::Copy> ProgramKind::StartCopy() {
  auto copy = std::make_unique<Copy>();
  copy->child.errorLine = [this](const std::string& line) {
    if (setup_.errorLine) setup_.errorLine(setup_.name + ": " + line);
  };
  if (!copy->child.Start(setup_.command, kSharedBytes))
    throw ProgramFault(kFaultBeforeWalk, "kind " + setup_.name + ": cannot start it: " + copy->child.Error());
  std::string line;
  for (;;) {
    char byte = 0;
    size_t got = 0;
    const auto io = copy->child.Read(&byte, 1, setup_.timeoutMs, got);
    if (io == platform::ChildProcess::Io::kTimeout)
      Fail(*copy, kFaultBeforeWalk, "no handshake within " + Seconds(setup_.timeoutMs));
    if (io != platform::ChildProcess::Io::kDone) {
      const auto ended = copy->child.Finish(kEndWaitMs);
      Fail(*copy, kFaultBeforeWalk, HowItEnded(ended) + " before its handshake was whole");
    }
    if (byte == '\n') break;
    line.push_back(byte);
    if (line.size() >= kMaxHandshakeBytes)
      Fail(*copy, kFaultBeforeWalk, "bad handshake: no line end within " + std::to_string(kMaxHandshakeBytes) + " bytes");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string why;
  const auto said = ParseHandshake(line, why);
  if (!said) Fail(*copy, kFaultBeforeWalk, why);
  if (said->shared && copy->child.Shared() == nullptr)
    Fail(*copy, handshake_.rangeText.empty() ? kFaultBeforeWalk : kFaultDuringWalk,
         "bad handshake: protocol version 2, but it was offered no shared region");
  copy->shared = said->shared;
  if (!handshake_.rangeText.empty() && !(*said == handshake_))
    Fail(*copy, kFaultDuringWalk, "bad handshake: a copy said other than the first: " + line);
  if (handshake_.rangeText.empty()) handshake_ = *said;
  return copy;
}

void ProgramKind::Open() {
  std::unique_ptr<Copy> first = StartCopy();
  std::lock_guard<std::mutex> lock(mutex_);
  copies_.resize(1);
  copies_[0] = std::move(first);
}

ProgramKind::Copy& ProgramKind::CopyFor(unsigned worker) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker < copies_.size() && copies_[worker]) return *copies_[worker];
  }
  // Started outside the lock: a handshake can take its whole timeout, and
  // the other workers must not wait for it.
  std::unique_ptr<Copy> made = StartCopy();
  std::lock_guard<std::mutex> lock(mutex_);
  if (worker >= copies_.size()) copies_.resize(worker + 1);
  copies_[worker] = std::move(made);
  return *copies_[worker];
}

uint32_t ProgramKind::Sent(uint32_t h) const {
  // Whole groups of eight, as every route computes: the rest keep their
  // input patterns, so that a built-in kind's formula gives its checksum.
  // No built-in kind has 8-byte results, and a digest of 8-byte results
  // with 4-byte inputs among them would say nothing: those get every input.
  return Size() == 8 ? h : h & ~7u;
}

void ProgramKind::Submit(const uint32_t* inputs, uint32_t h, unsigned worker) {
  const uint32_t n = Sent(h);
  if (n == 0) return;
  Copy& copy = CopyFor(worker);
  MakeRoom(copy, n);
  const size_t at = copy.outgoing.size();
  if (copy.shared) {
    // A slot is free again once its answer has been read: no more than
    // kSharedSlots batches are ever owed.
    const uint32_t slot = copy.slotSent++ % kSharedSlots;
    std::memcpy(copy.child.Shared() + slot * kInputSlotBytes, inputs, static_cast<size_t>(n) * 4);
    const uint32_t frame[2] = {n, slot};
    copy.outgoing.resize(at + sizeof frame);
    std::memcpy(copy.outgoing.data() + at, frame, sizeof frame);
  } else {
    copy.outgoing.resize(at + 4 + static_cast<size_t>(n) * 4);
    std::memcpy(copy.outgoing.data() + at, &n, 4);
    std::memcpy(copy.outgoing.data() + at + 4, inputs, static_cast<size_t>(n) * 4);
  }
  copy.answersDue.push_back(n);
  if (++copy.unsent == kBatchesSentTogether) Send(copy);
}

void ProgramKind::MakeRoom(Copy& copy, uint32_t n) {
  // Answers owed beyond what the pipes hold would leave the program waiting
  // on its output while this side waits on its input: where the system kept
  // the pipes small, the oldest answers are read ahead instead.
  const size_t room = copy.child.PipeRoom();
  size_t owed = AnswerBytes(copy, n);
  for (uint32_t due : copy.answersDue) owed += AnswerBytes(copy, due);
  while (!copy.answersDue.empty() && owed > room) {
    if (copy.unsent == copy.answersDue.size()) Send(copy);
    owed -= AnswerBytes(copy, copy.answersDue.front());
    copy.early.emplace_back(Size() / 4 * copy.answersDue.front());
    ReadAnswer(copy, copy.early.back().data());
  }
}

void ProgramKind::Send(Copy& copy) {
  using Io = platform::ChildProcess::Io;
  // A program that reads its batches as they come sleeps on its input once
  // per write of ours: batches written together wake it once, and the
  // counts and inputs in one write let one read of its find them all.
  const Io sent = copy.child.Write(copy.outgoing.data(), copy.outgoing.size(), setup_.timeoutMs);
  const uint32_t unsent = copy.unsent;
  copy.outgoing.clear();
  copy.unsent = 0;
  if (sent == Io::kTimeout) Fail(copy, kFaultDuringWalk, "did not read a batch within " + Seconds(setup_.timeoutMs));
  if (sent == Io::kDone) return;
  // Why it stopped reading is in the answers it still owes: it may have
  // died, or cut an answer short, before its input closed.
  copy.answersDue.resize(copy.answersDue.size() - unsent);
  std::vector<uint32_t> unwanted(BatchSize * 2);
  while (!copy.answersDue.empty()) ReadAnswer(copy, unwanted.data());
  const auto ended = copy.child.Finish(kEndWaitMs);
  if (EndedBadly(ended)) Fail(copy, kFaultDuringWalk, HowItEnded(ended) + " during the walk");
  Fail(copy, kFaultDuringWalk, "closed its standard input before the end of the walk");
}

size_t ProgramKind::AnswerBytes(const Copy& copy, uint32_t n) const {
  return copy.shared ? 8 : Size() * n;
}

void ProgramKind::FailShort(Copy& copy, size_t results, uint32_t n) {
  const auto ended = copy.child.Finish(kEndWaitMs);
  if (results == 0 && EndedBadly(ended)) Fail(copy, kFaultDuringWalk, HowItEnded(ended) + " during the walk");
  Fail(copy, kFaultDuringWalk,
       "fewer results than inputs: " + std::to_string(results) + " of " + std::to_string(n) +
           ", then its output ended; it " + HowItEnded(ended));
}

void ProgramKind::ReadAnswer(Copy& copy, void* into) {
  using Io = platform::ChildProcess::Io;
  const uint32_t n = copy.answersDue.front();
  copy.answersDue.pop_front();
  if (copy.shared) {
    ReadSharedAnswer(copy, n, into);
  } else {
    size_t got = 0;
    const Io io = copy.child.Read(static_cast<char*>(into), Size() * n, setup_.timeoutMs, got);
    if (io == Io::kTimeout) Fail(copy, kFaultDuringWalk, "no answer to a batch within " + Seconds(setup_.timeoutMs));
    if (io != Io::kDone) FailShort(copy, got / Size(), n);
  }
  // Bytes after the last answer owed can only be results of no batch.
  if (copy.answersDue.empty() && copy.child.OutputWaiting(0)) Fail(copy, kFaultDuringWalk, "more results than inputs");
}

void ProgramKind::ReadSharedAnswer(Copy& copy, uint32_t n, void* into) {
  using Io = platform::ChildProcess::Io;
  uint32_t frame[2] = {0, 0};
  size_t got = 0;
  const Io io = copy.child.Read(reinterpret_cast<char*>(frame), sizeof frame, setup_.timeoutMs, got);
  if (io == Io::kTimeout) Fail(copy, kFaultDuringWalk, "no answer to a batch within " + Seconds(setup_.timeoutMs));
  // Results count only once their frame says they are whole.
  if (io != Io::kDone) FailShort(copy, 0, n);
  const uint32_t slot = copy.slotRead++ % kSharedSlots;
  if (frame[0] > n) Fail(copy, kFaultDuringWalk, "more results than inputs");
  if (frame[0] != n || frame[1] != slot)
    Fail(copy, kFaultDuringWalk,
         "bad answer: " + std::to_string(frame[0]) + " results in slot " + std::to_string(frame[1]) + " where " +
             std::to_string(n) + " in slot " + std::to_string(slot) + " were owed");
  // Copied out before anything reads them: the program can still write to
  // the region, and a digest must see one value of each result.
  std::memcpy(into, copy.child.Shared() + kSharedSlots * kInputSlotBytes + slot * kAnswerSlotBytes, Size() * n);
}

void ProgramKind::Collect(uint32_t* slots, uint32_t h, unsigned worker) {
  if (Sent(h) == 0) return;
  Copy& copy = CopyFor(worker);
  void* into = slots;
  if (Size() == 8) {
    copy.wide.resize(static_cast<size_t>(BatchSize) * 8);
    into = copy.wide.data();
  }
  if (!copy.early.empty()) {
    std::memcpy(into, copy.early.front().data(), copy.early.front().size() * 4);
    copy.early.pop_front();
    return;
  }
  if (copy.answersDue.empty()) throw std::logic_error("a batch collected that was not submitted");
  if (copy.unsent == copy.answersDue.size()) Send(copy);
  ReadAnswer(copy, into);
}

const unsigned char* ProgramKind::WideResults(unsigned worker) {
  return Size() == 8 ? CopyFor(worker).wide.data() : nullptr;
}

void ProgramKind::Compute(uint32_t* slots, uint32_t h, unsigned worker) {
  Submit(slots, h, worker);
  Collect(slots, h, worker);
}

void ProgramKind::Abandon(unsigned worker) noexcept {
  // Ended rather than drained: the answers may be slow to come (a stop is
  // often asked because they are), and a later batch starts a new copy.
  std::unique_ptr<Copy> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  if (worker < copies_.size()) dropped = std::move(copies_[worker]);
}

void ProgramKind::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  using Io = platform::ChildProcess::Io;
  for (std::unique_ptr<Copy>& copy : copies_) {
    if (!copy) continue;
    const uint32_t end = 0;
    copy->child.Write(reinterpret_cast<const char*>(&end), 4, setup_.timeoutMs);
    copy->child.CloseInput();
    char byte = 0;
    size_t got = 0;
    const Io io = copy->child.Read(&byte, 1, setup_.timeoutMs, got);
    if (io == Io::kDone) Fail(*copy, kFaultDuringWalk, "more results than inputs");
    if (io == Io::kTimeout)
      Fail(*copy, kFaultDuringWalk, "did not exit within " + Seconds(setup_.timeoutMs) + " of the end of the walk");
    const auto ended = copy->child.Finish(kEndWaitMs);
    if (ended.ended || ended.signalled || ended.code != 0)
      Fail(*copy, kFaultDuringWalk, HowItEnded(ended) + " at the end of the walk");
    copy.reset();
  }
}

}  // namespace velmora::programs
