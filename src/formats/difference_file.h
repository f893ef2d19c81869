// The --tsv file: every differing input in walk order, one line each,
//   input <TAB> A <TAB> B <TAB> distance
// with the words as 8 hexadecimal digits and the distance as DistanceText
// writes it, under a header line naming the columns.
//
// Nothing half-written is ever under the user's name: the file is an
// OutputTarget, in place only when the walk is done. The workers cannot
// append to it directly (a slice finishes before the slices ahead of it),
// so each slice that has lines writes them to a part of its own, a scratch
// file in the system's temporary folder, which the calling thread copies
// into place, in slice order, and removes. A file that is left unfinished
// (the user stopped the walk, a write failed) is removed with its parts.
//
// To a stream (--tsv -) the lines go straight out in slice order; what was
// written cannot be taken back there, so a stopped walk leaves a cut-off
// stream, and the caller says so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "formats/output_target.h"
#include "platform/platform.h"
#include "engines/difference_sink.h"
#include "engines/distance.h"

namespace velmora {

class DifferenceFile final : public locate::DifferenceSink {
 public:
  // The file `name` ("-": `out`) with its header. Throws UnwritableTarget
  // when it cannot be written or no part can be made in the temporary
  // folder, FileError when the header cannot be written.
  DifferenceFile(const std::string& name, std::ostream& out);
  DifferenceFile(const DifferenceFile&) = delete;
  DifferenceFile& operator=(const DifferenceFile&) = delete;

  // One worker's lines of one slice, gathered in memory and written to the
  // slice's part in large pieces.
  class SliceLines final : public locate::SliceDifferences {
   public:
    SliceLines(DifferenceFile& file, size_t slice);
    void Add(uint32_t input, uint32_t a, uint32_t b, const locate::Distance& distance) override;
    // Writes what is gathered and hands the part to the file; throws FileError.
    void Finish() override;
    // After Finish: whether the slice had lines, so a part to append.
    bool HasPart() const override { return wrote_; }

   private:
    void Spill();

    DifferenceFile& file_;
    size_t slice_;
    std::unique_ptr<platform::ScratchFile> part_;
    std::string text_;
    bool wrote_ = false;
  };

  // Appends the slice's part to the file and removes it (the calling
  // thread, in slice order).
  void AppendPart(size_t slice) override;

  std::unique_ptr<locate::SliceDifferences> OpenSlice(size_t slice) override {
    return std::make_unique<SliceLines>(*this, slice);
  }

  // The file in place, replacing an older one; to a stream, flushed.
  // Throws FileError.
  void Commit();

  // What has gone into the file (or the stream) so far.
  uint64_t Bytes() const { return bytes_; }
  uint64_t Lines() const { return lines_; }

 private:
  [[noreturn]] void PartFailed(const platform::ScratchFile& part) const;
  void Write(const char* data, size_t n);

  std::string scratchFolder_;  // before the target: checked first
  OutputTarget target_;
  uint64_t bytes_ = 0;
  uint64_t lines_ = 0;
  // The parts written and waiting for their turn, by slice.
  std::mutex partsLock_;
  std::map<size_t, std::unique_ptr<platform::ScratchFile>> parts_;
};

}  // namespace velmora
