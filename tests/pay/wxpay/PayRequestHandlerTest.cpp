// The prepay request as WeChat Pay receives it, the replies it may get, the payment request handed on, and the log.
// Signs are recomputed here from the documented rule, not with the client's own functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "crypto/Digest.h"
#include "pay/wxpay/WXUtil.h"
#include "pay/wxpay/XMLHelper.h"
#include "pay/wxpay/payRequsestHandler.h"
#include "platform/foundation/Settings.h"
#include "support/AppHarness.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

using Fields = std::map<std::string, std::string>;

// A fixed clock value makes the timestamp and the noncestr derived from it predictable.
constexpr int64_t kNow = 1781234567;

// Keys without digits sort the same by value or by text, so a plain map gives the sign order.
std::string signOf(const Fields& fields, const std::string& key) {
  // Builds "k=v&" for each non-empty value except sign, in key order, then appends "key=" and the
  // API key and takes uppercase hex MD5. For example, {a:"1", b:"", c:"3"} with key K hashes
  // "a=1&c=3&key=K".
  std::string text;
  for (const auto& [k, v] : fields)
    if (!v.empty() && k != "sign") text += k + "=" + v + "&";
  return md5HexUpper(text + "key=" + key);
}

std::string replyXml(const Fields& fields) {
  std::string xml = "<xml>";
  // Each value is wrapped in CDATA and each element sits on its own line.
  for (const auto& [k, v] : fields) xml += "<" + k + "><![CDATA[" + v + "]]></" + k + ">\n";
  return xml + "</xml>";
}

// Replies default to status 200 with an empty error text.
HttpResponse xmlReply(std::string body, long status = 200) { return {status, "text/plain", std::move(body), ""}; }

bool isHex32Upper(const std::string& text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

class PayRequestHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::shared().set("wechat_pay_api_base", "https://pay.test");
    Settings::shared().set("mobile_web_base", "http://m.qingcong.test");
    // Every sign in this fixture depends on this setting, so SetUp stops if it is empty.
    key_ = Settings::shared().get("wechat_pay_api_key");
    ASSERT_FALSE(key_.empty());
  }

  payRequsestHandler makeHandler() {
    // The handler is built from the app id and merchant id; the clock is replaced so the timestamp
    // equals kNow.
    payRequsestHandler handler("wxAPPID000000000001", "1268459301");
    handler.setKey(key_);
    handler.setNowForTesting([] { return kNow; });
    return handler;
  }

  // A signed success reply for the request it answers.
  std::string successReply(const Fields& extra = {}) const {
    Fields reply = {{"return_code", "SUCCESS"},
                    {"return_msg", "OK"},
                    {"appid", "wxAPPID000000000001"},
                    {"mch_id", "1268459301"},
                    {"nonce_str", "IITRi8Iabbblz1Jc"},
                    {"result_code", "SUCCESS"},
                    {"prepay_id", "wx2026121215443d7f9c2e"},
                    {"trade_type", "APP"}};
    // Extra fields replace defaults of the same name before the sign is computed.
    for (const auto& [k, v] : extra) reply[k] = v;
    // The sign is computed last, over all the other fields.
    reply["sign"] = signOf(reply, key_);
    return replyXml(reply);
  }

  AppHarness app;
  std::string key_;
};

