#include "crypto/Digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace selvaro {
namespace {

struct MdFree {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
using MdPtr = std::unique_ptr<EVP_MD, MdFree>;

// Fetching walks the provider tables under a lock, so each algorithm is fetched once; the
// function-local statics make that first fetch safe under concurrent first calls.
const EVP_MD* md5Algorithm() {
  static const MdPtr md(EVP_MD_fetch(nullptr, "MD5", nullptr));
  return md.get();
}

const EVP_MD* sha1Algorithm() {
  static const MdPtr md(EVP_MD_fetch(nullptr, "SHA1", nullptr));
  return md.get();
}

std::string hexDigest(const EVP_MD* md, std::string_view bytes, bool upper) {
  if (md == nullptr) {
    ERR_clear_error();
    return {};
  }
  // Every signed request hashes: a context kept per thread skips making and freeing the algorithm's state each time.
  struct CtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  thread_local std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int outLen = 0;
  if (!ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out, &outLen) != 1) {
    ERR_clear_error();
    return {};
  }
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  hex.reserve(outLen * 2);
  for (unsigned int i = 0; i < outLen; ++i) {
    hex.push_back(digits[out[i] >> 4]);
    hex.push_back(digits[out[i] & 0x0f]);
  }
  return hex;
}

}  // namespace

std::string md5Hex(std::string_view bytes) { return hexDigest(md5Algorithm(), bytes, false); }

std::string md5HexUpper(std::string_view bytes) { return hexDigest(md5Algorithm(), bytes, true); }

std::string sha1Hex(std::string_view bytes) { return hexDigest(sha1Algorithm(), bytes, false); }

}  // namespace selvaro
