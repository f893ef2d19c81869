// fingerprint and dump: consumers of the walk engine (walk/walk_engine.h)
// that digest a kind's results slice by slice (one exponent and sign) or
// batch by batch, or hand one batch back.
//
// A slice digest is the MD5 of the slice's result bytes in walk order, the
// very bytes velmora's checksum takes in; the root of a kind is the MD5 of
// its slice digests (16 bytes each) in walk order. The engine merges the
// slices in walk order, so the digests do not depend on the number of
// workers.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"
#include "digest/md5.h"
#include "engines/engine_run.h"
#include "walk/progress_count.h"
#include "routes/formula.h"
#include "walk/batch_source.h"

namespace velmora::locate {

struct FingerprintJob {
  CheckRange range;  // as the catalogue has it
  FormulaFn formula;
  BatchSource* source = nullptr;  // a program kind, instead of the formula
};

struct SliceDigest {
  uint32_t exponent;
  uint32_t sign;
  Md5Digest digest;
  bool operator==(const SliceDigest&) const = default;
};

struct KindFingerprint {
  std::vector<SliceDigest> slices;  // walk order
  Md5Digest root{};
};

struct FingerprintRun : EngineRun {};

struct FingerprintResult {
  bool complete = false;  // false: stopped; nothing of it may be written
  std::vector<KindFingerprint> kinds;  // one per job
};

FingerprintResult RunFingerprints(std::span<const FingerprintJob> jobs, const FingerprintRun& run);

// The MD5 of the digests, 16 bytes each, in order.
Md5Digest RootOf(std::span<const Md5Digest> digests);

struct SliceFingerprint {
  Md5Digest slice{};
  std::vector<Md5Digest> batches;  // walk order
};

// The slice must lie in the range. Runs on a worker of the pool, under the
// checks' float words.
SliceFingerprint FingerprintSlice(const FingerprintJob& job, uint32_t exponent, uint32_t sign);

// A 4-byte result in the low half of its word; a source's 8-byte results
// (f64, i64) whole.
struct BatchValues {
  std::vector<uint32_t> inputs;
  std::vector<uint64_t> results;
};

// Batch `batch` (from 0) of the slice; it must exist.
BatchValues DumpBatch(const FingerprintJob& job, uint32_t exponent, uint32_t sign, uint32_t batch);

}  // namespace velmora::locate
