#include "standin/AlipayNotice.h"

#include "crypto/Base64.h"
#include "crypto/RsaSigner.h"
#include "crypto/RsaVerifier.h"

namespace selvaro {
namespace {

// The PEM text of a key given as one line of Base64 (PKCS #8), or the text itself when it already is PEM.
std::string pemOf(std::string key) {
  if (key.find("-----BEGIN") != std::string::npos) return key;
  std::erase_if(key, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
  return RsaSigner::pkcs8Pem(key);
}

}  // namespace

std::string alipayNoticeSignedText(const AlipayNoticeFields& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (value.empty() || name == "sign" || name == "sign_type") continue;
    if (!text.empty()) text += "&";
    text += name + "=" + value;
  }
  return text;
}

bool signAlipayNotice(AlipayNoticeFields& fields, const std::string& privateKey) {
  if (privateKey.empty()) return false;
  auto signature = RsaSigner::signSha1(pemOf(privateKey), alipayNoticeSignedText(fields));
  if (!signature) return false;
  fields["sign"] = base64Encode(*signature);
  fields["sign_type"] = "RSA";
  return true;
}

bool alipayNoticeVerifies(const AlipayNoticeFields& fields, const std::string& publicKey) {
  auto sign = fields.find("sign"), type = fields.find("sign_type");
  if (sign == fields.end() || type == fields.end() || type->second != "RSA") return false;
  auto signature = base64Decode(sign->second);
  auto verifier = RsaVerifier::fromBase64Der(publicKey);
  return signature && verifier && verifier->verifySha1(alipayNoticeSignedText(fields), *signature);
}

}  // namespace selvaro
