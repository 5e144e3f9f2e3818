// Paying a sample order of the stand-in over loopback: the stand-in checks the session signatures of the payment
// data and the price confirmation, and the Alipay stand-in checks the order's signature.

#include <gtest/gtest.h>
#include <httplib.h>

#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "standin/StandinServer.h"
#include "trips/pay/PayFixture.h"
#include "trips/pay/SLPayCountCell.h"
#include "trips/pay/SLPayGroupController.h"

namespace selvaro {
namespace {

class PayOnStandin : public PayFixture {
 protected:
  PayOnStandin() : PayFixture(AppHarness::Transport::Curl) {}

  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.quiet = true;
    options.log = [](const std::string&) {};
    server = std::make_unique<StandinServer>(std::move(*data), options);
    ASSERT_TRUE(server->start(0));
    Settings::shared().set("user_api_base", server->baseUrl());
    Settings::shared().set("wechat_pay_api_base", server->baseUrl());
    PayFixture::SetUp();
    auto account = server->state().findAccount("traveller");
    ASSERT_TRUE(account);
    auto session = server->state().openSession(*account, "test");
    SessionRecord::writeLogin(Value{{"username", session.username}, {"token", session.token}, {"nonce", session.nonce}},
                              false);
  }
  // The app's connections close first, or the server would wait for them to time out.
  void TearDown() override {
    PayFixture::TearDown();
    HttpTransport::setShared(nullptr);
    server->stop();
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

    wechat().answerPay(c.errCode);
    app.runUntilIdle();
    ASSERT_FALSE(events().empty());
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

}  // namespace
}  // namespace selvaro
