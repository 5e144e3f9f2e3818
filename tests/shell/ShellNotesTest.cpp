// What the shell writes beside its drawing of the app: the prompts that flashed by during a command, the app
// icon's badge while the app is in the background, and the outside app or server the app waits for.

#include <gmock/gmock.h>

#include <functional>

#include "ShellTestSupport.h"
#include "app/session/OutsideSignIn.h"
#include "app/session/SLThirdSDKModel.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PromptLog.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ShellNotesTest : public ShellTest {
 protected:
  void SetUp() override {
    PromptLog::reset();
    ShellTest::SetUp();
  }
  // A toast on the key window from `from` to `until` seconds from now.
  static void toastBetween(const std::string& text, double from, double until) {
    RunLoop::main().postAfter(from, [text, until, from] {
      auto hud = ProgressHud::showOn(*Application::shared().keyWindow(), ProgressHud::Mode::Text, true);
      hud->setLabelText(text);
      hud->hideAfter(until - from);
    });
  }
};

TEST_F(ShellNotesTest, PromptsThatCameAndWentAreWrittenBeforeTheDrawingOnce) {
  toastBetween("取消中...", 0.1, 0.2);
  toastBetween("取消成功！", 0.3, 0.4);
  toastBetween("已保存", 0.5, 1.5);  // still shown at the first drawing
  toastBetween("定位完成", 2.2, 2.4);
  std::string out = transcript("wait 1\nwait 1\nwait 1\n");
  EXPECT_TRUE(inOrder(
      out, {"> wait 1\n(shown and gone) 取消中...\n(shown and gone) 取消成功！\n== 首页 ==\n", "(toast) 已保存\n",
            "> wait 1\n== 首页 ==\n", "> wait 1\n(shown and gone) 定位完成\n(screen unchanged)\n"}));
  EXPECT_THAT(out, Not(HasSubstr("(shown and gone) 已保存")));
}

TEST_F(ShellNotesTest, TheBadgeShowsWhileTheAppIsInTheBackground) {
  Application::shared().setApplicationIconBadgeNumber(3);
  std::string out = transcript("background\nforeground\n");
  EXPECT_TRUE(inOrder(out, {"> background\nthe app is in the background\n== home screen ==\n(app icon badge 3)\n",
                            "> foreground\nthe app is in the foreground\n== 首页 ==\n"}));
  EXPECT_THAT(out.substr(out.find("> foreground")), Not(HasSubstr("badge")));

  Application::shared().setApplicationIconBadgeNumber(0);
  EXPECT_THAT(transcript("background\nforeground\n"), Not(HasSubstr("badge")));
}

