#include "crypto/CertificateBundle.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace selvaro {
namespace {

size_t lineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

// Where the next block starts at or after `from`: its "-----BEGIN" line, or the text's end.
size_t nextBlock(std::string_view text, size_t from) {
  for (size_t at = text.find("-----BEGIN", from); at != std::string_view::npos; at = text.find("-----BEGIN", at + 1))
    if (at == 0 || text[at - 1] == '\n') return at;
  return text.size();
}

bool isCertificateBlock(const char* name) {
  for (const char* certificate : {PEM_STRING_X509, PEM_STRING_X509_OLD, PEM_STRING_X509_TRUSTED})
    if (std::strcmp(name, certificate) == 0) return true;
  return false;
}

// The block's bytes are a certificate: a trusted one carries its trust settings after the certificate itself.
bool parsesAsCertificate(const char* name, const unsigned char* der, long length) {
  const unsigned char* p = der;
  std::unique_ptr<X509, decltype(&X509_free)> cert(std::strcmp(name, PEM_STRING_X509_TRUSTED) == 0
                                                       ? d2i_X509_AUX(nullptr, &p, length)
                                                       : d2i_X509(nullptr, &p, length),
                                                   &X509_free);
  return cert && p == der + length;
}

}  // namespace

std::string certificateBundleProblem(std::string_view pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  if (!bio) return "holds no certificate";
  size_t certificates = 0;
  size_t read = 0;  // up to the end of the last block
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    const bool gotBlock = PEM_read_bio(bio.get(), &name, &header, &data, &length) == 1;
    ERR_clear_error();
    const bool isCertificate = gotBlock && isCertificateBlock(name) && parsesAsCertificate(name, data, length);
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    if (!isCertificate) {
      // A block that does not parse, or is no certificate (a key pasted in), is where the certificates stop; past the
      // last block only white space may follow.
      size_t stop = nextBlock(pem, read);
      if (!gotBlock && stop == pem.size()) {
        stop = pem.find_first_not_of(" \t\r\n", read);
        if (stop == std::string_view::npos) break;
      }
      if (certificates == 0) return "holds no certificate";
      return "stops being a certificate at line " + std::to_string(lineAt(pem, stop));
    }
    ++certificates;
    char* rest = nullptr;
    read = pem.size() - static_cast<size_t>(BIO_get_mem_data(bio.get(), &rest));
  }
  return certificates == 0 ? "holds no certificate" : "";
}

}  // namespace selvaro
