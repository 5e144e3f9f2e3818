#pragma once
// RSA signatures (PKCS #1 v1.5 over SHA-1) made with a private key given as PEM text, as a payment
// service expects them on an order string.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace selvaro {

class RsaSigner {
 public:
  // Reads an unencrypted PEM private key (PKCS #8 or traditional RSA) and checks that it is a
  // consistent RSA key. nullopt when it is not; `error` (if given) then says why, without key material.
  static std::optional<RsaSigner> fromPem(std::string_view pem, std::string* error = nullptr);
  // The raw signature (as long as the key's modulus); nullopt when signing fails.
  std::optional<std::string> sign(std::string_view bytes) const;

  // The PEM text of a PKCS #8 private key given as one line of Base64 (as a setting holds it), in lines of
  // lineLength characters.
  static std::string pkcs8Pem(std::string_view base64, size_t lineLength = 64);

  // fromPem and sign in one step.
  static std::optional<std::string> signSha1(std::string_view pem, std::string_view bytes,
                                             std::string* error = nullptr);

 private:
  explicit RsaSigner(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace selvaro
