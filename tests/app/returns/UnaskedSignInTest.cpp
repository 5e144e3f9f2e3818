// Sign-in answers that nobody asked for, through the real chooser: an outside app's answer signs in only while
// the chooser waits for that kind of sign-in, only with the state the request carried, and only once.

#include <functional>

#include "ReturnsFixture.h"
#include "app/ui/login/SLLoginViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"

namespace selvaro {
namespace {

constexpr const char* kExchange = "/sns/oauth2/access_token";
constexpr const char* kAuth = "/user/auth";
constexpr const char* kWeiboUid = "5820194733";

class UnaskedSignIn : public ReturningApp {
 public:
  UnaskedSignIn() {
    launch();
    Settings::shared().set("wechat_oauth_base", "https://oauth.test");
    Settings::shared().set("user_api_base", "http://api.test");
  }
  // The full chooser presented over the launched app, as a presenter opens the login flow.
  void openChooser() {
    auto chooser = ViewController::create<SLLoginViewController>();
    auto flow = ViewController::create<NavigationController>(chooser);
    flow->setNavigationBarHidden(true);
    ASSERT_TRUE(delegate->window()->rootViewController()->presentViewController(flow, true));
    app.runUntilIdle();
  }
  void tap(const std::string& text) {
    ASSERT_TRUE(inspector.tap(text)) << text;
    app.runUntilIdle();
  }
  void open(const std::string& url) {
    Application::shared().openURL(url, "com.example.outside");
    app.runUntilIdle();
  }
  size_t sent(const std::string& path) {
    size_t n = 0;
    for (const auto& r : app.fake().requests()) n += r.url.find(path) != std::string::npos;
    return n;
  }

  Inspector inspector;
};

TEST(UnaskedSignInTest, OnlyTheAwaitedAnswerSignsInAndOnlyOnce) {
  struct Case {
    const char* name;
    std::function<void(UnaskedSignIn&)> steps;
    size_t exchanges;  // WeChat code exchanges sent
    size_t auths;      // "/user/auth" sign-ins sent
  };
  const Case kCases[] = {
      {"weibo answer on the start screen",
       [](UnaskedSignIn& s) { s.open(std::string("selvaro-weibo://response/?statusCode=0&uid=") + kWeiboUid); }, 0, 0},
      {"weibo answer naming a request the library never sent",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微博登录");
         s.open(std::string("selvaro-weibo://response/?requestId=99&statusCode=0&uid=") + kWeiboUid);
       },
       0, 0},
      {"weibo answer after the chooser closed",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微博登录");
         s.tap("关闭");
         s.weibo().answerAuth(kWeiboUid);
         s.app.runUntilIdle();
       },
       0, 0},
      {"weibo answer after the registration closed the flow",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微博登录");
         s.tap("注册账号");
         s.tap("返回");
         s.app.advance(1);
         s.weibo().answerAuth(kWeiboUid);
         s.app.runUntilIdle();
       },
       0, 0},
      {"weibo answer while waiting, then replayed",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微博登录");
         std::string url = s.weibo().answerAuth(kWeiboUid);
         s.app.runUntilIdle();
         s.open(url);
       },
       0, 1},
      {"wechat answer after the chooser closed",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微信登录");
         s.tap("关闭");
         s.wechat().answerAuth("code-1");
         s.app.runUntilIdle();
       },
       0, 0},
      {"wechat answer with a state the request did not carry",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微信登录");
         s.wechat().answerAuth("code-1", std::string("VX_SH"));
         s.app.runUntilIdle();
       },
       0, 0},
      {"wechat answer without a state",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微信登录");
         s.open("selvaro-wechat://oauth/?errCode=0&code=code-1");
       },
       0, 0},
      {"wechat answer while waiting, then replayed",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微信登录");
         std::string url = s.wechat().answerAuth("code-1");
         s.app.runUntilIdle();
         s.open(url);
       },
       1, 0},
      {"wechat refusal ends the wait",
       [](UnaskedSignIn& s) {
         s.openChooser();
         s.tap("微信登录");
         s.wechat().answerAuthError(WeChatResponse::kUserCancel);
         s.app.runUntilIdle();
         s.wechat().answerAuth("code-1");
         s.app.runUntilIdle();
       },
       0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UnaskedSignIn s;
    c.steps(s);
    EXPECT_EQ(s.sent(kExchange), c.exchanges);
    EXPECT_EQ(s.sent(kAuth), c.auths);
  }
}

}  // namespace
}  // namespace selvaro
