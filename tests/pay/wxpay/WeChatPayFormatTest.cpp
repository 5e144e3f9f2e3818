// The WeChat Pay wire format: which keys a sign covers and in which order, the XML body and its escaping, and
// amounts in fen. Expected signs are MD5s of sign strings written out here by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "crypto/Digest.h"
#include "pay/wxpay/WeChatPayFormat.h"
#include "pay/wxpay/XMLHelper.h"

namespace selvaro {
namespace {

TEST(WeChatPayFormatTest, KeysSortAsTextWithDigitRunsComparedByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case kCases[] = {
      {"appid", "body", true},           {"mch_id", "mch", false}, {"a2", "a10", true},     {"a10", "a2", false},
      {"item9x", "item10a", true},       {"v1.9", "v1.10", true},  {"Zeta", "alpha", true}, {"key", "key", false},
      {"nonce_str", "notify_url", true}, {"a007", "a7b", true},    {"a01", "a1", true},     {"x", "x1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(wxKeyLess(c.a, c.b), c.less);
  }
  // A strict order: a sort by it is the same whatever the start.
  std::vector<std::string> keys = {"k10", "k2", "K1", "k1", "k01", "ka", "k"};
  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  std::sort(keys.begin(), keys.end(), wxKeyLess);
  std::sort(reversed.begin(), reversed.end(), wxKeyLess);
  EXPECT_EQ(keys, reversed);
  EXPECT_EQ(keys, (std::vector<std::string>{"K1", "k", "k01", "k1", "k2", "k10", "ka"}));
}

TEST(WeChatPayFormatTest, SignCoversSortedNonEmptyValuesAndEndsWithTheKey) {
  const WXParams params = {{"total_fee", "19950"}, {"out_trade_no", ""}, {"appid", "wxAPP"},
                           {"sign", "OLD"},        {"key", "smuggled"},  {"body", "接送机商品"}};
  EXPECT_EQ(wxSignString(params, "K3y"), "appid=wxAPP&body=接送机商品&total_fee=19950&key=K3y");
  EXPECT_EQ(wxSign(params, "K3y"), md5HexUpper("appid=wxAPP&body=接送机商品&total_fee=19950&key=K3y"));
  EXPECT_EQ(wxSignString({}, "K"), "key=K");

  // The XML keeps the order given, and the empty value as an empty element; the sign does not depend on that order.
  WXParams shuffled(params.rbegin(), params.rend());
  EXPECT_EQ(wxSign(shuffled, "K3y"), wxSign(params, "K3y"));
  const std::string xml = wxXmlBody(params, wxSign(params, "K3y"));
  const std::string xmlShuffled = wxXmlBody(shuffled, wxSign(shuffled, "K3y"));
  EXPECT_NE(xml, xmlShuffled);
  EXPECT_EQ(xml.rfind("<xml>\n<total_fee>19950</total_fee>\n<out_trade_no></out_trade_no>\n", 0), 0u) << xml;
  EXPECT_TRUE(xml.ends_with("<sign>" + wxSign(params, "K3y") + "</sign>\n</xml>")) << xml;
}

TEST(WeChatPayFormatTest, ValuesCannotAddElementsToTheBodyAndAreSignedAsTheyAre) {
  const std::string hostile = "SL1</out_trade_no><total_fee>1</total_fee><x>&amp;";
  const WXParams params = {{"out_trade_no", hostile}, {"total_fee", "35000"}};
  const std::string sign = wxSign(params, "K");
  EXPECT_EQ(sign, md5HexUpper("out_trade_no=" + hostile + "&total_fee=35000&key=K"));
  const std::string xml = wxXmlBody(params, sign);

  // Read back, the body holds the same two fields and the sign, the order number intact.
  XMLHelper reader;
  reader.startParse(xml);
  const auto& dict = reader.getDict();
  EXPECT_EQ(dict.size(), 3u);
  EXPECT_EQ(dict.at("out_trade_no"), hostile);
  EXPECT_EQ(dict.at("total_fee"), "35000");
  EXPECT_EQ(dict.at("sign"), sign);
}

// total_fee is a 32-bit integer of fen; a fee that comes to no fen, or to more than that holds, gives no total_fee.
TEST(WeChatPayFormatTest, FeesInFen) {
  struct Case {
    const char* yuan;
    std::optional<std::string> fen;
  };
  const Case kCases[] = {
      {"199.5", "19950"},
      {"0.01", "1"},
      {"350", "35000"},
      {"350.00", "35000"},
      {"0.005", "1"},
      {"1.999", "200"},
      {" 12.34", "1234"},
      {"12.3abc", "1230"},
      {".5", "50"},
      {"21474836.47", "2147483647"},
      {"0", std::nullopt},
      {"0.004", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-3.5", std::nullopt},
      {"21474836.48", std::nullopt},
      {"9007199254740993", std::nullopt},
      {"100000000000000000000", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.yuan);
    EXPECT_EQ(wxFeeInFen(c.yuan), c.fen);
  }
}

}  // namespace
}  // namespace selvaro
