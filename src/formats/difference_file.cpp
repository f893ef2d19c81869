#include "formats/difference_file.h"

#include <cstdint>
#include <cstring>
#include <ostream>

#include "text/numbers.h"

namespace velmora {
namespace {

constexpr size_t kSpillBytes = 1u << 16;
constexpr const char* kHeader = "input\tA\tB\tdistance\n";

// Where the parts go, found usable before the walk: a TMPDIR that names no
// folder is a bad argument, not a failure hours in.
std::string UsableScratchFolder() {
  platform::ScratchFile probe;
  if (!probe.Create())
    throw UnwritableTarget("cannot make a temporary file in " + platform::ScratchFile::Folder() + ": " + probe.Error());
  return platform::ScratchFile::Folder();
}

}  // namespace

DifferenceFile::DifferenceFile(const std::string& name, std::ostream& out)
    : scratchFolder_(UsableScratchFolder()), target_(name, out) {
  Write(kHeader, std::strlen(kHeader));
}

void DifferenceFile::Write(const char* data, size_t n) {
  target_.Write({data, n});
  bytes_ += n;
  for (size_t i = 0; i < n; ++i) lines_ += data[i] == '\n';
}

void DifferenceFile::PartFailed(const platform::ScratchFile& part) const {
  // Named after the file the user gave: the part is ours, the file theirs.
  const std::string where = "a temporary file in " + scratchFolder_ + ": " + part.Error();
  if (target_.IsStream()) throw FileError("cannot write " + where);
  throw FileError("cannot write " + target_.Name() + ": " + where);
}

DifferenceFile::SliceLines::SliceLines(DifferenceFile& file, size_t slice) : file_(file), slice_(slice) {}

void DifferenceFile::SliceLines::Add(uint32_t input, uint32_t a, uint32_t b, const locate::Distance& distance) {
  AppendHex8(text_, input);
  text_ += '\t';
  AppendHex8(text_, a);
  text_ += '\t';
  AppendHex8(text_, b);
  text_ += '\t';
  text_ += locate::DistanceText(distance);
  text_ += '\n';
  if (text_.size() >= kSpillBytes) Spill();
}

void DifferenceFile::SliceLines::Spill() {
  if (!part_) {
    part_ = std::make_unique<platform::ScratchFile>();
    if (!part_->Create()) file_.PartFailed(*part_);
  }
  if (!part_->Write(text_.data(), text_.size())) file_.PartFailed(*part_);
  wrote_ = true;
  text_.clear();
}

void DifferenceFile::SliceLines::Finish() {
  if (text_.empty() && !part_) return;
  Spill();
  if (!part_->Close()) file_.PartFailed(*part_);
  const std::lock_guard<std::mutex> hold(file_.partsLock_);
  file_.parts_[slice_] = std::move(part_);
}

void DifferenceFile::AppendPart(size_t slice) {
  std::unique_ptr<platform::ScratchFile> part;
  {
    const std::lock_guard<std::mutex> hold(partsLock_);
    const auto found = parts_.find(slice);
    if (found == parts_.end()) return;
    part = std::move(found->second);
    parts_.erase(found);
  }
  if (!part->OpenToRead()) PartFailed(*part);
  std::string buffer(1 << 16, '\0');
  for (;;) {
    const long long n = part->Read(buffer.data(), buffer.size());
    if (n < 0) PartFailed(*part);
    if (n == 0) break;
    Write(buffer.data(), static_cast<size_t>(n));
  }
}

void DifferenceFile::Commit() { target_.Commit(); }

}  // namespace velmora
