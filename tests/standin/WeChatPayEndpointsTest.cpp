// The stand-in's WeChat Pay unified order: what it refuses, the signed reply it gives, and each way it can be told to
// fail, met by the client's own prepay request over loopback.

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "StandinClient.h"
#include "crypto/Digest.h"
#include "pay/wxpay/XMLHelper.h"
#include "pay/wxpay/payRequsestHandler.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Value.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"
#include "support/net/LoopbackServer.h"

namespace selvaro {
namespace {

using Fields = std::map<std::string, std::string>;

std::string signOf(const Fields& fields, const std::string& key) {
  std::string text;
  for (const auto& [k, v] : fields)
    if (!v.empty() && k != "sign") text += k + "=" + v + "&";
  return md5HexUpper(text + "key=" + key);
}

std::string xmlOf(const Fields& fields) {
  std::string xml = "<xml>\n";
  for (const auto& [k, v] : fields) xml += "<" + k + ">" + v + "</" + k + ">\n";
  return xml + "</xml>";
}

Fields fieldsOf(const std::string& xml) {
  XMLHelper parser;
  parser.startParse(xml);
  return Fields(parser.getDict().begin(), parser.getDict().end());
}

class WeChatPayEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_ += line + "\n";
    };
    server_ = std::make_unique<StandinServer>(*data, options);
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    merchant_.reply("/wechat/notifyurl.html", 200, "text/xml",
                    "<xml><return_code><![CDATA[SUCCESS]]></return_code></xml>");
    Settings::shared().set("wechat_pay_api_base", server_->baseUrl());
    key_ = Settings::shared().get("wechat_pay_api_key");
  }

  Fields order(const std::string& tradeNo = "SL2026900004", const std::string& fen = "99800") const {
    Fields fields = {{"appid", Settings::shared().get("wechat_app_id")},
                     {"mch_id", Settings::shared().get("wechat_pay_mch_id")},
                     {"device_info", "iphone_device"},
                     {"nonce_str", "1804289383"},
                     {"trade_type", "APP"},
                     {"body", "门票商品"},
                     {"notify_url", merchant_.url("/wechat/notifyurl.html")},
                     {"out_trade_no", tradeNo},
                     {"spbill_create_ip", "192.168.1.1"},
                     {"total_fee", fen}};
    fields["sign"] = signOf(fields, key_);
    return fields;
  }

  Fields post(const std::string& body) {
    auto res = client_->Post("/pay/unifiedorder", body, "text/xml");
    if (!res) return {};
    return fieldsOf(res->body);
  }

  // The traveller paid the prepay in the WeChat app: the status and the stand-in's refusal, if any. From any thread.
  std::pair<int, std::string> paid(const std::string& prepayId) const {
    return postPaid(server_->port(), "/_standin/wxpay/paid", formEncode({{"prepay_id", prepayId}}));
  }

  void setMode(const std::string& mode) {
    auto res = client_->Post("/_standin/wxpay", "mode=" + mode, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
  }

  std::string logText() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }

  AppHarness app{AppHarness::Transport::Curl};
  // Where the unified orders' notifications go; it takes each.
  LoopbackServer merchant_;
  // Before the server, which logs into them until it has stopped.
  std::mutex logMutex_;
  std::string log_;
  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
  std::string key_;
};

