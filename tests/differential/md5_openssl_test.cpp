// Velmora's MD5 against OpenSSL's over random messages fed in random pieces:
// the digest must not depend on how the bytes are split across updates.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "digest/md5.h"

namespace velmora {
namespace {

Md5Digest OpenSslMd5(const std::vector<uint8_t>& message) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  EVP_DigestUpdate(context, message.data(), message.size());
  Md5Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest.data(), &length);
  EVP_MD_CTX_free(context);
  return digest;
}

// The message in pieces cut at `cuts` (ascending, within the message).
Md5Digest OursInPieces(const std::vector<uint8_t>& message, const std::vector<size_t>& cuts) {
  Md5Context context;
  Md5Init(context);
  size_t from = 0;
  for (size_t cut : cuts) {
    Md5Update(context, message.data() + from, cut - from);
    from = cut;
  }
  Md5Update(context, message.data() + from, message.size() - from);
  return Md5Final(context);
}

std::vector<uint8_t> RandomBytes(std::mt19937_64& random, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

TEST(Md5AgainstOpenSsl, RandomLengthsAndSplitPoints) {
  std::mt19937_64 random(20240601);
  for (int round = 0; round < 3000; ++round) {
    // Mostly short messages, where the padding cases are; some long ones.
    const size_t length = round < 2000 ? random() % 300 : random() % 40000;
    const std::vector<uint8_t> message = RandomBytes(random, length);
    const Md5Digest expected = OpenSslMd5(message);

    ASSERT_EQ(OursInPieces(message, {}), expected) << "one call, length " << length;
    std::vector<size_t> cuts;
    if (length != 0) {
      const size_t pieces = random() % 12;
      for (size_t i = 0; i < pieces; ++i) cuts.push_back(random() % (length + 1));
      std::sort(cuts.begin(), cuts.end());
    }
    ASSERT_EQ(OursInPieces(message, cuts), expected) << "length " << length << ", " << cuts.size() << " cuts";
  }
}

TEST(Md5AgainstOpenSsl, EveryLengthAroundThePaddingBoundaryByteByByte) {
  std::mt19937_64 random(7);
  for (size_t length = 0; length <= 200; ++length) {
    const std::vector<uint8_t> message = RandomBytes(random, length);
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < length; ++i) everyByte.push_back(i);
    ASSERT_EQ(OursInPieces(message, everyByte), OpenSslMd5(message)) << "length " << length;
  }
}

}  // namespace
}  // namespace velmora
