// Reading WeChat Pay replies into a flat dictionary of their field elements.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pay/wxpay/XMLHelper.h"

namespace selvaro {
namespace {

using Dict = std::map<std::string, std::string>;

TEST(XMLHelperTest, RepliesBecomeTheirFieldElements) {
  struct Case {
    const char* name;
    std::string xml;
    Dict fields;
  };
  const Case kCases[] = {
      {"CDATA and plain text, one field a line",
       "<xml>\n<return_code><![CDATA[SUCCESS]]></return_code>\n<prepay_id>wx123</prepay_id>\n</xml>",
       {{"return_code", "SUCCESS"}, {"prepay_id", "wx123"}}},
      {"no white space between the fields: the root is no field",
       "<xml><return_code>SUCCESS</return_code><trade_type>APP</trade_type></xml>",
       {{"return_code", "SUCCESS"}, {"trade_type", "APP"}}},
      {"indented fields", "<xml>\n  <a>1</a>\n  <b>2</b>\n</xml>\n", {{"a", "1"}, {"b", "2"}}},
      {"text reported in pieces around entities", "<xml><msg>a &amp; b &lt;c&gt;</msg></xml>", {{"msg", "a & b <c>"}}},
      {"CDATA next to text", "<xml><msg>x<![CDATA[<y>]]>z</msg></xml>", {{"msg", "x<y>z"}}},
      {"an empty element gets no text of the one before",
       "<xml><a>1</a><b></b><c/></xml>",
       {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"Chinese text", "<xml><return_msg><![CDATA[签名错误]]></return_msg></xml>", {{"return_msg", "签名错误"}}},
      {"a field given twice keeps the last", "<xml><a>1</a><a>2</a></xml>", {{"a", "2"}}},
      {"not XML", "HTTP 502 Bad Gateway", {}},
      {"cut short", "<xml><return_code>SUCCESS</return_code><prepay_id>wx1", {}},
      {"empty", "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    XMLHelper helper;
    helper.startParse(c.xml);
    EXPECT_EQ(helper.getDict(), c.fields);
  }
}

TEST(XMLHelperTest, EntitiesDeclaredByTheReplyBringNothingIn) {
  for (const char* xml : {"<!DOCTYPE xml [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xml><a>&e;</a></xml>",
                          "<!DOCTYPE xml [<!ENTITY e \"inner\">]><xml><a>&e;&e;</a></xml>"}) {
    SCOPED_TRACE(xml);
    XMLHelper helper;
    helper.startParse(xml);
    for (const auto& [key, value] : helper.getDict()) {
      EXPECT_EQ(value.find("root:"), std::string::npos);
      EXPECT_EQ(value.find("inner"), std::string::npos);
    }
  }
}

TEST(XMLHelperTest, ParsingAgainStartsAfresh) {
  XMLHelper helper;
  helper.startParse("<xml><a>1</a></xml>");
  helper.startParse("<xml><b>2</b></xml>");
  EXPECT_EQ(helper.getDict(), (Dict{{"b", "2"}}));
  helper.startParse("<xml><b>2</b>");
  EXPECT_TRUE(helper.getDict().empty());
}

}  // namespace
}  // namespace selvaro
