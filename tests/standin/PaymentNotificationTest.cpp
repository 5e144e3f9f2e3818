// A payment reaches the stand-in the way the providers tell a merchant's server: the simulated Alipay and WeChat apps
// tell their providers' servers (the stand-in), which post signed notifications to the order's notify_url. The
// stand-in marks the order paid only for a notification that verifies, names this merchant and reports a payment it
// saw made for that order and amount, once.

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "StandinClient.h"
#include "StandinPayFixture.h"
#include "crypto/Base64.h"
#include "crypto/Digest.h"
#include "crypto/RsaSigner.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "pay/wxpay/payRequsestHandler.h"
#include "standin/StandinAmount.h"
#include "support/net/LoopbackServer.h"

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

  // "立即支付" on a sample order waiting to be paid (the chartered car unless named), with the method of that row, up
  // to the payment app.
  void payWaitingOrder(int methodRow, const std::string& id = "900019", const std::string& type = "包车畅游") {
    open(id, type);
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
       [this] { return alipay().log().count("reportPayment") > 0; }},
      {"WeChat Pay", 1, [this] { wechat().answerPay(0); },
       [this] { return wechat().log().count("reportPayment") > 0; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.provider);
    server->orders().update("900019", "", [](StandinOrder& o) { o.detail["status"] = "0"; });
    payWaitingOrder(c.methodRow);
    EXPECT_EQ(statusOf(*server, "900019"), "0") << "handing the order to the app pays nothing";

    c.answerPaid();
    ASSERT_TRUE(app.runUntil(c.providerDone, 10));
    EXPECT_EQ(statusOf(*server, "900019"), "1");
    app.advance(2.0);
    EXPECT_TRUE(onTrips());
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// The provider's server refuses a trade paid already: the app is told the payment failed and shows no success.
TEST_F(PaidOnStandin, APaymentTheProviderRefusesLeavesTheOrderUnpaid) {
  struct Case {
    const char* name;
    int methodRow;
    std::function<void()> paidElsewhere;  // the trade or prepay paid before the traveller answers
    std::function<void()> answerPaid;
    std::function<bool()> providerDone;
    std::function<std::string()> refusal;
    std::string why;                // what the refusal says, in part
    std::string id = "900019";      // the order paid
    std::string type = "包车畅游";  // its type
  };
  const auto paidWith = [this](const std::string& prepayId) {
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post("/_standin/wxpay/paid", "prepay_id=" + prepayId, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res && res->status == 200);
  };
  const auto paidPrepay = [this, paidWith] { paidWith(wechat().pendingPrepayId()); };
  // Another unified order for the same trade, as a second phone of the traveller's asks for, paid there.
  const auto paidAnotherPrepay = [paidWith] {
    payRequsestHandler handler(Settings::shared().get("wechat_app_id"), Settings::shared().get("wechat_pay_mch_id"));
    handler.setKey(Settings::shared().get("wechat_pay_api_key"));
    const auto request = handler.sendPay_Selvaro("门票", "SL2026900006", "1080");
    ASSERT_TRUE(request) << handler.getDebugifo();
    for (const auto& [name, value] : *request)
      if (name == "prepayid") paidWith(value);
  };
  const auto paidTrade = [this] {
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post("/_standin/alipay/paid",
                           formEncode({{"order", getString(alipay().log().last("payOrder")->args, "orderString")}}),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res && res->status == 200);
  };
  const auto answerWeChat = [this] { wechat().answerPay(0); };
  const auto weChatDone = [this] { return !wechat().reportingPayment(); };
  const auto weChatRefusal = [this] { return wechat().refusal(); };
  const Case kCases[] = {
      {"Alipay: the trade paid", 0, paidTrade, [this] { alipay().answerPayment("9000"); },
       [this] { return !alipay().reportingPayment(); }, [this] { return alipay().refusal(); },
       "trade SL2026900019 was paid already"},
      {"WeChat Pay: the prepay id paid", 1, paidPrepay, answerWeChat, weChatDone, weChatRefusal, " waiting to be paid"},
      {"WeChat Pay: another prepay id of the trade paid", 1, paidAnotherPrepay, answerWeChat, weChatDone, weChatRefusal,
       "trade SL2026900006 was paid already", "900006", "门票"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    payWaitingOrder(c.methodRow, c.id, c.type);
    c.paidElsewhere();
    server->orders().update(c.id, "", [](StandinOrder& o) { o.detail["status"] = "0"; });

    c.answerPaid();
    ASSERT_TRUE(app.runUntil(c.providerDone, 10));
    EXPECT_NE(c.refusal().find(c.why), std::string::npos) << c.refusal();
    app.advance(3.0);
    EXPECT_FALSE(inspector.hasText("支付成功  即将跳转[我的行程]"));
    EXPECT_EQ(nav->topViewController(), pay);
    EXPECT_EQ(statusOf(*server, c.id), "0");
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(PaidOnStandin, ACancelledPaymentLeavesTheOrderWaiting) {
  for (int methodRow : {0, 1}) {
    SCOPED_TRACE(methodRow);
    payWaitingOrder(methodRow);
    if (methodRow == 0) {
      alipay().answerPayment("6001");
    } else {
      wechat().answerPay(-2);
    }
    app.runUntilIdle();
    ASSERT_TRUE(inspector.pressAlertButton("留在该页"));
    app.runUntilIdle();
    EXPECT_EQ(alipay().log().count("reportPayment") + wechat().log().count("reportPayment"), 0u);
    EXPECT_EQ(statusOf(*server, "900019"), "0");
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// Notifications posted straight at the stand-in, as anyone on this machine could, with the providers' keys at hand.
class PayNotifyEndpointsTest : public StandinClientTest {
 protected:
  using Fields = std::map<std::string, std::string>;

  static std::string pemOf(const std::string& base64) {
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    for (size_t pos = 0; pos < base64.size(); pos += 64) pem += base64.substr(pos, 64) + "\n";
    return pem + "-----END PRIVATE KEY-----\n";
  }
  // Signed as Alipay signs: the fields by name, empty ones and the sign pair left out, with a Base64 PKCS #8 key.
  static Fields alipaySignedWith(Fields fields, const std::string& privateKey) {
    std::string text;
    for (const auto& [name, value] : fields)
      if (!value.empty()) text += (text.empty() ? "" : "&") + name + "=" + value;
    auto signature = RsaSigner::signSha1(pemOf(privateKey), text);
    EXPECT_TRUE(signature);
    fields["sign"] = base64Encode(signature.value_or(""));
    fields["sign_type"] = "RSA";
    return fields;
  }
  // With Alipay's own key, which the stand-in holds.
  Fields alipaySigned(Fields fields) const {
    return alipaySignedWith(std::move(fields), server_->settings().get("alipay_notify_private_key"));
  }
  static Fields alipayNotice(const std::string& ordid = "SL2026900019", const std::string& fee = "1500",
                             const std::string& tradeNo = "2026T1") {
    return {{"notify_type", "trade_status_sync"},
            {"notify_id", "n-" + tradeNo},
            {"out_trade_no", ordid},
            {"trade_no", tradeNo},
            {"total_fee", fee},
            {"trade_status", "TRADE_SUCCESS"},
            {"subject", "东京市区包车8小时"},
            {"seller_id", Settings::shared().get("alipay_seller")}};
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
  // With the merchant key the stand-in holds, unless another is given.
  Fields weChatSigned(Fields fields, std::optional<std::string> key = std::nullopt) const {
    fields["sign"] = weChatSign(fields, key.value_or(server_->settings().get("wechat_pay_api_key")));
    return fields;
  }
  static Fields weChatNotice(const std::string& ordid = "SL2026900001", const std::string& fen = "300000",
                             const std::string& transactionId = "4200T1") {
    return {{"return_code", "SUCCESS"},
            {"result_code", "SUCCESS"},
            {"appid", Settings::shared().get("wechat_app_id")},
            {"mch_id", Settings::shared().get("wechat_pay_mch_id")},
            {"nonce_str", "n1"},
            {"out_trade_no", ordid},
            {"total_fee", fen},
            {"transaction_id", transactionId},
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

  // A payment the stand-in saw made while it played the provider, as the provider's side records it.
  void seen(const std::string& provider, const std::string& transactionId, const std::string& ordid, long long cents) {
    server_->payments().record(
        {provider, transactionId, provider == "Alipay" ? "n-" + transactionId : "", ordid, cents});
  }
  void setStatus(const std::string& id, const std::string& status) {
    server_->orders().update(id, "", [&](StandinOrder& o) { o.detail["status"] = status; });
  }
};

TEST_F(PayNotifyEndpointsTest, AForgedAlipayNotificationChangesNothing) {
  // The payment was made: each case fails on what it changes, not for want of a payment.
  seen("Alipay", "2026T1", "SL2026900019", 150000);
  struct Case {
    const char* name;
    Fields fields;
    std::optional<std::string> seller = std::nullopt;  // the stand-in's alipay_seller for this case, if not its own
  };
  const std::string seller = server_->settings().get("alipay_seller");
  Fields tampered = alipaySigned(alipayNotice());
  tampered["total_fee"] = "0.01";
  Fields unsigned_ = alipayNotice();
  Fields otherType = alipaySigned(alipayNotice());
  otherType["sign_type"] = "RSA2";
  Fields waiting = alipayNotice();
  waiting["trade_status"] = "WAIT_BUYER_PAY";
  Fields noSeller = alipayNotice();
  noSeller.erase("seller_id");
  const Case kCases[] = {
      {"signed with the merchant's key, which every app holds",
       alipaySignedWith(alipayNotice(), Settings::shared().get("alipay_private_key"))},
      {"the amount changed after signing", tampered},
      {"no signature", unsigned_},
      {"another sign type", otherType},
      {"signed, but the trade is not paid", alipaySigned(waiting)},
      {"signed, but for no order of ours", alipaySigned(alipayNotice("SL2026000000"))},
      {"signed, naming no seller, where the stand-in's seller is not set", alipaySigned(noSeller), ""},
      {"empty", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    server_->settings().set("alipay_seller", c.seller.value_or(seller));
    EXPECT_EQ(postAlipay(c.fields), "fail");
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
  // The genuine one, then its repeat, which Alipay sends until it reads "success".
  server_->settings().set("alipay_seller", seller);
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(postAlipay(alipaySigned(alipayNotice())), "success");
    EXPECT_EQ(statusOf(*server_, "900019"), "1");
  }
}

TEST_F(PayNotifyEndpointsTest, AForgedWeChatPayNotificationChangesNothing) {
  seen("WeChat Pay", "4200T1", "SL2026900001", 300000);
  struct Case {
    const char* name;
    Fields fields;
  };
  Fields tampered = weChatSigned(weChatNotice());
  tampered["total_fee"] = "1";
  Fields failed = weChatNotice();
  failed["result_code"] = "FAIL";
  Fields callFailed = weChatNotice();
  callFailed["return_code"] = "FAIL";
  const Case kCases[] = {
      {"signed with another key", weChatSigned(weChatNotice(), "Vq3LmT8xNc2RbZ7pKw5FjH9dYs4GtE6v")},
      {"the amount changed after signing", tampered},
      {"no sign", weChatNotice()},
      {"signed, but the payment failed", weChatSigned(failed)},
      {"signed, but the call failed", weChatSigned(callFailed)},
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

// Validly signed notifications, as anyone holding the providers' keys could sign them: only one that names this
// merchant and a payment the stand-in saw made, for that order and amount, may mark an order paid.
TEST_F(PayNotifyEndpointsTest, ANotificationCountsOnlyForAPaymentTheStandinSawMade) {
  struct Provider {
    const char* name;
    const char* keySetting;  // what checks its notifications in the stand-in's settings
    std::function<Fields(const std::string& ordid, long long cents, const std::string& id)> notice;
    std::function<std::string(const Fields&)> post;  // signed, as the provider signs; the merchant's answer
    const char* acknowledged;                        // that answer to a notification taken
    const char* refused;
  };
  const Provider kProviders[] = {
      {"Alipay", "alipay_notify_public_key",
       [this](const std::string& ordid, long long cents, const std::string& id) {
         return alipayNotice(ordid, amountText(cents), id);
       },
       [this](const Fields& f) { return postAlipay(alipaySigned(f)); }, "success", "fail"},
      {"WeChat Pay", "wechat_pay_api_key",
       [](const std::string& ordid, long long cents, const std::string& id) {
         return weChatNotice(ordid, std::to_string(cents), id);
       },
       [this](const Fields& f) { return postWeChat(weChatSigned(f)); }, "SUCCESS", "FAIL"},
  };
  struct Case {
    const char* name;
    const char* provider;  // nullptr: both
    const char* orderId;   // the sample order the notification names
    long long cents;       // the amount it names
    const char* paidFor;   // the order a payment was seen made for, with the same id; nullptr: none
    long long paidCents;
    bool acknowledged;
    const char* status;                            // the order's status afterwards
    std::pair<const char*, const char*> set = {};  // a field set before signing, if any
    const char* paidWith = nullptr;                // the provider the payment was made with, if not the notice's
  };
  const Case kCases[] = {
      {"a payment the stand-in saw", nullptr, "900019", 150000, "900019", 150000, true, "1"},
      {"no payment made", nullptr, "900002", 260000, nullptr, 0, false, "0"},
      {"no payment made, another traveller's order", nullptr, "900003", 30000, nullptr, 0, false, "0"},
      {"no payment made, nor prepay asked for", nullptr, "900006", 108000, nullptr, 0, false, "0"},
      {"the payment of another order, of as much", nullptr, "900002", 260000, "900019", 260000, false, "0"},
      {"another amount than was paid", nullptr, "900019", 1, "900019", 150000, false, "0"},
      {"paid, but less than the order costs", nullptr, "900019", 1, "900019", 1, false, "0"},
      {"another seller's", "Alipay", "900019", 150000, "900019", 150000, false, "0", {"seller_id", "pay@example.com"}},
      {"a notify_id Alipay never sent", "Alipay", "900019", 150000, "900019", 150000, false, "0", {"notify_id", "n-x"}},
      {"another merchant's", "WeChat Pay", "900019", 150000, "900019", 150000, false, "0", {"mch_id", "1000000001"}},
      {"another app's", "WeChat Pay", "900019", 150000, "900019", 150000, false, "0", {"appid", "wx0000000000000000"}},
      // WeChat Pay's payments have no notify_id: one naming none must not find them.
      {"paid by WeChat Pay", "Alipay", "900019", 150000, "900019", 150000, false, "0", {"notify_id", ""}, "WeChat Pay"},
      // An amount too long for a 64-bit number: read as no amount, not as an error of the server.
      {"20 digits", nullptr, "900019", 150000, "900019", 150000, false, "0", {"total_fee", "12345678901234567890"}},
      // Taken, so that the provider stops repeating it, and refunded by hand.
      {"an order no longer waiting (cancelled)", nullptr, "900014", 39900, "900014", 39900, true, "5"},
  };
  int serial = 0;
  for (const auto& p : kProviders) {
    for (const auto& c : kCases) {
      if (c.provider && std::string(c.provider) != p.name) continue;
      SCOPED_TRACE(std::string(p.name) + ": " + c.name);
      // Each case on the sample statuses, whatever the one before did.
      for (const char* id : {"900002", "900003", "900006", "900019"}) setStatus(id, "0");
      setStatus("900014", "5");
      const std::string id = "T" + std::to_string(++serial);
      if (c.paidFor) seen(c.paidWith ? c.paidWith : p.name, id, std::string("SL2026") + c.paidFor, c.paidCents);
      Fields notice = p.notice(std::string("SL2026") + c.orderId, c.cents, id);
      if (c.set.first) notice[c.set.first] = c.set.second;
      EXPECT_EQ(p.post(notice), c.acknowledged ? p.acknowledged : p.refused);
      EXPECT_EQ(statusOf(*server_, c.orderId), c.status);
    }
    // An empty key in the stand-in's settings verifies nothing, not even a notification signed with that key.
    SCOPED_TRACE(std::string(p.name) + ": an empty key");
    setStatus("900019", "0");
    server_->settings().set(p.keySetting, "");
    const std::string id = "T" + std::to_string(++serial);
    seen(p.name, id, "SL2026900019", 150000);
    EXPECT_EQ(p.post(p.notice("SL2026900019", 150000, id)), p.refused);
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
}

TEST_F(PayNotifyEndpointsTest, ANotificationActedOnChangesNothingAgain) {
  struct Case {
    const char* provider;
    std::function<std::string()> post;  // the same notification each time
    const char* acknowledged;
  };
  seen("Alipay", "2026T1", "SL2026900019", 150000);
  seen("WeChat Pay", "4200T1", "SL2026900019", 150000);
  const Fields alipay = alipaySigned(alipayNotice()), wechat = weChatSigned(weChatNotice("SL2026900019", "150000"));
  const Case kCases[] = {
      {"Alipay", [&] { return postAlipay(alipay); }, "success"},
      {"WeChat Pay", [&] { return postWeChat(wechat); }, "SUCCESS"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.provider);
    setStatus("900019", "0");
    EXPECT_EQ(c.post(), c.acknowledged);
    EXPECT_EQ(statusOf(*server_, "900019"), "1");
    // Set back (as the control path can) before the provider repeats its notification: it is acknowledged again,
    // as a merchant answers a duplicate, and the payment is not taken twice.
    setStatus("900019", "0");
    EXPECT_EQ(c.post(), c.acknowledged);
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
  // The same WeChat Pay transaction in a notification of its own.
  Fields again = weChatNotice("SL2026900019", "150000");
  again["nonce_str"] = "n2";
  EXPECT_EQ(postWeChat(weChatSigned(again)), "SUCCESS");
  EXPECT_EQ(statusOf(*server_, "900019"), "0");
}

// The simulated Alipay app tells the stand-in, as Alipay's server, of an order paid in it: only an order the
// merchant signed is taken, and Alipay then notifies the merchant's server, which finds the payment it was told.
TEST_F(PayNotifyEndpointsTest, AlipayTakesOnlyAnOrderTheMerchantSigned) {
  AlipayMerchant merchant = AlipayMerchant::fromSettings();
  merchant.notifyUrl = server_->baseUrl() + "/alipay/notifyurlapp.html";
  const Order order = makeAlipayOrder(merchant, {"SL2026900019", "东京市区包车8小时", "包车畅游", "1500"});
  const std::string good = AlipayOrderSigner::fromSettings().signedOrderString(order).value_or("");
  ASSERT_FALSE(good.empty());
  const std::string forged =
      AlipayOrderSigner(server_->settings().get("alipay_notify_private_key")).signedOrderString(order).value_or("");
  const std::string zero =
      AlipayOrderSigner::fromSettings()
          .signedOrderString(makeAlipayOrder(merchant, {"SL2026900019", "东京市区包车8小时", "包车畅游", "0"}))
          .value_or("");
  const auto paid = [this](const std::string& orderString) {
    return client_->Post("/_standin/alipay/paid", formEncode({{"order", orderString}}),
                         "application/x-www-form-urlencoded");
  };
  for (const std::string& text : {forged, good.substr(0, good.rfind("&sign=")), zero, std::string()}) {
    auto res = paid(text);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << text;
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
  auto res = paid(good);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  const Value reply = parseJson(res->body).value_or(nullptr);
  EXPECT_EQ(getString(reply, "merchant_answer"), "success") << res->body;
  EXPECT_EQ(statusOf(*server_, "900019"), "1");

  // Paid once, the order string pays no more, even with the order waiting again (as the control path can set it).
  server_->orders().update("900019", "", [](StandinOrder& o) { o.detail["status"] = "0"; });
  for (int time = 0; time < 2; ++time) {
    res = paid(good);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 409) << res->body;
    EXPECT_EQ(statusOf(*server_, "900019"), "0");
  }
}

// Signed orders for one trade posted at the stand-in's Alipay, each from a thread of its own.
class AlipayTradeTest : public PayNotifyEndpointsTest {
 protected:
  void SetUp() override {
    PayNotifyEndpointsTest::SetUp();
    merchant_ = AlipayMerchant::fromSettings();
    merchant_.notifyUrl = merchantServer_.url("/notify");
    merchantServer_.reply("/notify", 200, "text/plain", "success");
  }
  Order order(const std::string& amount = "2600.00") const {
    Order o = makeAlipayOrder(merchant_, {"SL2026900002", "大阪环球影城门票", "门票", amount});
    o.setAmount(amount);  // as written, whatever form it is in
    return o;
  }
  static std::string signedText(const std::string& orderString) {
    auto signature = AlipayOrderSigner::fromSettings().escapedSignature(orderString);
    EXPECT_TRUE(signature);
    return alipaySignedString(orderString, signature.value_or(""));
  }
  static std::string signedOrder(const Order& o) { return signedText(o.description()); }
  // The status and the stand-in's answer.
  std::pair<int, std::string> paid(const std::string& orderString) const {
    return postPaid(server_->port(), "/_standin/alipay/paid", formEncode({{"order", orderString}}));
  }

  AlipayMerchant merchant_;
  LoopbackServer merchantServer_;
};

// Alipay pays a trade once, however the order for it is worded: of twenty at once, one pays and one notification
// goes out; the rest are refused as paid already.
TEST_F(AlipayTradeTest, ATradePaysOnceWhateverTheOrdersWording) {
  std::vector<std::string> variants;
  const Order base = order();
  // The same pairs in another order.
  std::string reordered = base.description();
  const std::string tradeNo = R"(out_trade_no="SL2026900002"&)";
  reordered.erase(reordered.find(tradeNo), tradeNo.size());
  variants.push_back(signedText(tradeNo + reordered));
  variants.push_back(signedText(base.description() + R"(&extra="1")"));
  for (const char* amount : {"2600", "2600.0", "2600.00"}) variants.push_back(signedOrder(order(amount)));
  Order spaced = base;
  spaced.setProductName("大阪环球影城门票 ");
  variants.push_back(signedOrder(spaced));
  for (int minutes = 1; variants.size() < 20; ++minutes) {
    Order o = base;
    o.setItBPay(std::to_string(minutes) + "m");
    variants.push_back(signedOrder(o));
  }

  // The HTTP client library sets up the patterns it reads answers with on its first answer, behind a guard the thread
  // sanitizer cannot see into: one answer that pays nothing comes before the threads.
  EXPECT_EQ(paid("").first, 400);
  std::vector<std::pair<int, std::string>> answers(variants.size());
  std::vector<std::thread> posts;
  for (size_t i = 0; i < variants.size(); ++i) posts.emplace_back([&, i] { answers[i] = paid(variants[i]); });
  for (auto& t : posts) t.join();

  size_t paidOnce = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(variants[i]);
    if (answers[i].first == 200) {
      ++paidOnce;
      continue;
    }
    EXPECT_EQ(answers[i].first, 409);
    EXPECT_EQ(answers[i].second, "trade SL2026900002 was paid already");
  }
  EXPECT_EQ(paidOnce, 1u);
  EXPECT_EQ(merchantServer_.requestCount(), 1u);
  // Later still, in the words that paid or any other.
  for (const auto& text : {variants.front(), variants.back()}) EXPECT_EQ(paid(text).first, 409);
  EXPECT_EQ(merchantServer_.requestCount(), 1u);
}

// An amount Alipay cannot take is refused saying what is wrong with it, and nothing is paid or notified.
TEST_F(AlipayTradeTest, AnOrderAlipayCannotTakeIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::string orderString;
    std::string reason;
  };
  Order noTrade = order();
  noTrade.setTradeNO("");
  const Case kCases[] = {
      {"three decimals", signedOrder(order("0.010")),
       R"(total_fee "0.010" is not an amount in yuan with at most two decimals)"},
      {"a trailing space", signedOrder(order("2600 ")),
       R"(total_fee "2600 " is not an amount in yuan with at most two decimals)"},
      {"no digits after the point", signedOrder(order("5.")),
       R"(total_fee "5." is not an amount in yuan with at most two decimals)"},
      {"zero", signedOrder(order("0.00")), "total_fee 0.00 is not between 0.01 and 100000000.00 yuan"},
      {"over Alipay's most", signedOrder(order("100000000.01")),
       "total_fee 100000000.01 is not between 0.01 and 100000000.00 yuan"},
      {"no amount", signedOrder(order("")), "the order names no amount (total_fee)"},
      {"no trade number", signedOrder(noTrade), "the order names no trade number"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paid(c.orderString), std::make_pair(400, c.reason));
  }
  EXPECT_EQ(merchantServer_.requestCount(), 0u);
  // The most Alipay takes pays.
  EXPECT_EQ(paid(signedOrder(order("100000000.00"))).first, 200);
}

TEST_F(PayNotifyEndpointsTest, OnlyAPrepayIdWeChatPayIssuedCanBePaid) {
  auto res = client_->Post("/_standin/wxpay/paid", "prepay_id=wx0000", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

}  // namespace
}  // namespace selvaro
