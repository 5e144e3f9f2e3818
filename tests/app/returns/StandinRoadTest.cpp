// The WeChat sign-in as a person goes through it, against the stand-in over loopback: the WeChat app answers,
// the code is exchanged for the union id, "/user/auth" is signed and checked, and the session is stored.

#include "ReturnsFixture.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/Settings.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

class StandinRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.quiet = true;
    options.log = [](const std::string&) {};
    server = std::make_unique<StandinServer>(std::move(*data), options);
    ASSERT_TRUE(server->start(0));
    for (const char* key : {"user_api_base", "wechat_oauth_base", "ops_api_base"})
      Settings::shared().set(key, server->baseUrl());
    a.launch();
    a.startSignIn(SLThirdSDKModel::kWeChatLogin);
  }
  // The app goes first: its transport closes the kept-alive connections the server would otherwise wait out.
  std::unique_ptr<StandinServer> server;
  ReturningApp a{AppHarness::Transport::Curl};
};

TEST_F(StandinRoad, BoundWeChatAccountSignsIn) {
  NotificationRecorder heard({AppDelegate::kLoginInAppDelegate, AppDelegate::kLoginPhoneOccur});
  a.wechat().answerAuth("sample-wechat-code");
  ASSERT_TRUE(a.app.runUntil([&] { return !heard.entries().empty(); }));
  ASSERT_EQ(heard.entries().size(), 1u);
  EXPECT_EQ(heard.entries()[0].name, AppDelegate::kLoginInAppDelegate);
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "oU2f8sample0traveller0unionid");
  EXPECT_EQ(SessionRecord::username(), "traveller");
  EXPECT_TRUE(SessionRecord::signedIn());
  EXPECT_FALSE(SessionRecord::token().empty());
}

TEST_F(StandinRoad, NewWeChatAccountIsAskedForAMobileNumber) {
  NotificationRecorder heard({AppDelegate::kLoginInAppDelegate, AppDelegate::kLoginPhoneOccur});
  a.wechat().answerAuth("a-code-nobody-used");
  ASSERT_TRUE(a.app.runUntil([&] { return !heard.entries().empty(); }));
  ASSERT_EQ(heard.entries().size(), 1u);
  EXPECT_EQ(heard.entries()[0].name, AppDelegate::kLoginPhoneOccur);
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().authkey.empty());
  EXPECT_FALSE(SessionRecord::signedIn());
}

}  // namespace
}  // namespace selvaro
