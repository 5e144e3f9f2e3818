#pragma once
// The pay screen pushed over the start screen, as a booking form or the trips push it, signed in, over the fake
// transport; the outside apps return through the application delegate's URL handling as in the running program.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLMainViewController.h"
#include "net/HttpBodies.h"
#include "pay/SLPayViewController.h"
#include "pay/wxpay/WeChatPrepayHandler.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "support/AppHarness.h"
#include "support/FakeRequests.h"
#include "support/StartScreen.h"
#include "trips/list/SLCheckTravelMainViewController.h"

namespace selvaro {

class PayFixture : public ::testing::Test {
 protected:
  explicit PayFixture(AppHarness::Transport transport = AppHarness::Transport::Fake)
      : app(transport), fake_(transport == AppHarness::Transport::Fake) {}

  void SetUp() override {
    start_screen::signInTraveller();
    delegate = std::make_shared<AppDelegate>();
    std::weak_ptr<AppDelegate> weak = delegate;
    OutsideServices::shared().setReturnHandler([weak](const std::string& url) {
      if (auto d = weak.lock()) d->openURL(url, "");
    });
    main = ViewController::create<SLMainViewController>();
    nav = start_screen::showInNav(app, main);
  }

  void TearDown() override {
    WeChatPrepayHandler::setFactory(nullptr);
    if (fake_) fake_requests::failPending(app);
    app.runUntilIdle();
  }

  // Public, so that a table of cases can drive the fixture from its lambdas.
 public:
  // Opened as its callers open it: setId before the push.
  void open(const std::string& id, const std::string& type) {
    pay = ViewController::create<SLPayViewController>();
    pay->setId(id, type);
    nav->pushViewController(pay, false);
    app.runUntilIdle();
  }
  // Opened and given its payment data.
  void openWith(const std::string& type, const Value& data, const std::string& id = "42") {
    open(id, type);
    answer("/order/payment", data);
  }

  std::vector<size_t> requestsTo(const std::string& path) { return fake_requests::requestsTo(app, path); }
  std::map<std::string, std::string> formOf(size_t index) { return fake_requests::formOf(app, index); }
  void answer(const std::string& path, const Value& data) { fake_requests::answer(app, path, data); }
  // The body as it is, as a provider's server answers.
  void reply(const std::string& path, const Value& body) { fake_requests::reply(app, path, body); }

  // "立即支付" and the price confirmation's reply.
  void payNowAndConfirm(const Value& confirmation) {
    ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
    app.runUntilIdle();
    answer("/order/pay", confirmation);
  }

  // The row brought into view first, since only rows in view have cells.
  template <class T>
  std::shared_ptr<T> rowAt(int section, int row) {
    auto table = pay->tableView();
    if (!table) return nullptr;
    table->scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<T>(table->cellForRowAtIndexPath({section, row}));
  }

  SimulatedAlipayClient& alipay() { return *OutsideServices::shared().simulatedAlipay(); }
  SimulatedWeChatClient& wechat() { return *OutsideServices::shared().simulatedWeChat(); }
  std::vector<CallRecord> events() {
    std::vector<CallRecord> out;
    for (auto& r : OutsideServices::shared().simulatedAnalytics()->log().all())
      if (r.name == "event") out.push_back(r);
    return out;
  }
  // Back on the start screen, which went on to a new trip list.
  bool onTrips() const {
    const auto& stack = nav->viewControllers();
    return stack.size() == 2 && std::dynamic_pointer_cast<SLCheckTravelMainViewController>(stack.back()) != nullptr;
  }
  bool hasToast(const std::string& text) const {
    for (const auto& h : app.huds())
      if (h == "toast:" + text) return true;
    return false;
  }

  // A chartered-car order as "/order/payment" sends it.
  static Value charterData() {
    return Value{{"id", "42"},          {"ordid", "SL0501"},  {"price", "199.5"},        {"prfprice", "20"},
                 {"confirm", "0"},      {"type", "包车畅游"}, {"title", "京都一日包车"}, {"date", "2026-05-01"},
                 {"address", "京都站"}, {"person", "2人"},    {"uname", "张三"},         {"umobile", "13800000000"},
                 {"uweixin", ""}};
  }
  static Value confirmation() { return Value{{"fee", "179.5"}, {"ordid", "SL0501"}, {"title", "京都一日包车"}}; }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLPayViewController> pay;

 private:
  bool fake_;
};

}  // namespace selvaro
