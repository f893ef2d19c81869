// Where diff puts every difference it finds, in walk order, without knowing
// what holds them (the --tsv file is one). The workers walk slices out of
// order, so each slice's differences are gathered apart and the calling
// thread appends them in walk order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engines/distance.h"

namespace velmora::locate {

// The differences of one slice, on the worker that walks it, in walk order.
class SliceDifferences {
 public:
  virtual ~SliceDifferences() = default;
  virtual void Add(uint32_t input, uint32_t a, uint32_t b, const Distance& distance) = 0;
  // After the slice's last difference; may throw.
  virtual void Finish() = 0;
  // After Finish: whether there is anything for AppendPart.
  virtual bool HasPart() const = 0;
};

class DifferenceSink {
 public:
  // On a worker, once per slice walked (`slice` is its place in walk order).
  virtual std::unique_ptr<SliceDifferences> OpenSlice(size_t slice) = 0;
  // On the calling thread, slices in walk order, for those that had a part.
  virtual void AppendPart(size_t slice) = 0;

 protected:
  ~DifferenceSink() = default;
};

}  // namespace velmora::locate
