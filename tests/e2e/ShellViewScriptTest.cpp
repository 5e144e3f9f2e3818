// What the shell shows beside the app's own views, against the real stand-in: the prompts that came and went
// during a command, the names of controls drawn only as pictures, the app icon's badge in the background, and
// the outside app or server the app waits for, with the command that answers it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/ScriptRun.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

using e2e::road;
using e2e::startStandin;

class ShellViewScript : public e2e::ScriptRun {};

// The road: the guide left by the name of its exit, a WeChat answer nobody asked for, the WeChat sign-in the
// chooser waits for, the trip list's chat connection, the badge while in the background, an order cancelled, the
// avatar's photo picker left again, and the home shortcut.
TEST_F(ShellViewScript, WaitsFlashesBadgeAndPictureControlsAreShown) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  const std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  const std::string script = road("wechat-sign-in-badge-cancel-avatar");
  ASSERT_FALSE(script.empty());
  const std::map<std::string, std::string> env = {
      {"SELVARO_USER_API_BASE", base},     {"SELVARO_OPS_API_BASE", base}, {"SELVARO_MOBILE_WEB_BASE", base},
      {"SELVARO_WECHAT_OAUTH_BASE", base}, {"SELVARO_HOME", home},         {"SELVARO_HTTP_TIMEOUT_SECONDS", "10"}};
  ChildProcess shell(SELVARO_SHELL_BIN, {}, env, script);
  ASSERT_EQ(shell.waitForExit(120), 0) << shell.output();
  const std::string& out = shell.output();
  // The transcript from the n-th time the command was typed up to the next command.
  auto step = [&](const std::string& command, int nth = 1) {
    size_t at = std::string::npos;
    for (size_t from = 0; nth-- > 0; from = at + 1) {
      at = out.find("> " + command + "\n", from);
      if (at == std::string::npos) return std::string();
    }
    size_t next = out.find("\n> ", at + 1);
    return out.substr(at, next == std::string::npos ? std::string::npos : next - at);
  };
  // From a command up to a later one: replies may land in the command's drawing or in the wait after it.
  auto between = [&](const std::string& command, const std::string& later) {
    size_t at = out.find("> " + command + "\n");
    if (at == std::string::npos) return std::string();
    return out.substr(at, out.find("> " + later + "\n", at) - at);
  };

  // Controls drawn only as pictures carry the name that taps them.
  EXPECT_NE(step("swipe left", 2).find("#1 [进入]"), std::string::npos) << step("swipe left", 2);
  EXPECT_NE(step("tap 进入").find("== 青枞旅行 =="), std::string::npos) << step("tap 进入");
  EXPECT_NE(step("tap 查看我的旅行").find("[关闭] <guanbi>"), std::string::npos);
  const std::string list = step("tap 查看我的旅行", 2);
  EXPECT_NE(list.find("[头像]\n"), std::string::npos) << list;  // the stock figure only decorates
  EXPECT_EQ(list.find("iconfont"), std::string::npos) << list;
  EXPECT_NE(list.find("[首页] <faxian1>"), std::string::npos);

  // An answer is "authorised" only while the sign-in waits for it; the screen says what waits.
  const std::string unasked = step("answer wechat auth sample-wechat-code");
  EXPECT_NE(unasked.find("wechat: answered auth, but no sign-in was waiting"), std::string::npos) << unasked;
  EXPECT_EQ(unasked.find("(waiting for"), std::string::npos);
  const std::string chooser = step("tap 微信登录");
  EXPECT_NE(chooser.find("(waiting for WeChat sign-in: answer wechat auth <code>"), std::string::npos) << chooser;
  const std::string signedIn = step("answer wechat auth sample-wechat-code", 2);
  EXPECT_NE(signedIn.find("wechat: authorised; the app signed in as traveller\n"), std::string::npos) << signedIn;
  EXPECT_EQ(signedIn.find("(waiting for WeChat"), std::string::npos);
  // The trip list connects the chat once signed in.
  const size_t connecting = out.find("(waiting for the chat server: answer im connect ok|error|badtoken)");
  EXPECT_GT(connecting, out.find("wechat: authorised"));
  EXPECT_LT(connecting, out.find("> answer im connect ok")) << list;
  const std::string connected = step("answer im connect ok");
  EXPECT_NE(connected.find("im: connect answered ok"), std::string::npos) << connected;
  EXPECT_EQ(connected.find("(waiting for the chat server"), std::string::npos);

  // The badge shows on the home screen only; coming back clears it and connects the chat again.
  const std::string away = step("background");
  EXPECT_NE(away.find("(app icon badge 3)"), std::string::npos) << away;
  const std::string back = step("foreground");
  EXPECT_EQ(back.find("badge"), std::string::npos) << back;
  EXPECT_NE(back.find("(waiting for the chat server"), std::string::npos);

  // The toast of the cancel goes with the spinners of the reload, before the drawing, in the order they came.
  const std::string cancelled = between("alert 是", "tap 头像");
  const size_t toast = cancelled.find("(shown and gone) 取消成功！\n");
  ASSERT_NE(toast, std::string::npos) << cancelled;
  EXPECT_LT(cancelled.find("(shown and gone) 取消中...\n"), toast);
  EXPECT_NE(cancelled.find("== 查看我的旅行 ==", toast), std::string::npos) << cancelled;

  // The photo picker names its own command; `help answer` lists the forms.
  EXPECT_NE(step("sheet 从相册获取").find("`photo <file>`"), std::string::npos) << step("sheet 从相册获取");
  EXPECT_EQ(out.find("`pick <file>`"), std::string::npos);
  const std::string help = step("help answer");
  EXPECT_NE(help.find("  answer qq login <openid>"), std::string::npos) << help;
  EXPECT_EQ(help.find("see `help answer`"), std::string::npos);

  // The home shortcut by its name: back to the start screen, which opens the city selection.
  EXPECT_NE(out.find("== 选择城市 ==", out.find("> tap 首页")), std::string::npos) << step("wait 1", 3);
  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

}  // namespace
}  // namespace selvaro
