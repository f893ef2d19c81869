// The digest: standard MD5 in upper-case text, the same for any split of the
// same bytes, and a 64-bit byte count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "digest/md5.h"
#include "support/reference_md5.h"

namespace velmora {
namespace {

using testing::ReferenceMd5Text;

std::string OneCall(const void* data, size_t length) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, data, length);
  return DigestText(Md5Final(context));
}

// Pieces of `chunk` bytes, the last one shorter.
std::string Streamed(const void* data, size_t length, size_t chunk) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  Md5Context context;
  Md5Init(context);
  for (size_t at = 0; at < length; at += chunk) Md5Update(context, bytes + at, std::min(chunk, length - at));
  return DigestText(Md5Final(context));
}

std::string ByteByByte(const void* data, size_t length) { return Streamed(data, length, 1); }

struct Vector {
  const char* message;
  const char* digest;
};

// RFC 1321, appendix A.5, written as the program prints digests.
constexpr Vector kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(Md5, Rfc1321VectorsOneCallStreamedAndByteByByte) {
  for (const Vector& v : kRfc1321) {
    const std::string message = v.message;
    SCOPED_TRACE("message \"" + message + "\"");
    EXPECT_EQ(OneCall(message.data(), message.size()), v.digest);
    EXPECT_EQ(Streamed(message.data(), message.size(), 7), v.digest);
    EXPECT_EQ(ByteByByte(message.data(), message.size()), v.digest);
  }
}

std::vector<uint8_t> Pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  uint32_t x = 0x12345678u;
  for (uint8_t& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

// The lengths around the padding boundaries (55 still fits the length in the
// same block, 56 does not), whole blocks, a full batch (8192) and the last
// batches of the Pi range (8044) and the million range (4096).
constexpr size_t kLengths[] = {0, 1, 55, 56, 63, 64, 65, 128, 4096, 8044, 8192};

TEST(Md5, MatchesLibcryptoAtEveryBoundaryLength) {
  for (size_t length : kLengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::vector<uint8_t> bytes = Pattern(length);
    const std::string expected = ReferenceMd5Text(bytes.data(), bytes.size());
    EXPECT_EQ(OneCall(bytes.data(), bytes.size()), expected);
    EXPECT_EQ(ByteByByte(bytes.data(), bytes.size()), expected);
    for (size_t chunk : {3u, 63u, 64u, 65u, 1000u}) {
      EXPECT_EQ(Streamed(bytes.data(), bytes.size(), chunk), expected) << "pieces of " << chunk;
    }
  }
}

TEST(Md5, AnyTwoWaySplitGivesTheSameDigest) {
  for (size_t length : kLengths) {
    const std::vector<uint8_t> bytes = Pattern(length);
    const std::string expected = ReferenceMd5Text(bytes.data(), bytes.size());
    for (size_t split = 0; split <= length; ++split) {
      Md5Context context;
      Md5Init(context);
      Md5Update(context, bytes.data(), split);
      Md5Update(context, bytes.data() + split, length - split);
      ASSERT_EQ(DigestText(Md5Final(context)), expected) << "length " << length << " split at " << split;
    }
  }
}

// An empty update is defined for any pointer, null included. With part of a
// block buffered, a copy of zero bytes from a null pointer is still
// undefined behaviour (UBSan stops on it in the sanitizer tree).
TEST(Md5, EmptyUpdateFromANullPointerChangesNothingWhateverIsBuffered) {
  const std::vector<uint8_t> bytes = Pattern(130);
  for (size_t before : {0u, 1u, 63u, 64u, 65u, 130u}) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, nullptr, 0);
    Md5Update(context, bytes.data(), before);
    Md5Update(context, nullptr, 0);
    EXPECT_EQ(DigestText(Md5Final(context)), ReferenceMd5Text(bytes.data(), before)) << before << " bytes fed before";
  }
}

TEST(Md5, DigestTextIsThirtyTwoUpperCaseDigitsKeepingLeadingZeros) {
  const Md5Digest digest = {0x0A, 0x00, 0xFF, 0x10, 0x01, 0xAB, 0xCD, 0xEF,
                            0x09, 0x90, 0x5A, 0xA5, 0x0F, 0xF0, 0x7E, 0xE7};
  EXPECT_EQ(DigestText(digest), "0A00FF1001ABCDEF09905AA50FF07EE7");
}

// A check feeds up to 16.8 GB, and the length field can wrap at two points
// on the way: a bit count kept in 32 bits past 2^29 bytes (2^32 bits), a
// byte count kept in 32 bits (a size_t on i386 and Win32 is) past 2^32
// bytes. A message past the second catches both, so this one test stands
// for the length field. 4.3 GB in 8 KiB updates, as the runner feeds them,
// each update stamped with its index so that no two blocks repeat. The
// digest was computed with Python's hashlib over the same bytes:
//   x = 0x12345678; p = bytearray(8192)
//   for i in range(8192): x = (x * 1664525 + 1013904223) % 2**32; p[i] = x >> 24
//   m = hashlib.md5()
//   for i in range(2**32 // 8192 + 512): p[0:8] = i.to_bytes(8, "little"); m.update(p)
//   m.update(p[:13]); m.hexdigest().upper()
// (a constant: a second MD5 over 4.3 GB in the test would double its time in
// every tree).
TEST(Md5, StreamLongerThanFourGibibytesMatchesHashlib) {
  // One native tree runs it: the 32-bit Linux one, where size_t is 32 bits,
  // so a byte count kept in a size_t shows there and nowhere else. The length
  // field is the same C++ in every tree; what the other trees would add is
  // 4.3 GB more of a compression function that the tests above and
  // differential.Md5AgainstOpenSsl already hold to other digests: 7 s natively, a minute under qemu-user, and as
  // much again instrumented (where the asm is not even looked into).
#if !defined(VELMORA_TARGET_I386) || defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "4.3 GB through MD5: the i386 Linux tree's test";
#endif
  constexpr size_t kUpdate = 8192;
  constexpr uint64_t kUpdates = (uint64_t{1} << 32) / kUpdate + 512;  // 4,299,161,600 bytes
  std::vector<uint8_t> buffer = Pattern(kUpdate);
  Md5Context context;
  Md5Init(context);
  for (uint64_t i = 0; i < kUpdates; ++i) {
    for (int b = 0; b < 8; ++b) buffer[b] = static_cast<uint8_t>(i >> (8 * b));
    Md5Update(context, buffer.data(), kUpdate);
  }
  // An odd tail, so the final block holds buffered bytes as well as the length.
  Md5Update(context, buffer.data(), 13);
  EXPECT_EQ(DigestText(Md5Final(context)), "096DA9D5121AF56F7FCB4724230034E0");
}

}  // namespace
}  // namespace velmora
