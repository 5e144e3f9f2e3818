#include "standin/WeChatPayXml.h"

#include "crypto/Digest.h"
#include "pay/wxpay/XMLHelper.h"

namespace selvaro {

std::string weChatPaySign(const WeChatPayFields& fields, const std::string& key) {
  std::string text;
  for (const auto& [name, value] : fields)
    if (!value.empty() && name != "sign") text += name + "=" + value + "&";
  return md5HexUpper(text + "key=" + key);
}

std::string weChatPayXml(const WeChatPayFields& fields) {
  std::string xml = "<xml>";
  for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">\n";
  return xml + "</xml>";
}

WeChatPayFields weChatPayFieldsOf(const std::string& xml) {
  XMLHelper parser;
  parser.startParse(xml);
  return WeChatPayFields(parser.getDict().begin(), parser.getDict().end());
}

}  // namespace selvaro
