/*
 * Builds a self-signed certificate with a fresh EC P-256 key for tests, and writes a certificate
 * to a file as PEM. makeCertificate fills in the version, serial, validity window, subject and
 * issuer, then adds three extensions through addExtension and signs last with SHA-256. writePem
 * takes the finished X509.
 */
#include "support/net/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace selvaro {
namespace {

// The extension is parsed from config text such as "hash" or "critical,CA:TRUE". It returns false
// when OpenSSL cannot parse the text, and the local extension is freed whether or not adding it
// succeeded.
bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject, so the "hash" key identifier is computed from its
  // own public key. X509_set_pubkey must therefore run before that extension is added.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) return false;
  bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

}  // namespace

TestCertificate makeCertificate(const std::string& commonName, const std::string& altNames) {
  TestCertificate made;
  made.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  made.cert.reset(X509_new());
  X509* x = made.cert.get();
  EVP_PKEY* key = made.key.get();
  auto* cn = reinterpret_cast<const unsigned char*>(commonName.c_str());
  // The && chain stops at the first failing step. The certificate is valid from 60 seconds before
  // now until 24 * 3600 = 86400 seconds after. Signing comes last so the signature covers every
  // extension.
  bool ok = key && x && X509_set_version(x, X509_VERSION_3) == 1 &&
            ASN1_INTEGER_set(X509_get_serialNumber(x), 1) == 1 && X509_gmtime_adj(X509_getm_notBefore(x), -60) &&
            X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600) && X509_set_pubkey(x, key) == 1 &&
            X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_UTF8, cn, -1, -1, 0) == 1 &&
            X509_set_issuer_name(x, X509_get_subject_name(x)) == 1 &&
            addExtension(x, NID_basic_constraints, "critical,CA:TRUE") &&
            addExtension(x, NID_subject_key_identifier, "hash") &&
            addExtension(x, NID_subject_alt_name, altNames.c_str()) && X509_sign(x, key, EVP_sha256()) > 0;
  // On any failure both pointers come back null, and the partly built key and certificate are
  // released.
  if (!ok) return {};
  return made;
}

bool writePem(X509* cert, const std::string& path) {
  BIO* file = BIO_new_file(path.c_str(), "w");
  if (!file) return false;
  bool written = PEM_write_bio_X509(file, cert) == 1;
  // BIO_free is evaluated first, so the file is closed even when the write failed. The result is
  // true only if both steps succeed.
  return BIO_free(file) == 1 && written;
}

}  // namespace selvaro
