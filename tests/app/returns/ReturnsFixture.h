#pragma once
// The launched application with the road back from the outside apps installed as the shell installs it, so a
// simulated app's answer reaches the delegate through the platform just as in the running program.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/models/SLLoginObj.h"
#include "app/session/OutsideSignIn.h"
#include "app/session/SLThirdSDKModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/push/SimulatedPushClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"
#include "support/AppHarness.h"

namespace selvaro {

class ReturningApp {
 public:
  explicit ReturningApp(AppHarness::Transport transport = AppHarness::Transport::Fake)
      : app(transport), fake_(transport == AppHarness::Transport::Fake) {}
  // A service is held by its own request until the reply: whatever still waits fails, so nothing outlives the test.
  ~ReturningApp() {
    if (!fake_) return;
    for (size_t n = app.fake().pendingCount(); n > 0; --n) app.fake().fail("the test is over");
    app.runUntilIdle();
  }

  // The handler goes in before launch: launching must leave it in place.
  void launch() {
    OutsideServices::shared().setReturnHandler([](const std::string& url) { Application::shared().openURL(url, ""); });
    delegate = std::make_shared<AppDelegate>();
    Application::shared().launch(delegate);
    app.runUntilIdle();
    logins = NotificationCenter::defaultCenter().addObserver(
        AppDelegate::kLoginInAppDelegate, [this](const Notification& n) {
          if (auto* obj = n.objectAs<std::shared_ptr<SLLoginObj>>()) lastLogin = *obj;
        });
  }

  static void setFlow(int sdkType) { SLThirdSDKModel::sharedInstance().sdkType = sdkType; }
  // A pay screen handed a payment over in this flow and waits for its result (as long as `waiter` lives), or none
  // does.
  void awaitPayment(int sdkType, bool awaited = true) {
    setFlow(sdkType);
    waiter = std::make_shared<int>(0);
    SLThirdSDKModel::sharedInstance().paymentAwaitedBy = awaited ? waiter : std::weak_ptr<const void>();
  }
  // What a sign-in button of the chooser does: the flow code, the wait for the answer (as long as `waiter` lives)
  // and the request handed to the outside library, whose answer then echoes it.
  void startSignIn(int flow) {
    setFlow(flow);
    waiter = std::make_shared<int>(0);
    std::string state = flow == SLThirdSDKModel::kWeChatLogin ? OutsideSignIn::newState() : "";
    OutsideSignIn::await(flow, waiter, state);
    if (flow == SLThirdSDKModel::kWeChatLogin) wechat().sendAuthRequest({"snsapi_userinfo", state, "wx-app"});
    if (flow == SLThirdSDKModel::kWeiboLogin) weibo().sendAuthRequest("https://example.invalid/redirect", "all");
  }
  SimulatedWeChatClient& wechat() { return *OutsideServices::shared().simulatedWeChat(); }
  SimulatedWeiboClient& weibo() { return *OutsideServices::shared().simulatedWeibo(); }
  SimulatedQqClient& qq() { return *OutsideServices::shared().simulatedQq(); }
  SimulatedAlipayClient& alipay() { return *OutsideServices::shared().simulatedAlipay(); }
  SimulatedPushClient& push() { return *OutsideServices::shared().simulatedPush(); }

  // The first request whose URL contains part (the launch's own requests may come before it).
  std::optional<size_t> findRequest(const std::string& part) {
    auto all = app.fake().requests();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].url.find(part) != std::string::npos) return i;
    return std::nullopt;
  }
  void answer(size_t index, const std::string& json) {
    app.fake().respond(index, HttpResponse{200, "application/json", json, ""});
    app.runUntilIdle();
  }

  AppHarness app;
  std::shared_ptr<AppDelegate> delegate;
  ObserverToken logins;
  std::shared_ptr<SLLoginObj> lastLogin;
  std::shared_ptr<int> waiter;

 private:
  bool fake_;
};

}  // namespace selvaro
