#pragma once
// The application launched by the platform with the real delegate, over the fake transport and the simulated
// outside services; the version request it sends at launch is answered by each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "sdk/OutsideServices.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/push/SimulatedPushClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"
#include "support/AppHarness.h"

namespace selvaro {

// One launched application; a table test makes one per case.
class LaunchedApp {
 public:
  // Launches and lets the global queue hand the version request to the transport.
  bool launch(const Value& options = Value::object()) {
    delegate = std::make_shared<AppDelegate>();
    bool handled = Application::shared().launch(delegate, options);
    app.runUntilIdle();
    return handled;
  }
  // Answers the version request sent at launch.
  void answerVersion(const Value& reply) { answerVersion(200, reply.dump()); }
  void answerVersion(long status, const std::string& body) {
    app.fake().respondJson(status, "application/json", body);
    app.runUntilIdle();
  }
  static Value versionReply(const Value& needUpdate, const Value& isForced, const std::string& contents) {
    return {{"err_code", 0},
            {"err_msg", ""},
            {"body", {{"needUpdate", needUpdate}, {"model", {{"contents", contents}, {"isForced", isForced}}}}}};
  }
  OutsideServices& services() { return OutsideServices::shared(); }

  AppHarness app;
  std::shared_ptr<AppDelegate> delegate;
  Inspector inspector;
};

class LaunchTest : public ::testing::Test, public LaunchedApp {};

}  // namespace selvaro
