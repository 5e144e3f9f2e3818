#include "crypto/RsaSigner.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>

namespace selvaro {
namespace {

// Without a callback OpenSSL would prompt on the terminal for the pass phrase of an encrypted key.
int noPassphrase(char*, int, int, void*) { return -1; }

template <typename T>
std::optional<T> fail(std::string* error, const char* why) {
  ERR_clear_error();  // the queue is per thread; leaving entries would confuse the next caller of OpenSSL
  if (error != nullptr) *error = why;
  return std::nullopt;
}

struct CtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
  void operator()(BIO* bio) const { BIO_free(bio); }
};

}  // namespace

std::string RsaSigner::pkcs8Pem(std::string_view base64, size_t lineLength) {
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  for (size_t pos = 0; pos < base64.size(); pos += lineLength) {
    pem += base64.substr(pos, lineLength);
    pem += "\n";
  }
  return pem + "-----END PRIVATE KEY-----\n";
}

std::optional<RsaSigner> RsaSigner::fromPem(std::string_view pem, std::string* error) {
  if (pem.size() > INT_MAX) return fail<RsaSigner>(error, "private key text too long");
  std::unique_ptr<BIO, CtxFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return fail<RsaSigner>(error, "out of memory");
  std::shared_ptr<EVP_PKEY> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr), EVP_PKEY_free);
  if (!key) return fail<RsaSigner>(error, "unreadable private key");
  if (!EVP_PKEY_is_a(key.get(), "RSA")) return fail<RsaSigner>(error, "private key is not an RSA key");
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!check || EVP_PKEY_check(check.get()) != 1) return fail<RsaSigner>(error, "inconsistent RSA private key");
  return RsaSigner(std::move(key));
}

std::optional<std::string> RsaSigner::sign(std::string_view bytes) const {
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx) return fail<std::string>(nullptr, "");
  // RSA keys sign with PKCS #1 v1.5 padding unless told otherwise.
  if (EVP_DigestSignInit_ex(ctx.get(), nullptr, "SHA1", nullptr, nullptr, key_.get(), nullptr) != 1) {
    return fail<std::string>(nullptr, "");
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t length = 0;
  if (EVP_DigestSign(ctx.get(), nullptr, &length, data, bytes.size()) != 1) return fail<std::string>(nullptr, "");
  std::string signature(length, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data, bytes.size()) != 1) {
    return fail<std::string>(nullptr, "");
  }
  signature.resize(length);
  return signature;
}

std::optional<std::string> RsaSigner::signSha1(std::string_view pem, std::string_view bytes, std::string* error) {
  auto signer = fromPem(pem, error);
  if (!signer) return std::nullopt;
  auto signature = signer->sign(bytes);
  if (!signature && error != nullptr) *error = "signing failed";
  return signature;
}

}  // namespace selvaro
