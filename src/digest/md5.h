// MD5 (RFC 1321) over the result bytes of one check.
//
// A check feeds far more than 2^32 bytes (8.5 GB for the default range,
// 16.8 GB for the signed one), so the byte count is 64 bits: a 32-bit count
// would append the wrong length and give other checksums.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

struct Md5Context {
  uint32_t state[4];
  uint8_t block[64];
  uint32_t buffered;    // bytes waiting in `block`
  uint64_t byteCount;   // bytes fed so far
};

using Md5Digest = std::array<uint8_t, 16>;

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* data, size_t length);
Md5Digest Md5Final(Md5Context& context);

// 32 uppercase hexadecimal digits, high half of each byte first.
std::string DigestText(const Md5Digest& digest);

// The compression function over `count` whole 64-byte blocks
// (md5_block.cpp). Md5Update hands it the caller's bytes directly whenever
// it can, so an 8 KiB batch is never copied.
void Md5Blocks(uint32_t state[4], const uint8_t* data, size_t count);

}  // namespace velmora
