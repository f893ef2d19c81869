#include "locate/difference_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "locate/number_text.h"

namespace velmora::locate {
namespace {

constexpr size_t kSpillBytes = 1u << 16;

std::string Reason() { return std::strerror(errno); }

}  // namespace

DifferenceFile::DifferenceFile(std::string path) : path_(std::move(path)), incomplete_(path_ + ".incomplete") {
  // The rename at the end could not replace a folder: found out now, not
  // after a walk of the whole range.
  std::error_code status;
  if (std::filesystem::is_directory(path_, status))
    throw FileError("cannot write " + path_ + ": " + std::strerror(EISDIR));
  // Binary: the same bytes, LF line ends, on Windows as on Linux.
  out_ = std::fopen(incomplete_.c_str(), "wb");
  if (out_ == nullptr) throw FileError("cannot create " + incomplete_ + ": " + Reason());
  if (std::fputs("input\tA\tB\tdistance\n", out_) < 0) throw FileError("cannot write " + incomplete_ + ": " + Reason());
}

DifferenceFile::~DifferenceFile() {
  if (committed_) return;
  if (out_ != nullptr) std::fclose(out_);
  std::error_code ignored;
  std::filesystem::remove(incomplete_, ignored);
  const size_t end = partsEnd_.load();
  for (size_t slice = 0; slice < end; ++slice) std::filesystem::remove(PartPath(slice), ignored);
}

std::string DifferenceFile::PartPath(size_t slice) const { return incomplete_ + "." + std::to_string(slice); }

void DifferenceFile::NotePart(size_t slice) {
  size_t end = partsEnd_.load();
  while (end < slice + 1 && !partsEnd_.compare_exchange_weak(end, slice + 1)) {
  }
}

DifferenceFile::SliceLines::SliceLines(DifferenceFile& file, size_t slice) : file_(file), slice_(slice) {}

DifferenceFile::SliceLines::~SliceLines() {
  if (part_ != nullptr) std::fclose(part_);
}

void DifferenceFile::SliceLines::Add(uint32_t input, uint32_t a, uint32_t b, const Distance& distance) {
  AppendHex8(text_, input);
  text_ += '\t';
  AppendHex8(text_, a);
  text_ += '\t';
  AppendHex8(text_, b);
  text_ += '\t';
  text_ += DistanceText(distance);
  text_ += '\n';
  if (text_.size() >= kSpillBytes) Spill();
}

void DifferenceFile::SliceLines::Spill() {
  const std::string path = file_.PartPath(slice_);
  if (part_ == nullptr) {
    // Noted before it exists, so that no unfinished file leaves it behind.
    file_.NotePart(slice_);
    part_ = std::fopen(path.c_str(), "wb");
    if (part_ == nullptr) throw FileError("cannot create " + path + ": " + Reason());
  }
  if (std::fwrite(text_.data(), 1, text_.size(), part_) != text_.size())
    throw FileError("cannot write " + path + ": " + Reason());
  wrote_ = true;
  text_.clear();
}

void DifferenceFile::SliceLines::Finish() {
  if (text_.empty() && part_ == nullptr) return;
  Spill();
  const int closed = std::fclose(part_);
  part_ = nullptr;
  if (closed != 0) throw FileError("cannot write " + file_.PartPath(slice_) + ": " + Reason());
}

void DifferenceFile::AppendPart(size_t slice) {
  const std::string path = PartPath(slice);
  std::FILE* part = std::fopen(path.c_str(), "rb");
  if (part == nullptr) throw FileError("cannot read " + path + ": " + Reason());
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, part);
    if (n != 0 && std::fwrite(buffer, 1, n, out_) != n) ok = false;
    if (n < sizeof buffer || !ok) break;
  }
  const bool readFailed = std::ferror(part) != 0;
  std::fclose(part);
  std::remove(path.c_str());
  if (readFailed) throw FileError("cannot read " + path + ": " + Reason());
  if (!ok) throw FileError("cannot write " + incomplete_ + ": " + Reason());
}

void DifferenceFile::Commit() {
  const int closed = std::fclose(out_);
  out_ = nullptr;
  if (closed != 0) throw FileError("cannot write " + incomplete_ + ": " + Reason());
  std::error_code error;
  std::filesystem::rename(incomplete_, path_, error);
  if (error) throw FileError("cannot rename " + incomplete_ + " to " + path_ + ": " + error.message());
  committed_ = true;
}

}  // namespace velmora::locate
