#pragma once
// WeChat Pay's message rules, written here apart from the client's: the MD5 sign with the merchant API key and the
// XML body, for the stand-in's WeChat Pay and for the merchant server's notification endpoint.

#include <map>
#include <string>

namespace selvaro {

using WeChatPayFields = std::map<std::string, std::string>;

// The fields in ASCII order of their names, empty values and the sign left out, then the key; upper-case MD5.
std::string weChatPaySign(const WeChatPayFields& fields, const std::string& key);
std::string weChatPayXml(const WeChatPayFields& fields);
// The field elements of a message; empty when it is none.
WeChatPayFields weChatPayFieldsOf(const std::string& xml);

}  // namespace selvaro
