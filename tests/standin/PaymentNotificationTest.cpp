// A payment reaches the stand-in the way the providers tell a merchant's server: the simulated Alipay posts a
// signed notification to the order's notify_url, the simulated WeChat tells WeChat Pay (the stand-in), which posts
// its own. The stand-in marks the order paid only for a notification that verifies and fits the order.

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "StandinClient.h"
#include "StandinPayFixture.h"
#include "crypto/Base64.h"
#include "crypto/Digest.h"
#include "crypto/RsaSigner.h"

namespace selvaro {
namespace {

// The status of the sample order with this id; its order number is "SL2026" and the id.
std::string statusOf(StandinServer& server, const std::string& id) {
  auto order = server.orders().findByNumber("SL2026" + id);
  return order ? getString(order->detail, "status") : "(no order)";
}

class PaidOnStandin : public StandinPayFixture {
 protected:
  void SetUp() override {
    StandinPayFixture::SetUp();
    signInAs("traveller");
    OutsideServices::shared().wechat()->registerApp(Settings::shared().get("wechat_app_id"));
  }

  // "立即支付" on the sample chartered car, waiting to be paid, with the method of that row, up to the payment app.
  void payTheCharter(int methodRow) {
    open("900019", "包车畅游");
    ASSERT_TRUE(app.runUntil([&] { return pay->tableView() != nullptr; }));
    ASSERT_TRUE(pay->tableView()->selectRow({1, methodRow}));
    ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
    ASSERT_TRUE(app.runUntil([&] {
      return alipay().paymentInProgress() || !wechat().pendingPrepayId().empty() || !inspector.alerts().empty();
    }));
    ASSERT_TRUE(inspector.alerts().empty());
  }
};

TEST_F(PaidOnStandin, APaymentAnsweredAsPaidMarksTheOrderPaid) {
  struct Case {
    const char* provider;
    int methodRow;
    std::function<void()> answerPaid;
    std::function<bool()> providerDone;  // the provider's own post was answered
  };
  const Case kCases[] = {
      {"Alipay", 0, [this] { alipay().answerPayment("9000"); },
       [this] { return alipay().log().count("notifyMerchant") > 0; }},
      {"WeChat Pay", 1, [this] { wechat().answerPay(0); },
       [this] { return wechat().log().count("reportPayment") > 0; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.provider);
    server->orders().update("900019", "", [](StandinOrder& o) { o.detail["status"] = "0"; });
    payTheCharter(c.methodRow);
    EXPECT_EQ(statusOf(*server, "900019"), "0") << "handing the order to the app pays nothing";

    c.answerPaid();
    ASSERT_TRUE(app.runUntil(c.providerDone, 10));
    EXPECT_EQ(statusOf(*server, "900019"), "1");
    if (c.methodRow == 0) {
      EXPECT_EQ(alipay().log().last("notifyMerchant")->args["answer"], "success");
    }
    app.advance(2.0);
    EXPECT_TRUE(onTrips());
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(PaidOnStandin, ACancelledPaymentLeavesTheOrderWaiting) {
  for (int methodRow : {0, 1}) {
    SCOPED_TRACE(methodRow);
    payTheCharter(methodRow);
    if (methodRow == 0) {
      alipay().answerPayment("6001");
    } else {
      wechat().answerPay(-2);
    }
    app.runUntilIdle();
    ASSERT_TRUE(inspector.pressAlertButton("留在该页"));
    app.runUntilIdle();
    EXPECT_EQ(alipay().log().count("notifyMerchant") + wechat().log().count("reportPayment"), 0u);
    EXPECT_EQ(statusOf(*server, "900019"), "0");
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// Notifications posted straight at the stand-in, as anyone on this machine could.
class PayNotifyEndpointsTest : public StandinClientTest {
 protected:
  using Fields = std::map<std::string, std::string>;

  static std::string pemOf(const std::string& base64) {
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    for (size_t pos = 0; pos < base64.size(); pos += 64) pem += base64.substr(pos, 64) + "\n";
    return pem + "-----END PRIVATE KEY-----\n";
  }
  // Signed as Alipay signs: the fields by name, empty ones and the sign pair left out, with the key of `keySetting`.
  static Fields alipaySigned(Fields fields, const std::string& keySetting = "alipay_notify_private_key") {
    std::string text;
    for (const auto& [name, value] : fields)
      if (!value.empty()) text += (text.empty() ? "" : "&") + name + "=" + value;
    auto signature = RsaSigner::signSha1(pemOf(Settings::shared().get(keySetting)), text);
    EXPECT_TRUE(signature);
    fields["sign"] = base64Encode(signature.value_or(""));
    fields["sign_type"] = "RSA";
    return fields;
  }
  static Fields alipayNotice(const std::string& ordid = "SL2026900019", const std::string& fee = "1500") {
    return {{"notify_type", "trade_status_sync"},
            {"notify_id", "n1"},
            {"out_trade_no", ordid},
            {"trade_no", "2026T1"},
            {"total_fee", fee},
            {"trade_status", "TRADE_SUCCESS"},
            {"subject", "东京市区包车8小时"},
            {"seller_id", "pay@qingcong-travel.com"}};
  }
  std::string postAlipay(const Fields& fields) {
    auto res = client_->Post("/alipay/notifyurlapp.html", formEncode(FormFields(fields.begin(), fields.end())),
                             "application/x-www-form-urlencoded");
    return res ? res->body : "(no answer)";
  }

  static std::string weChatSign(const Fields& fields, const std::string& key) {
    std::string text;
    for (const auto& [name, value] : fields)
      if (!value.empty() && name != "sign") text += name + "=" + value + "&";
    return md5HexUpper(text + "key=" + key);
  }
  static Fields weChatSigned(Fields fields, const std::string& key = Settings::shared().get("wechat_pay_api_key")) {
    fields["sign"] = weChatSign(fields, key);
    return fields;
  }
  static Fields weChatNotice(const std::string& ordid = "SL2026900001", const std::string& fen = "300000") {
    return {{"return_code", "SUCCESS"},
            {"result_code", "SUCCESS"},
            {"appid", Settings::shared().get("wechat_app_id")},
            {"mch_id", Settings::shared().get("wechat_pay_mch_id")},
            {"nonce_str", "n1"},
            {"out_trade_no", ordid},
            {"total_fee", fen},
            {"transaction_id", "4200T1"},
            {"trade_type", "APP"}};
  }
  // The merchant's return_code.
  std::string postWeChat(const Fields& fields) {
    std::string xml = "<xml>";
    for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">";
    auto res = client_->Post("/wechat/notifyurl.html", xml + "</xml>", "text/xml");
    if (!res) return "(no answer)";
    const auto at = res->body.find("<return_code><![CDATA[");
    return at == std::string::npos ? res->body : res->body.substr(at + 22, res->body.find(']', at) - at - 22);
  }
};

TEST_F(PayNotifyEndpointsTest, AForgedAlipayNotificationChangesNothing) {
  struct Case {
    const char* name;
    Fields fields;
  };
  Fields tampered = alipaySigned(alipayNotice());
  tampered["total_fee"] = "0.01";
  Fields unsigned_ = alipayNotice();
  Fields otherType = alipaySigned(alipayNotice());
  otherType["sign_type"] = "RSA2";
  Fields waiting = alipayNotice();
  waiting["trade_status"] = "WAIT_BUYER_PAY";
  const Case kCases[] = {
      {"signed with the merchant's key, which every app holds", alipaySigned(alipayNotice(), "alipay_private_key")},
      {"the amount changed after signing", tampered},
      {"no signature", unsigned_},
      {"another sign type", otherType},
      {"signed, but for another amount", alipaySigned(alipayNotice("SL2026900019", "0.01"))},
      {"signed, but the trade is not paid", alipaySigned(waiting)},
      {"signed, but for no order of ours", alipaySigned(alipayNotice("SL2026000000"))},
      {"empty", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(postAlipay(c.fields), "fail");
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
  // The genuine one, then its repeat, which Alipay sends until it reads "success".
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(postAlipay(alipaySigned(alipayNotice())), "success");
    EXPECT_EQ(statusOf(*server_, "900019"), "1");
  }
}

TEST_F(PayNotifyEndpointsTest, AForgedWeChatPayNotificationChangesNothing) {
  struct Case {
    const char* name;
    Fields fields;
  };
  Fields tampered = weChatSigned(weChatNotice());
  tampered["total_fee"] = "1";
  Fields failed = weChatNotice();
  failed["result_code"] = "FAIL";
  Fields otherApp = weChatNotice();
  otherApp["appid"] = "wx0000000000000000";
  const Case kCases[] = {
      {"signed with another key", weChatSigned(weChatNotice(), "Vq3LmT8xNc2RbZ7pKw5FjH9dYs4GtE6v")},
      {"the amount changed after signing", tampered},
      {"no sign", weChatNotice()},
      {"signed, but for another amount", weChatSigned(weChatNotice("SL2026900001", "1"))},
      {"signed, but the payment failed", weChatSigned(failed)},
      {"signed, but another merchant's", weChatSigned(otherApp)},
      {"signed, but for no order of ours", weChatSigned(weChatNotice("SL2026000000"))},
      {"empty", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(postWeChat(c.fields), "FAIL");
    EXPECT_EQ(statusOf(*server_, "900001"), "0");
  }
  EXPECT_EQ(postWeChat(weChatSigned(weChatNotice())), "SUCCESS");
  EXPECT_EQ(statusOf(*server_, "900001"), "1");
}

TEST_F(PayNotifyEndpointsTest, OnlyAPrepayIdWeChatPayIssuedCanBePaid) {
  auto res = client_->Post("/_standin/wxpay/paid", "prepay_id=wx0000", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

}  // namespace
}  // namespace selvaro