TEST_F(PayRequestHandlerTest, UnifiedOrderGoesOutSignedAndThePaymentRequestComesBackSigned) {
  app.fake().queueSyncReply(xmlReply(successReply()));
  auto handler = makeHandler();
  // The amount "199.5" is sent as total_fee "19950", since the fee is in fen.
  const auto request = handler.sendPay_Selvaro("接送机", "SL2026900007", "199.5");

  ASSERT_EQ(app.fake().requestCount(), 1u);
  const HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "https://pay.test/pay/unifiedorder");
  EXPECT_EQ(sent.timeoutSeconds, 5.0);
  const std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}};
  EXPECT_EQ(sent.headers, headers);

  XMLHelper body;
  body.startParse(sent.body);
  // The parsed fields are copied into a sorted map so the comparison ignores element order and
  // signOf can recompute the sign.
  Fields fields(body.getDict().begin(), body.getDict().end());
  const std::string nonce = fields["nonce_str"];
  EXPECT_FALSE(nonce.empty());
  // The request's nonce is digits only, unlike the payment request's hex noncestr.
  EXPECT_TRUE(std::all_of(nonce.begin(), nonce.end(), [](char c) { return c >= '0' && c <= '9'; })) << nonce;
  EXPECT_EQ(fields, (Fields{{"appid", "wxAPPID000000000001"},
                            {"mch_id", "1268459301"},
                            {"device_info", "iphone_device"},
                            {"nonce_str", nonce},
                            {"trade_type", "APP"},
                            {"body", "接送机商品"},
                            {"notify_url", "http://m.qingcong.test/wechat/notifyurl.html"},
                            {"out_trade_no", "SL2026900007"},
                            {"spbill_create_ip", "192.168.1.1"},
                            {"total_fee", "19950"},
                            {"sign", signOf(fields, key_)}}));
  EXPECT_TRUE(sent.body.starts_with("<xml>\n")) << sent.body;
  // The body begins with "<xml>\n" and ends with sign as its last element.
  EXPECT_TRUE(sent.body.ends_with("</sign>\n</xml>")) << sent.body;

  ASSERT_TRUE(request.has_value());
  // The payment request carries the reply's prepay_id. Its noncestr is the uppercase MD5 of the
  // timestamp text, and it is signed by the same rule.
  Fields pay(request->begin(), request->end());
  const std::string timestamp = std::to_string(kNow);
  EXPECT_EQ(pay, (Fields{{"appid", "wxAPPID000000000001"},
                         {"partnerid", "1268459301"},
                         {"prepayid", "wx2026121215443d7f9c2e"},
                         {"noncestr", md5HexUpper(timestamp)},
                         {"timestamp", timestamp},
                         {"package", "Sign=WXPay"},
                         {"sign", signOf(pay, key_)}}));
  EXPECT_TRUE(isHex32Upper(pay["noncestr"]));
  // A successful exchange leaves last_errcode at 0.
  EXPECT_EQ(handler.last_errcode(), 0);
}

// An empty order number is written as an empty element, and because signOf skips empty values it
// drops out of the sign. The amount "0.01" becomes total_fee 1.
TEST_F(PayRequestHandlerTest, AnEmptyOrderNumberIsAnEmptyElementLeftOutOfTheSign) {
  app.fake().queueSyncReply(xmlReply(successReply()));
  auto handler = makeHandler();
  handler.sendPay_Selvaro("门票", "", "0.01");
  const std::string body = app.fake().lastRequest().body;
  EXPECT_NE(body.find("\n<out_trade_no></out_trade_no>\n"), std::string::npos) << body;
  EXPECT_NE(body.find("<total_fee>1</total_fee>"), std::string::npos) << body;
  XMLHelper parsed;
  parsed.startParse(body);
  Fields fields(parsed.getDict().begin(), parsed.getDict().end());
  EXPECT_EQ(fields["sign"], signOf(fields, key_));
  // The debug log's sign string has no out_trade_no pair either.
  EXPECT_EQ(handler.getDebugifo().find("out_trade_no="), std::string::npos);
}

