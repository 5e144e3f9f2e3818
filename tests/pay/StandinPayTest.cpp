// Paying a sample order of the stand-in over loopback: the stand-in checks the session signatures of the payment
// data and the price confirmation, and the Alipay stand-in checks the order's signature.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <string>

#include "crypto/Digest.h"
#include "net/HttpTransport.h"
#include "pay/PayFixture.h"
#include "pay/SLPayCountCell.h"
#include "pay/SLPayGroupController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "standin/StandinServer.h"
#include "support/StandinInProcess.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

class PayOnStandin : public PayFixture {
 protected:
  PayOnStandin() : PayFixture(AppHarness::Transport::Curl) {}

  void SetUp() override {
    server = standin_in_process::start();
    ASSERT_TRUE(server);
    Settings::shared().set("user_api_base", server->baseUrl());
    Settings::shared().set("wechat_pay_api_base", server->baseUrl());
    Settings::shared().set("alipay_api_base", server->baseUrl());
    PayFixture::SetUp();
    standin_in_process::signInTraveller(*server);
  }
  // The app's connections close first, or the server would wait for them to time out.
  void TearDown() override {
    PayFixture::TearDown();
    HttpTransport::setShared(nullptr);
    if (server) server->stop();
  }

  std::unique_ptr<StandinServer> server;
};

TEST_F(PayOnStandin, CombinedSampleOrderIsPaidWithAlipay) {
  pay = ViewController::create<SLPayViewController>();
  pay->setId("900001", "组合订单");
  nav->pushViewController(pay, false);
  ASSERT_TRUE(app.runUntil([&] { return pay->tableView() != nullptr; }));
  ASSERT_NE(pay->payGroupVC(), nullptr);
  EXPECT_EQ(pay->payGroupVC()->dataArray().size(), 4u);
  auto total = rowAt<SLPayCountCell>(1, 0);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->priceLabel()->text(), "￥3000");

  ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
  ASSERT_TRUE(app.runUntil([&] { return alipay().log().count("payOrder") == 1; }));
  // Only an order whose signature verified is recorded.
  EXPECT_EQ(getString(alipay().lastOrder(), "out_trade_no"), "SL2026900001");
  EXPECT_EQ(getString(alipay().lastOrder(), "body"), "组合订单");

  alipay().answerPayment("9000");
  ASSERT_TRUE(app.runUntil([&] { return !events().empty(); }));
  app.advance(2.0);
  EXPECT_TRUE(onTrips());
}

