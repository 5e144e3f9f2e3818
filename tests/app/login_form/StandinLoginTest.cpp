// The form screens against the stand-in over loopback, which checks every signature as the real server does.

#include "LoginFormFixture.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "standin/StandinServer.h"

namespace selvaro::testing {
namespace {

class OnTheStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.quiet = true;
    options.log = [](const std::string&) {};
    server = std::make_unique<StandinServer>(std::move(*data), options);
    ASSERT_TRUE(server->start(0));
  }
  void TearDown() override { server->stop(); }
  // After the harness has loaded the default settings.
  void pointAtStandin() { Settings::shared().set("user_api_base", server->baseUrl()); }

  std::unique_ptr<StandinServer> server;
};

TEST_F(OnTheStandin, SmsCodeSignsInWithTheCodeTheServerIssued) {
  const std::string mobile = "13800000000";
  LoginFlow<SLLoginByPhoneViewController> f(SLThirdSDKModel::kMobileLogin, AppHarness::Transport::Curl);
  pointAtStandin();
  NotificationRecorder heard({SLLoginByPhoneViewController::kLoginSucceed});

  ASSERT_TRUE(f.ui.type("请输入手机号", mobile));
  ASSERT_TRUE(f.ui.tap("立即获取"));
  ASSERT_TRUE(f.app.runUntil([&] { return server->state().currentCode(mobile).has_value() && f.app.huds().empty(); }));
  std::string code = *server->state().currentCode(mobile);
  EXPECT_TRUE(f.ui.hasText("60秒后重新发送"));

  ASSERT_TRUE(f.ui.type("请输入验证码", code));
  ASSERT_TRUE(f.ui.tap("登录"));
  ASSERT_TRUE(f.app.runUntil([&] { return !f.flowShown(); }));
  EXPECT_EQ(SessionRecord::username(), "traveller");
  EXPECT_TRUE(SessionRecord::signedIn());
  EXPECT_FALSE(SessionRecord::token().empty());
  EXPECT_EQ(heard.count(SLLoginByPhoneViewController::kLoginSucceed), 1u);
  auto sessions = server->state().sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].username, "traveller");
  EXPECT_EQ(sessions[0].nonce, SessionRecord::nonce());
}

TEST_F(OnTheStandin, RegistrationOpensAnAccountAndSignsIn) {
  LoginFlow<SLResgisterViewController> f(SLThirdSDKModel::kAccountLogin, AppHarness::Transport::Curl);
  pointAtStandin();
  f.ui.type("请输入手机号", "13700000009");
  f.ui.type("请输入密码", "new-pass");
  f.ui.type("请确认密码", "new-pass");
  ASSERT_TRUE(f.ui.tap("注册"));
  ASSERT_TRUE(f.app.runUntil([&] { return SessionRecord::signedIn(); }));
  EXPECT_EQ(SessionRecord::username(), "13700000009");
  EXPECT_TRUE(server->state().findAccount("13700000009").has_value());
}

}  // namespace
}  // namespace selvaro::testing