// Every failure returns no request and leaves only the failure text in the log. The error code is
// 2 for a FAIL return, a non-XML body or no reply, and 1 for a sign that is missing, made with
// another key or different in letter case. It is 0 when a correctly signed reply has result FAIL
// or lacks a prepay_id.
TEST_F(PayRequestHandlerTest, EveryFailedPrepayEndsInTheFailureTextAlone) {
  struct Case {
    const char* name;
    HttpResponse reply;
    int errcode;
  };
  auto signedWith = [this](Fields reply, const std::string& key) {
    reply["sign"] = signOf(reply, key);
    return replyXml(reply);
  };
  Fields resultFail = {{"return_code", "SUCCESS"}, {"result_code", "FAIL"}, {"err_code", "ORDERPAID"}};
  Fields noPrepay = {{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"trade_type", "APP"}};
  std::string lowerCaseSign = successReply();
  {
    Fields ok = {{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx1"}};
    std::string sign = signOf(ok, key_);
    // Lowercasing an otherwise correct sign shows that the reply check compares signs
    // case-sensitively.
    std::transform(sign.begin(), sign.end(), sign.begin(), [](char c) { return std::tolower(c); });
    ok["sign"] = sign;
    lowerCaseSign = replyXml(ok);
  }
  const Case kCases[] = {
      {"return FAIL", xmlReply(replyXml({{"return_code", "FAIL"}, {"return_msg", "签名错误"}})), 2},
      {"signed with another key",
       xmlReply(signedWith({{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx1"}}, "another")),
       1},
      {"sign differing in case", xmlReply(lowerCaseSign), 1},
      {"unsigned success",
       xmlReply(replyXml({{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx1"}})), 1},
      {"result FAIL", xmlReply(signedWith(resultFail, key_)), 0},
      {"success without a prepay id", xmlReply(signedWith(noPrepay, key_)), 0},
      {"not XML", xmlReply("<html>Bad Gateway</html", 502), 2},
      {"no reply", {0, "", "", "connection refused"}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    app.fake().queueSyncReply(c.reply);
    auto handler = makeHandler();
    EXPECT_FALSE(handler.sendPay_Selvaro("接送机", "SL1", "350").has_value());
    EXPECT_EQ(handler.last_errcode(), c.errcode);
    EXPECT_EQ(handler.getDebugifo(), "该订单重复支付或支付信息错误,\n请重新下单或刷新后支付");
    // Reading the log empties it, so a second read returns "".
    EXPECT_EQ(handler.getDebugifo(), "") << "the log is emptied by reading it";
  }
}

TEST_F(PayRequestHandlerTest, AFeeNoTotalFeeCanAskForSendsNothing) {
  // Which fees total_fee cannot ask for is WeChatPayFormatTest.FeesInFen's table; one of them shows nothing goes out.
  auto handler = makeHandler();
  // 21474836.48 comes to 2147483648 fen, one past the largest 32-bit signed value.
  EXPECT_FALSE(handler.sendPay_Selvaro("接送机", "SL1", "21474836.48").has_value());
  // No request goes out, so no reply had to be queued.
  EXPECT_EQ(app.fake().requestCount(), 0u);
  EXPECT_EQ(handler.getDebugifo(), "该订单重复支付或支付信息错误,\n请重新下单或刷新后支付");
}

TEST_F(PayRequestHandlerTest, TheLogNeverHoldsTheApiKey) {
  app.fake().queueSyncReply(xmlReply(successReply()));
  auto handler = makeHandler();
  ASSERT_TRUE(handler.sendPay_Selvaro("WIFI", "SL3", "45").has_value());
  const std::string log = handler.getDebugifo();
  EXPECT_EQ(log.find(key_), std::string::npos) << log;
  EXPECT_EQ(app.fake().lastRequest().body.find(key_), std::string::npos);
  // Both sign strings and the reply check are there, each with the key masked.
  size_t masked = 0;
  // Counts the masked key endings: one per sign string and one for the reply check, three in all
  // for a successful exchange.
  for (size_t at = log.find("&key=***\n"); at != std::string::npos; at = log.find("&key=***\n", at + 1)) ++masked;
  EXPECT_EQ(masked, 3u) << log;
  EXPECT_NE(log.find("API链接:https://pay.test/pay/unifiedorder\n"), std::string::npos);
  EXPECT_NE(log.find("获取预支付交易标示成功！\n"), std::string::npos);
  EXPECT_NE(log.find("第二步签名成功，sign＝"), std::string::npos);

  // A mismatch logs both signs; neither is the key.
  Fields tampered = {{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx1"}};
  // Signing first and then changing prepay_id leaves the sign stale, so the reply check must fail.
  tampered["sign"] = signOf(tampered, key_);
  tampered["prepay_id"] = "wx2";
  app.fake().queueSyncReply(xmlReply(replyXml(tampered)));
  auto mismatched = makeHandler();
  EXPECT_FALSE(mismatched.sendPrepay({{"appid", "a"}}).has_value());
  const std::string mismatchLog = mismatched.getDebugifo();
  // On a mismatch the log shows the received sign after "_sign=" and then the error line.
  EXPECT_NE(mismatchLog.find("   _sign=" + tampered["sign"] + "\n服务器返回签名验证错误！！！\n"), std::string::npos)
      << mismatchLog;
  EXPECT_EQ(mismatchLog.find(key_), std::string::npos);
}

TEST_F(PayRequestHandlerTest, NoReplyWithinTheTimeOutIsAFailedPrepay) {
  // A real socket that takes the request and never answers.
  AppHarness curl(AppHarness::Transport::Curl);
  // The transport is real curl against a local socket that reads the request and never answers, so
  // only the request's 5-second timeout can end the call.
  RawSocketServer silent(RawSocketServer::Script().readRequest().hold());
  Settings::shared().set("wechat_pay_api_base", "http://127.0.0.1:" + std::to_string(silent.port()));
  auto handler = makeHandler();
  EXPECT_FALSE(handler.sendPay_Selvaro("接送机", "SL1", "350").has_value());
  // Exactly one connection shows the handler did not retry after the timeout.
  EXPECT_EQ(silent.connectionCount(), 1);
  // The log ends the same way as the other failures, here compared with the handler's named
  // constant.
  EXPECT_EQ(handler.getDebugifo(), payRequsestHandler::kFailureText);
}

}  // namespace
}  // namespace selvaro
