// The stand-in's WeChat Pay unified order: what it refuses, the signed reply it gives, and each way it can be told to
// fail, met by the client's own prepay request over loopback.

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "crypto/Digest.h"
#include "pay/wxpay/XMLHelper.h"
#include "pay/wxpay/payRequsestHandler.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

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
    Settings::shared().set("wechat_pay_api_base", server_->baseUrl());
    key_ = Settings::shared().get("wechat_pay_api_key");
  }

  Fields order() const {
    Fields fields = {{"appid", Settings::shared().get("wechat_app_id")},
                     {"mch_id", Settings::shared().get("wechat_pay_mch_id")},
                     {"device_info", "iphone_device"},
                     {"nonce_str", "1804289383"},
                     {"trade_type", "APP"},
                     {"body", "门票商品"},
                     {"notify_url", "http://127.0.0.1:8610/wechat/notifyurl.html"},
                     {"out_trade_no", "SL2026900004"},
                     {"spbill_create_ip", "192.168.1.1"},
                     {"total_fee", "99800"}};
    fields["sign"] = signOf(fields, key_);
    return fields;
  }

  Fields post(const std::string& body) {
    auto res = client_->Post("/pay/unifiedorder", body, "text/xml");
    if (!res) return {};
    return fieldsOf(res->body);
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
