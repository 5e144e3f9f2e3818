#pragma once
// Self-signed certificates made for one test run, for https servers on 127.0.0.1 and the CA files that trust them.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace selvaro {

// Only the certificate is ever written out.
struct TestCertificate {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, &X509_free};
};

// altNames as in a certificate request: "IP:127.0.0.1,DNS:localhost". Empty members when OpenSSL fails.
TestCertificate makeCertificate(const std::string& commonName, const std::string& altNames);
// The certificate as PEM at path.
bool writePem(X509* cert, const std::string& path);

}  // namespace selvaro