TEST_F(PayOnStandin, AnotherAccountsOrderShowsNothingButTheBar) {
  open("900003", "结伴拼车");  // the sample carpool of another traveller
  // The server's refusal replaces the spinner with its message.
  auto spinning = [&] {
    for (const auto& h : app.huds())
      if (h.rfind("spinner:", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(app.runUntil([&] { return !spinning(); }, 5));
  EXPECT_EQ(app.huds().size(), 1u);
  EXPECT_EQ(pay->tableView(), nullptr);
  EXPECT_FALSE(inspector.hasText(SLPayViewController::kPayNowTitle));
}

// The combined sample order with WeChat Pay: "立即支付" confirms the price, asks the stand-in for a prepay id and
// hands the signed payment to WeChat, whose answer ends on the trips.
class WeChatPayOnStandin : public PayOnStandin {
 protected:
  void SetUp() override {
    PayOnStandin::SetUp();
    OutsideServices::shared().wechat()->registerApp(Settings::shared().get("wechat_app_id"));
    pay = ViewController::create<SLPayViewController>();
    pay->setId("900001", "组合订单");
    nav->pushViewController(pay, false);
    ASSERT_TRUE(app.runUntil([&] { return pay->tableView() != nullptr; }));
    ASSERT_TRUE(pay->tableView()->selectRow({0, 1}));
    ASSERT_EQ(pay->payType(), SLPayViewController::kWeChatPay);
  }

  void setMode(const std::string& mode) {
    httplib::Client control("127.0.0.1", server->port());
    auto res = control.Post("/_standin/wxpay", "mode=" + mode, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res && res->status == 200);
  }

  // "立即支付", then the price confirmation and the prepay request on their way.
  void payNow() {
    ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
    ASSERT_TRUE(
        app.runUntil([&] { return wechat().log().count("sendPayRequest") > 0 || !inspector.alerts().empty(); }));
  }
};

TEST_F(WeChatPayOnStandin, APrepaidOrderIsHandedToWeChatAndItsAnswerEndsThePayment) {
  struct Case {
    int errCode;
    const char* event;
  };
  for (const Case& c : {Case{-2, "支付取消"}, Case{0, "支付成功"}}) {
    SCOPED_TRACE(c.errCode);
    payNow();
    ASSERT_EQ(wechat().log().count("sendPayRequest"), 1u);
    const Value request = wechat().log().last("sendPayRequest")->args;
    EXPECT_EQ(request["verified"], true) << "the payment request's sign checks out with the merchant key";
    EXPECT_EQ(request["partnerId"], Settings::shared().get("wechat_pay_mch_id"));
    EXPECT_EQ(request["package"], "Sign=WXPay");
    EXPECT_EQ(wechat().pendingPrepayId(), getString(request, "prepayId"));
    EXPECT_TRUE(getString(request, "prepayId").starts_with("wx"));

    const size_t eventsBefore = events().size();
    wechat().answerPay(c.errCode);
    ASSERT_TRUE(app.runUntil([&] { return events().size() > eventsBefore; }));
    EXPECT_EQ(events().back().args["eventId"], c.event);
    if (c.errCode == -2) {
      // Staying lets the traveller pay again: a new prepay id for the same order.
      ASSERT_TRUE(inspector.pressAlertButton("留在该页"));
      wechat().log().clear();
      continue;
    }
    app.advance(2.0);
    EXPECT_TRUE(onTrips());
  }
}

TEST_F(WeChatPayOnStandin, AFailedPrepayShowsTheFailureTextAndHandsNothingToWeChat) {
  for (const char* mode : {"fail", "wrong-sign", "result-fail"}) {
    SCOPED_TRACE(mode);
    setMode(mode);
    payNow();
    auto alerts = inspector.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示信息");
    EXPECT_EQ(alerts[0]->message(), "该订单重复支付或支付信息错误,\n请重新下单或刷新后支付");
    EXPECT_EQ(wechat().log().count("sendPayRequest"), 0u);
    ASSERT_TRUE(inspector.pressAlertButton("OK"));
    app.runUntilIdle();
  }
}

TEST_F(WeChatPayOnStandin, APrepayReplyTrickledPastFiveSecondsIsAFailedPrepay) {
  // A correctly signed prepay reply, sent a byte at a time over eight seconds: no byte is ever late, the whole is.
  std::map<std::string, std::string> fields = {{"return_code", "SUCCESS"},
                                               {"result_code", "SUCCESS"},
                                               {"trade_type", "APP"},
                                               {"prepay_id", "wx201410272009395522657a690389"}};
  std::string signText;
  for (const auto& [name, value] : fields) signText += name + "=" + value + "&";
  fields["sign"] = md5HexUpper(signText + "key=" + Settings::shared().get("wechat_pay_api_key"));
  std::string xml = "<xml>";
  for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">";
  xml += "</xml>";
  RawSocketServer merchantApi(RawSocketServer::Script()
                                  .readRequest()
                                  .write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                         std::to_string(xml.size()) + "\r\n\r\n")
                                  .trickle(xml, 8.0 / static_cast<double>(xml.size())));
  Settings::shared().set("wechat_pay_api_base", "http://127.0.0.1:" + std::to_string(merchantApi.port()));

  const auto start = std::chrono::steady_clock::now();
  payNow();
  const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(merchantApi.received().find("POST /pay/unifiedorder"), std::string::npos);
  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示信息");
  EXPECT_EQ(alerts[0]->message(), "该订单重复支付或支付信息错误,\n请重新下单或刷新后支付");
  EXPECT_EQ(wechat().log().count("sendPayRequest"), 0u);
  EXPECT_LT(held, 6.0) << "the price confirmation and the prepay request together";
}

}  // namespace
}  // namespace selvaro