// Each outside app: what makes the app wait for it (the request handed to the outside app, and the app's flow waiting
// for its answer), the line the screen then shows, and no line once the app no longer takes that answer, though the
// outside app still holds the request.
TEST_F(ShellNotesTest, TheScreenSaysWhatTheAppWaitsFor) {
  auto& services = OutsideServices::shared();
  auto& flow = SLThirdSDKModel::sharedInstance();
  auto waiter = std::make_shared<int>(0);
  auto signIn = [&](int code) {
    flow.sdkType = code;
    OutsideSignIn::await(code, waiter, "state-1");
  };
  auto pay = [&](int code) {
    flow.sdkType = code;
    flow.paymentAwaitedBy = waiter;
  };
  struct Case {
    const char* what;
    std::function<void()> ask;
    std::string waiting;
  };
  const Case kCases[] = {
      {"wechat sign-in",
       [&] {
         services.simulatedWeChat()->registerApp("wx-app");
         services.simulatedWeChat()->sendAuthRequest({"snsapi_userinfo", "state-1", "wx-app"});
         signIn(SLThirdSDKModel::kWeChatLogin);
       },
       "(waiting for WeChat sign-in: answer wechat auth <code>, or wechat authfail <errCode>)"},
      {"qq sign-in",
       [&] {
         services.simulatedQq()->authorize("qq-app", {"get_user_info"}, false, {});
         signIn(SLThirdSDKModel::kQQLogin);
       },
       "(waiting for QQ sign-in: answer qq login <openid>, or qq fail [cancel])"},
      {"weibo sign-in",
       [&] {
         services.simulatedWeibo()->registerApp("wb-key");
         services.simulatedWeibo()->sendAuthRequest("https://api.weibo.com/oauth2/default.html", "all");
         signIn(SLThirdSDKModel::kWeiboLogin);
       },
       "(waiting for Weibo sign-in: answer weibo auth <uid>, or weibo fail <statusCode>)"},
      {"alipay",
       [&] {
         Order order = makeAlipayOrder(AlipayMerchant::fromSettings(), {"T77", "接机", "接送机", "99.9"});
         services.alipay()->payOrder(AlipayOrderSigner::fromSettings().signedOrderString(order).value_or(""),
                                     "alisdkdemo0", [](const Value&) {});
         pay(SLThirdSDKModel::kAlipay);
       },
       "(waiting for Alipay: answer alipay <resultStatus> (9000 paid, 6001 cancelled))"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    OutsideServices::reset();
    SLThirdSDKModel::resetForTesting();
    waiter = std::make_shared<int>(0);
    c.ask();
    EXPECT_THAT(transcript("show\n"), HasSubstr(c.waiting + "\n"));
    waiter.reset();  // the screen that waited is gone
    EXPECT_THAT(transcript("show\n"), Not(HasSubstr("(waiting for")));
  }
}

// A screen that hears the chat's messages, as the trip list does for its badges.
class ChatListScreen : public ViewController, public ImReceiveMessageDelegate {
 public:
  ChatListScreen() { setTitle("聊天列表"); }
  void onReceived(const ImMessage&, int) override {}
};

// The chat server's connect waits in the background: its line comes once when it begins, on whatever screen, then
// again only on the screens that show the chat, until it is answered; the next connect is told again.
TEST_F(ShellNotesTest, TheChatServerWaitIsToldWhenItBeginsAndOnTheChatScreens) {
  auto im = OutsideServices::shared().simulatedIm();
  im->init("im-key");
  auto connect = [&] {
    im->connectWithToken(
        "t", [](const std::string&) {}, [](int) {}, [] {});
  };
  const std::string kLine = "(waiting for the chat server: answer im connect ok|error|badtoken)\n";
  connect();
  std::string out = transcript("show\ntap 下一步\n");
  EXPECT_TRUE(inOrder(out, {"== 首页 ==\n", kLine, "> show\n== 首页 ==\n", "> tap 下一步\n== 详情 ==\n"}));
  EXPECT_THAT(out.substr(out.find("> show")), Not(HasSubstr("(waiting for")));

  auto screen = std::make_shared<ChatListScreen>();
  im->setReceiveMessageDelegate(std::weak_ptr<ImReceiveMessageDelegate>(screen));
  auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_NE(nav, nullptr);
  nav->pushViewController(screen, false);
  RunLoop::main().runUntilIdle();
  out = transcript("show\nback\nanswer im connect ok\n");
  EXPECT_TRUE(inOrder(out, {"> show\n== 聊天列表 ==\n", kLine, "> back\n"}));
  EXPECT_THAT(out.substr(out.find("> back")), Not(HasSubstr("(waiting for")));

  connect();
  out = transcript("show\n");
  EXPECT_TRUE(inOrder(out, {"== 详情 ==\n", kLine, "> show\n== 详情 ==\n"}));
  EXPECT_THAT(out.substr(out.find("> show")), Not(HasSubstr("(waiting for")));
}

// Another app an address brought up came and went like a prompt: written before the drawing, once, and the screen
// it came over is not drawn again for it.
TEST_F(ShellNotesTest, AnAddressOpenedIsWrittenBeforeTheDrawingAndOnlyOnce) {
  toastBetween("正在跳转", 0.1, 0.2);
  RunLoop::main().postAfter(0.3, [] { UrlOpener::shared().openURL("https://store.test/app/1"); });
  std::string out = transcript("wait 1\nwait 1\ntap 下一步\n");
  EXPECT_TRUE(inOrder(out, {"> wait 1\n(shown and gone) 正在跳转\n(opened) https://store.test/app/1\n(screen unchanged)\n",
                            "> wait 1\n(screen unchanged)\n", "> tap 下一步\n== 详情 ==\n"}));
  EXPECT_EQ(out.find("(opened)"), out.rfind("(opened)")) << out;

  UrlOpener::shared().openURL("https://a.test/x\nselvaro> tap 1");
  EXPECT_THAT(transcript("wait 1\n"), HasSubstr("(opened) https://a.test/x\\x0aselvaro> tap 1\n"));
}

// The same prompt come and gone several times in a row is written once with its count; apart, each time.
TEST_F(ShellNotesTest, IdenticalFlashesInARowAreWrittenOnceWithTheirCount) {
  toastBetween("加载中...", 0.1, 0.2);
  toastBetween("加载中...", 0.25, 0.3);
  toastBetween("加载中...", 0.35, 0.4);
  toastBetween("计算价格", 0.5, 0.6);
  toastBetween("加载中...", 0.7, 0.8);
  EXPECT_THAT(transcript("wait 1\n"), HasSubstr("> wait 1\n(shown and gone) 加载中... (x3)\n(shown and gone) 计算价格\n"
                                                "(shown and gone) 加载中...\n(screen unchanged)\n"));
}

// Nothing of an app in the background is in sight: what it shows meanwhile is drawn when it comes back, if it is
// still there.
TEST_F(ShellNotesTest, WhatTheBackgroundHidesIsNotWrittenOverTheHomeScreen) {
  toastBetween("登录中...", 0.3, 0.6);
  toastBetween("登录成功", 0.8, 5);
  std::string out = transcript("background\nwait 1\nforeground\n");
  EXPECT_TRUE(inOrder(out, {"> wait 1\n(screen unchanged)\n", "> foreground\nthe app is in the foreground\n== 首页 ==\n",
                            "(toast) 登录成功\n"}));
  EXPECT_THAT(out, Not(HasSubstr("(shown and gone)")));
}

}  // namespace
}  // namespace selvaro::testing
