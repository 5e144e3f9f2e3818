#pragma once
// Alipay's notification to a merchant's server, written here apart from the client: its signature covers the fields
// in the order of their names, empty ones and the sign pair left out, as name=value joined by "&", signed RSA-SHA1
// with Alipay's own key; the merchant checks it with the public half.

#include <map>
#include <string>

namespace selvaro {

using AlipayNoticeFields = std::map<std::string, std::string>;

std::string alipayNoticeSignedText(const AlipayNoticeFields& fields);
// Adds sign and sign_type; false, and nothing added, when the key (one line of Base64 PKCS #8, or PEM) cannot sign.
bool signAlipayNotice(AlipayNoticeFields& fields, const std::string& privateKey);
// publicKey: the Base64 DER of a SubjectPublicKeyInfo; an empty or broken one verifies nothing.
bool alipayNoticeVerifies(const AlipayNoticeFields& fields, const std::string& publicKey);

}  // namespace selvaro
