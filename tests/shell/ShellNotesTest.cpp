// What the shell writes beside its drawing of the app: the prompts that flashed by during a command, the app
// icon's badge while the app is in the background, and the outside app the app waits for, whose `answer` says
// whether anything waited for it.

#include <gmock/gmock.h>

#include <functional>

#include "ShellTestSupport.h"
#include "pay/alipay/AlipayOrderSigner.h"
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

// Each outside app: what makes the app wait for it, the line the screen then shows, and the answer, which tells
// the outcome while the app waits and says that nothing waited afterwards.
TEST_F(ShellNotesTest, TheScreenSaysWhatWaitsAndAnAnswerSaysWhetherAnythingWaited) {
  auto& services = OutsideServices::shared();
  struct Case {
    const char* what;
    std::function<void()> ask;
    std::string waiting;
    std::string answer;
    std::string answered;
    std::string unasked;
  };
  const Case kCases[] = {
      {"wechat sign-in",
       [&] {
         services.simulatedWeChat()->registerApp("wx-app");
         services.simulatedWeChat()->sendAuthRequest({"snsapi_userinfo", "state-1", "wx-app"});
       },
       "(waiting for WeChat sign-in: answer wechat auth <code>, or wechat authfail <errCode>)", "answer wechat auth C1",
       "wechat: authorised", "wechat: answered auth, but no sign-in was waiting"},
      {"wechat sign-in refused",
       [&] {
         services.simulatedWeChat()->registerApp("wx-app");
         services.simulatedWeChat()->sendAuthRequest({"snsapi_userinfo", "state-1", "wx-app"});
       },
       "(waiting for WeChat sign-in:", "answer wechat authfail -2", "wechat: authorisation refused with -2",
       "wechat: answered authfail -2, but no sign-in was waiting"},
      {"qq sign-in", [&] { services.simulatedQq()->authorize("qq-app", {"get_user_info"}, false, {}); },
       "(waiting for QQ sign-in: answer qq login <openid>, or qq fail [cancel])", "answer qq login OPEN1",
       "qq: logged in", "qq: answered login, but no sign-in was waiting"},
      {"weibo sign-in",
       [&] {
         services.simulatedWeibo()->registerApp("wb-key");
         services.simulatedWeibo()->sendAuthRequest("https://api.weibo.com/oauth2/default.html", "all");
       },
       "(waiting for Weibo sign-in: answer weibo auth <uid>, or weibo fail <statusCode>)", "answer weibo fail -1",
       "weibo: authorisation failed with -1", "weibo: answered fail -1, but no sign-in was waiting"},
      {"alipay",
       [&] {
         Order order = makeAlipayOrder(AlipayMerchant::fromSettings(), {"T77", "接机", "接送机", "99.9"});
         services.alipay()->payOrder(AlipayOrderSigner::fromSettings().signedOrderString(order).value_or(""),
                                     "alisdkdemo0", [](const Value&) {});
       },
       "(waiting for Alipay: answer alipay <resultStatus> (9000 paid, 6001 cancelled))", "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元)", "alipay: answered 9000, but no order was waiting"},
      {"the chat server",
       [&] {
         services.simulatedIm()->init("im-key");
         services.simulatedIm()->connectWithToken(
             "t", [](const std::string&) {}, [](int) {}, [] {});
       },
       "(waiting for the chat server: answer im connect ok|error|badtoken)", "answer im connect ok",
       "im: connect answered ok", "error: im: no connect is waiting"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    OutsideServices::reset();
    c.ask();
    std::string out = transcript("show\n" + c.answer + "\n" + c.answer + "\n");
    EXPECT_TRUE(inOrder(
        out, {c.waiting, "> " + c.answer + "\n" + c.answered + "\n", "> " + c.answer + "\n" + c.unasked + "\n"}));
    EXPECT_THAT(out.substr(out.find("> " + c.answer)), Not(HasSubstr("(waiting for")));
  }
}

}  // namespace
}  // namespace selvaro::testing
