// Paying a sample order of the stand-in over loopback: the stand-in checks the session signatures of the payment
// data and the price confirmation, and the Alipay stand-in checks the order's signature.

#include <gtest/gtest.h>

#include "net/HttpTransport.h"
#include "platform/foundation/Settings.h"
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

}  // namespace
}  // namespace selvaro
