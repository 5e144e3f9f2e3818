#include "crypto/RsaVerifier.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <string>

#include "crypto/Base64.h"

namespace selvaro {

std::optional<RsaVerifier> RsaVerifier::fromDer(std::string_view der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  const auto* end = p + der.size();
  std::shared_ptr<EVP_PKEY> key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())), EVP_PKEY_free);
  // Trailing bytes mean the text was not the key it claims to be.
  if (!key || p != end || !EVP_PKEY_is_a(key.get(), "RSA")) {
    ERR_clear_error();
    return std::nullopt;
  }
  return RsaVerifier(std::move(key));
}

std::optional<RsaVerifier> RsaVerifier::fromBase64Der(std::string_view base64) {
  std::string oneLine(base64);
  std::erase_if(oneLine, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  auto der = base64Decode(oneLine);
  return der ? fromDer(*der) : std::nullopt;
}

bool RsaVerifier::verifySha1(std::string_view bytes, std::string_view signature) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  bool ok = ctx && EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA1", nullptr, nullptr, key_.get(), nullptr) == 1 &&
            EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
  ERR_clear_error();  // a bad signature leaves entries the next caller of OpenSSL would misread
  return ok;
}

}  // namespace selvaro