TEST_F(WeChatPayEndpointsTest, ASignedOrderGetsASignedPrepayIdAndAnythingElseIsRefused) {
  const Fields ok = post(xmlOf(order()));
  EXPECT_EQ(ok.at("return_code"), "SUCCESS");
  EXPECT_EQ(ok.at("result_code"), "SUCCESS");
  EXPECT_FALSE(ok.at("prepay_id").empty());
  EXPECT_EQ(ok.at("sign"), signOf(ok, key_));

  struct Case {
    const char* name;
    std::function<void(Fields&)> change;
    const char* message;
  };
  const Case kCases[] = {
      {"a field changed after signing", [](Fields& f) { f["total_fee"] = "1"; }, "签名错误"},
      {"signed with another key", [this](Fields& f) { f["sign"] = signOf(f, key_ + "x"); }, "签名错误"},
      {"sign in lower case",
       [](Fields& f) {
         for (auto& c : f["sign"]) c = static_cast<char>(std::tolower(c));
       },
       "签名错误"},
      {"another app",
       [this](Fields& f) {
         f["appid"] = "wx0000000000000000";
         f["sign"] = signOf(f, key_);
       },
       "appid不存在"},
      {"another merchant",
       [this](Fields& f) {
         f["mch_id"] = "1000000001";
         f["sign"] = signOf(f, key_);
       },
       "商户号mch_id与appid不匹配"},
      {"no order number",
       [this](Fields& f) {
         f["out_trade_no"] = "";
         f["sign"] = signOf(f, key_);
       },
       "缺少参数out_trade_no"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Fields fields = order();
    c.change(fields);
    const Fields reply = post(xmlOf(fields));
    EXPECT_EQ(reply.at("return_code"), "FAIL");
    EXPECT_EQ(reply.at("return_msg"), c.message);
  }
  EXPECT_EQ(post("not xml").at("return_code"), "FAIL");
  EXPECT_EQ(logText().find(key_), std::string::npos);
}

// WeChat Pay pays a trade once, however many unified orders it took for it: of its prepay ids paid at once, one pays
// and one notification goes out; the rest are refused, and a further unified order for it is answered ORDERPAID.
TEST_F(WeChatPayEndpointsTest, ATradePaysOnceWhateverPrepayIdsItGot) {
  std::vector<std::string> prepayIds;
  for (int i = 0; i < 20; ++i) {
    const Fields reply = post(xmlOf(order("SL2026900019", "150000")));
    ASSERT_EQ(reply.count("prepay_id"), 1u) << i;
    prepayIds.push_back(reply.at("prepay_id"));
  }
  std::vector<std::pair<int, std::string>> answers(prepayIds.size());
  std::vector<std::thread> posts;
  for (size_t i = 0; i < prepayIds.size(); ++i) posts.emplace_back([&, i] { answers[i] = paid(prepayIds[i]); });
  for (auto& t : posts) t.join();
  size_t paidOnce = 0;
  for (const auto& answer : answers) {
    if (answer.first == 200) {
      ++paidOnce;
      continue;
    }
    EXPECT_EQ(answer, std::make_pair(409, std::string("trade SL2026900019 was paid already")));
  }
  EXPECT_EQ(paidOnce, 1u);
  EXPECT_EQ(merchant_.requestCount(), 1u);

  // WeChat Pay's own answer to an order for a paid trade, signed: the client's prepay ends in its failure text.
  Fields again = post(xmlOf(order("SL2026900019", "150000")));
  EXPECT_EQ(again["return_code"], "SUCCESS");
  EXPECT_EQ(again["result_code"], "FAIL");
  EXPECT_EQ(again["err_code"], "ORDERPAID");
  EXPECT_EQ(again["err_code_des"], "该订单已支付");
  EXPECT_EQ(again.count("prepay_id"), 0u);
  EXPECT_EQ(again["sign"], signOf(again, key_));
  payRequsestHandler handler(Settings::shared().get("wechat_app_id"), Settings::shared().get("wechat_pay_mch_id"));
  handler.setKey(key_);
  EXPECT_FALSE(handler.sendPay_Selvaro("包车畅游", "SL2026900019", "1500").has_value());
  EXPECT_EQ(handler.getDebugifo(), payRequsestHandler::kFailureText);
  EXPECT_EQ(merchant_.requestCount(), 1u);

  // Another trade still pays.
  const Fields other = post(xmlOf(order("SL2026900002", "260000")));
  ASSERT_EQ(other.count("prepay_id"), 1u);
  EXPECT_EQ(paid(other.at("prepay_id")).first, 200);
  EXPECT_EQ(merchant_.requestCount(), 2u);
}

// total_fee is whole fen in a 32-bit field: anything else, which the client never sends, gets no prepay id.
TEST_F(WeChatPayEndpointsTest, AFeeWeChatPayCannotHoldIsAParameterError) {
  struct Case {
    const char* fen;
    bool prepay;
  };
  const Case kCases[] = {
      {"1", true},           {"2147483647", true},
      {"2147483648", false}, {"999999999999", false},
      {"0", false},          {"0150000", false},
      {"1500.00", false},    {"-1", false},
      {"1e5", false},        {"99999999999999999999", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fen);
    Fields reply = post(xmlOf(order("SL2026900004", c.fen)));
    EXPECT_EQ(reply["return_code"], "SUCCESS");
    EXPECT_EQ(reply.count("prepay_id"), c.prepay ? 1u : 0u);
    if (!c.prepay) {
      EXPECT_EQ(reply["result_code"], "FAIL");
      EXPECT_EQ(reply["err_code"], "PARAM_ERROR");
    }
  }
}

TEST_F(WeChatPayEndpointsTest, TheClientsPrepayMeetsEachAnswerTheStandinCanGive) {
  struct Case {
    const char* mode;
    bool paid;
    int errcode;
  };
  const Case kCases[] = {
      {"ok", true, 0}, {"fail", false, 2}, {"wrong-sign", false, 1}, {"result-fail", false, 0}, {"ok", true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    setMode(c.mode);
    payRequsestHandler handler(Settings::shared().get("wechat_app_id"), Settings::shared().get("wechat_pay_mch_id"));
    handler.setKey(key_);
    const auto request = handler.sendPay_Selvaro("接送机", "SL2026900005", "450");
    EXPECT_EQ(request.has_value(), c.paid);
    EXPECT_EQ(handler.last_errcode(), c.errcode);
    if (!c.paid) {
      EXPECT_EQ(handler.getDebugifo(), payRequsestHandler::kFailureText);
    }
  }
}

TEST_F(WeChatPayEndpointsTest, ASilentStandinLeavesThePrepayToTimeOut) {
  setMode("silent");
  payRequsestHandler handler(Settings::shared().get("wechat_app_id"), Settings::shared().get("wechat_pay_mch_id"));
  handler.setKey(key_);
  EXPECT_FALSE(handler.sendPay_Selvaro("门票", "SL2026900006", "998").has_value());
  EXPECT_EQ(handler.getDebugifo(), payRequsestHandler::kFailureText);
  // Stopping does not wait for the unanswered request.
  server_->stop();
}

TEST_F(WeChatPayEndpointsTest, ModesAreNamedAndUnknownOnesRefused) {
  auto res = client_->Post("/_standin/wxpay", "mode=sometimes", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  res = client_->Get("/_standin/wxpay");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"wxpay":"ok"})");
}

}  // namespace
}  // namespace selvaro
