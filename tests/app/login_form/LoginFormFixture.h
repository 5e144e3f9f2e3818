#pragma once
// A login flow as the choosers present it: a root screen presenting a navigation stack whose first screen stands
// in for the chooser, with the form screen (or the registration) pushed on top, on the harness's manual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/session/SLThirdSDKModel.h"
#include "crypto/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "sdk/push/SimulatedPushClient.h"
#include "support/AppHarness.h"

namespace selvaro::testing {

// The signature the server expects for an array: the texts sorted (all ASCII here, so byte order is the
// platform's order), joined, MD5 in lower-case hex.
inline std::string expectedSignature(std::vector<std::string> array) {
  std::sort(array.begin(), array.end());
  std::string joined;
  for (auto& s : array) joined += s;
  return md5Hex(joined);
}

inline std::string salt() { return Settings::shared().get("signing_salt"); }

inline std::map<std::string, std::string> fieldsOf(const FormFields& form) { return {form.begin(), form.end()}; }

// The path of a request to the user API.
inline std::string pathOf(const HttpRequest& request) {
  const std::string base = Settings::shared().userApiBase();
  return request.url.rfind(base, 0) == 0 ? request.url.substr(base.size()) : request.url;
}

inline void setRegistrationId(const std::string& id) {
  OutsideServices::shared().simulatedPush()->setRegistrationId(id);
}

template <class Screen>
class LoginFlow {
 public:
  explicit LoginFlow(int sdkType = SLThirdSDKModel::kMobileLogin,
                     AppHarness::Transport transport = AppHarness::Transport::Fake)
      : app(transport), transport_(transport) {
    root = ViewController::create<ViewController>();
    app.window()->setRootViewController(root);
    app.window()->makeKeyAndVisible();
    SLThirdSDKModel::sharedInstance().sdkType = sdkType;
    chooser = ViewController::create<ViewController>();
    chooser->setTitle("chooser");
    flow = ViewController::create<NavigationController>(chooser);
    flow->setNavigationBarHidden(true);
    root->presentViewController(flow, false);
    screen = ViewController::create<Screen>();
    flow->pushViewController(screen, false);
    app.runUntilIdle();
  }

  // A request never answered would keep its service alive: each one fails as the test ends.
  ~LoginFlow() {
    if (transport_ != AppHarness::Transport::Fake) return;
    while (app.fake().pendingCount() > 0) app.fake().fail("the test is over");
    app.runUntilIdle();
  }

  bool flowShown() { return !app.window()->presentedViewControllers().empty(); }

  AppHarness app;
  AppHarness::Transport transport_;
  Inspector ui;
  std::shared_ptr<ViewController> root;
  std::shared_ptr<ViewController> chooser;
  std::shared_ptr<NavigationController> flow;
  std::shared_ptr<Screen> screen;
};

}  // namespace selvaro::testing
