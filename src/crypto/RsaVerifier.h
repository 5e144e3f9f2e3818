#pragma once
// Checks RSA signatures (PKCS #1 v1.5 over SHA-1) with a public key given as the DER form of a
// SubjectPublicKeyInfo, the way a payment service checks the order strings it is handed.

#include <memory>
#include <optional>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace selvaro {

class RsaVerifier {
 public:
  // nullopt unless der is exactly one RSA public key.
  static std::optional<RsaVerifier> fromDer(std::string_view der);
  // The same key as Base64 text, as a setting holds it; white space (line breaks of a pasted key) is left out.
  static std::optional<RsaVerifier> fromBase64Der(std::string_view base64);
  bool verifySha1(std::string_view bytes, std::string_view signature) const;

 private:
  explicit RsaVerifier(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace selvaro
