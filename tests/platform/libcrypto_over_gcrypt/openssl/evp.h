// The handful of libcrypto digest calls the MD5 tests make, answered by
// libgcrypt. MinGW-w64 has no libcrypto package; libgcrypt's MD5 is just as
// independent of the program's own, so the Windows test binaries compare
// with it through the very same test sources. Test-only.
#pragma once

#include <gcrypt.h>

#include <cstddef>
#include <cstring>

#define EVP_MAX_MD_SIZE 64

struct evp_md_st {
  int algorithm;
};
using EVP_MD = evp_md_st;

struct evp_md_ctx_st {
  gcry_md_hd_t handle = nullptr;
  int algorithm = 0;
};
using EVP_MD_CTX = evp_md_ctx_st;

using ENGINE = void;

namespace velmora_gcrypt_detail {

// libgcrypt refuses to work until its version check has run once.
inline bool Ready() {
  static const bool ready = [] {
    if (gcry_check_version(nullptr) == nullptr) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

}  // namespace velmora_gcrypt_detail

inline const EVP_MD* EVP_md5() {
  static const EVP_MD md5{GCRY_MD_MD5};
  return &md5;
}

inline EVP_MD_CTX* EVP_MD_CTX_new() { return velmora_gcrypt_detail::Ready() ? new EVP_MD_CTX : nullptr; }

inline void EVP_MD_CTX_free(EVP_MD_CTX* context) {
  if (context == nullptr) return;
  if (context->handle != nullptr) gcry_md_close(context->handle);
  delete context;
}

inline int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* md, ENGINE*) {
  if (context == nullptr || md == nullptr) return 0;
  if (context->handle != nullptr) gcry_md_close(context->handle);
  context->handle = nullptr;
  context->algorithm = md->algorithm;
  return gcry_md_open(&context->handle, md->algorithm, 0) == 0 ? 1 : 0;
}

inline int EVP_DigestUpdate(EVP_MD_CTX* context, const void* data, size_t length) {
  if (context == nullptr || context->handle == nullptr) return 0;
  gcry_md_write(context->handle, data, length);
  return 1;
}

inline int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
  if (context == nullptr || context->handle == nullptr) return 0;
  const unsigned char* result = gcry_md_read(context->handle, context->algorithm);
  if (result == nullptr) return 0;
  const unsigned int size = gcry_md_get_algo_dlen(context->algorithm);
  std::memcpy(digest, result, size);
  if (length != nullptr) *length = size;
  return 1;
}
