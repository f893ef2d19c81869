#include "digest/md5.h"

#include <cstring>

namespace velmora {

void Md5Init(Md5Context& context) {
  context.state[0] = 0x67452301u;
  context.state[1] = 0xEFCDAB89u;
  context.state[2] = 0x98BADCFEu;
  context.state[3] = 0x10325476u;
  context.buffered = 0;
  context.byteCount = 0;
}

void Md5Update(Md5Context& context, const void* data, size_t length) {
  // Callers may pass a null pointer with no bytes; memcpy may not be given
  // one even for zero bytes.
  if (length == 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  context.byteCount += length;

  if (context.buffered != 0) {
    const size_t take = length < 64 - context.buffered ? length : 64 - context.buffered;
    std::memcpy(context.block + context.buffered, bytes, take);
    context.buffered += static_cast<uint32_t>(take);
    bytes += take;
    length -= take;
    if (context.buffered < 64) return;
    Md5Blocks(context.state, context.block, 1);
    context.buffered = 0;
  }

  const size_t whole = length / 64;
  if (whole != 0) {
    Md5Blocks(context.state, bytes, whole);
    bytes += whole * 64;
    length -= whole * 64;
  }
  if (length != 0) {
    std::memcpy(context.block, bytes, length);
    context.buffered = static_cast<uint32_t>(length);
  }
}

Md5Digest Md5Final(Md5Context& context) {
  const uint64_t bitLength = context.byteCount * 8;
  uint8_t tail[72] = {0x80};
  // Pad with 0x80 and zeros up to 56 modulo 64, then the length.
  const size_t padding = (context.buffered < 56 ? 56 : 120) - context.buffered;
  for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<uint8_t>(bitLength >> (8 * i));
  const uint64_t savedCount = context.byteCount;
  Md5Update(context, tail, padding + 8);
  context.byteCount = savedCount;

  Md5Digest digest;
  for (int word = 0; word < 4; ++word) {
    for (int i = 0; i < 4; ++i) digest[4 * word + i] = static_cast<uint8_t>(context.state[word] >> (8 * i));
  }
  return digest;
}

std::string DigestText(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text(32, '0');
  for (size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace velmora
