/*
 * Drives the shell through scripted command lines and checks the transcript it writes: the echo of
 * each command, a drawing of the screen when it changes, clear errors for bad input, and the
 * masking of secrets and terminal control bytes. Most tests hand a script to the fixture's
 * transcript helper and look for expected pieces with inOrder. A few build a Shell on a string
 * stream and call execute directly, and ShellHooksTest installs hooks for typing and row
 * selection. RealClockShellTest puts the main run loop on the system clock, and its last test
 * feeds lines through a pipe from a second thread.
 */
#include <gmock/gmock.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ShellTestSupport.h"
#include "app/session/SessionRecord.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "sdk/OutsideServices.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/push/SimulatedPushClient.h"
#include "shell/FdLineSource.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Counts non-overlapping matches, because each search resumes just past the previous one: "aa" in
// "aaa" counts 1, not 2.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// The comment line and the blank line are neither echoed nor run, and the leading spaces before
// back are not kept in the echo. The home screen is drawn at start, after back and after show,
// while wait 1 draws nothing new.
TEST_F(ShellTest, TranscriptEchoesCommandsAndDrawsTheScreenWhenItChanges) {
  std::string out = transcript(
      "# open the detail screen and come back\n"
      "\n"
      "tap 下一步\n"
      "   back\n"
      "wait 1\n"
      "show\n");
  EXPECT_TRUE(inOrder(out, {"== 首页 ==\n欢迎\n#1 [下一步]\n#2 [提示]\n#3 [稍后]\n",  // drawn before any command
                            "> tap 下一步\n== 详情 ==\n", "详情内容\n",               //
                            "> back\n== 首页 ==\n",                                   //
                            "> wait 1\n(screen unchanged)\n",                         //
                            "> show\n== 首页 ==\n"}));
  // The word only occurs in the script's comment line, so its absence shows that line was not
  // echoed.
  EXPECT_THAT(out, Not(HasSubstr("comment")));
  // Three home headings: the first drawing, the return from back, and show.
  EXPECT_EQ(occurrences(out, "== 首页 =="), 3u);
  // Four prompts for six script lines, since the comment and blank lines get none.
  EXPECT_EQ(occurrences(out, "> "), 4u);
}

TEST_F(ShellTest, TapsByTextByNumberAndByShortForm) {
  struct Case {
    std::string line;
    std::string said;  // before the drawing
  };
  // Command names match regardless of case, t is a short form, and a quoted word matches the same
  // text as an unquoted one.
  const Case kCases[] = {
      {"tap 下一步", ""},
      {"tap #1", ""},
      {"t #1", ""},
      {"TAP \"下一步\"", ""},
      // The one element holding a part of a text: the shell says which it tapped.
      {"tap 下一", "tapped \"下一步\"\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out = transcript(c.line + "\nb\n");
    // Echo, any message and the detail heading are one expected piece, so nothing else may come
    // between them. The trailing b must bring back the home screen.
    EXPECT_TRUE(inOrder(out, {"> " + c.line + "\n" + c.said + "== 详情 ==", "> b\n== 首页 =="}));
  }
}

// While the alert is up, taps by text and back are refused with its title, and a wrong button name
// lists the buttons by number. After each answer the home screen names the button pressed. A tap
// by number while the alert is up reaches the alert's own #2, 确定, not the home screen's #2.
TEST_F(ShellTest, AnAlertTakesEveryTouchUntilAButtonIsPressed) {
  std::string out = transcript(
      "tap 提示\n"
      "tap 下一步\n"
      "back\n"
      "alert 好的\n"
      "alert 取消\n"
      "tap 提示\n"
      "a 2\n"
      "tap 提示\n"
      "tap #2\n");
  EXPECT_TRUE(inOrder(
      out, {"> tap 提示\n", "(alert)\n  确认\n  要继续吗?\n  #1 [取消]\n  #2 [确定]\n",
            "> tap 下一步\nerror: \"下一步\" is covered by the alert \"确认\": answer it with `alert <button>`\n",
            "> back\nerror: the screen is covered by the alert \"确认\": answer it with `alert <button>`\n",
            "> alert 好的\nerror: the alert has no button \"好的\" (buttons: #1 取消, #2 确定)\n",
            "> alert 取消\n== 首页 ==\n按了 取消\n",             //
            "> a 2\npressed \"确定\"\n== 首页 ==\n按了 确定\n",  //
            "> tap #2\n== 首页 ==\n按了 确定\n"}));
  // Every tap of 下一步 came while the alert covered it, so the detail screen is never reached.
  EXPECT_THAT(out, Not(HasSubstr("详情")));
}

TEST_F(ShellTest, BadInputGetsAClearMessageAndTheShellGoesOn) {
  struct Case {
    std::string line;
    std::string message;
    std::string echoed = "";  // the line as the transcript shows it, when it differs
  };
  // Numbers are checked for form and range: negatives, words, nan and values as large as wait
  // 99999 or scroll 1e9 are all usage errors. A single-quoted phrase counts as one word and is
  // said back in double quotes.
  const Case kCases[] = {
      {"frobnicate", "unknown command: frobnicate (type help for the list)"},
      // Said back as typed, not as the shell compares it.
      {"FrobNicate", "unknown command: FrobNicate (type help for the list)"},
      {"'Frob Nicate' x", "unknown command: \"Frob Nicate\" (type help for the list)"},
      {"tap", "error: usage: tap <text|#n>"},
      {"tap 不存在", "error: nothing on the screen shows \"不存在\""},
      {"tap 欢迎", "error: \"欢迎\" does not respond to taps"},
      {"tap #99", "error: there is no #99 on the screen"},
      {"tap \"下一步", "error: unclosed quote \""},
      {"wait", "error: usage: wait <seconds>"},
      {"wait soon", "error: usage: wait <seconds>"},
      {"wait -1", "error: usage: wait <seconds>"},
      {"wait 99999", "error: usage: wait <seconds>"},
      {"select a b", "error: usage: select <section> <row>"},
      {"select 0 1", "error: there is no table on this screen"},
      {"type 手机号", "error: usage: type <field|#n> <text>"},
      // No field to tell whether the text is secret: it stays off the transcript.
      {"type 手机号 13800000000", "error: no such field: \"手机号\"", "type 手机号 ***"},
      {"type 欢迎 x", "error: \"欢迎\" is not a text field", "type 欢迎 ***"},
      {"clear", "error: usage: clear <field|#n>"},
      {"clear 手机号", "error: no such field: \"手机号\""},
      {"delete 欢迎", "error: \"欢迎\" is not a text field"},
      {"delete 手机号 0", "error: usage: delete <field|#n> [n]"},
      {"delete 手机号 x", "error: usage: delete <field|#n> [n]"},
      {"swipe up", "error: usage: swipe left|right [view]"},
      {"swipe left", "error: there is nothing to swipe on this screen"},
      {"swipe left 欢迎", "error: nothing on the screen that scrolls shows \"欢迎\""},
      {"scroll table", "error: usage: scroll <view> <dy>"},
      {"scroll table nan", "error: usage: scroll <view> <dy>"},
      {"scroll table 1e9", "error: usage: scroll <view> <dy>"},
      {"drag table 10 fast", "error: usage: drag <view> <dy> [velocity]"},
      {"drag table 10", "error: nothing on the screen that scrolls shows \"table\""},
      {"pull", "error: there is no table on this screen"},
      {"alert 确定", "error: no alert is shown"},
      {"back", "error: there is nothing to go back to from this screen"},
      {"foreground", "error: the app is not in the background"},
      {"open", "error: usage: open <url>"},
      {"open other://x", "error: the app did not handle the URL"},
      {"answer", "error: answer needs a service\nusage:"},
      {"answer fax 1", "error: no simulated service \"fax\""},
      {"answer wechat", "error: wechat takes auth <code>"},
      {"answer wechat pay soon", "error: the error code must be a number"},
      {"answer qq fail later", "error: qq takes login <openid> or fail [cancel]"},
      {"answer weibo fail x", "error: the status code must be a number"},
      {"answer alipay paid", "error: alipay takes a result status"},
      {"answer push token x", "error: push takes regid <id>"},
      {"answer im connect maybe", "error: im connect takes ok, error or badtoken"},
      {"answer im unread u1 -3", "error: the unread count must be a number from 0"},
      {"answer im message u1", "error: im takes connect"},
      {"help nosuch", "error: no command \"nosuch\""},
      {"settings all", "error: usage: settings"},
  };
  // One Shell runs every case in turn, so each refused line must leave it on the home screen for
  // the next.
  std::ostringstream out;
  Shell shell(out);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    // Emptying the stream lets each case be checked on its own output.
    out.str("");
    // Every bad line still gives true from execute, which is what lets the shell go on.
    EXPECT_TRUE(shell.execute(c.line, true));
    EXPECT_TRUE(inOrder(out.str(), {"> " + (c.echoed.empty() ? c.line : c.echoed) + "\n", c.message}));
    EXPECT_THAT(out.str(), Not(HasSubstr("==")));  // nothing happened, so nothing is drawn
  }
  // After all the refusals the home screen is still the one shown.
  out.str("");
  EXPECT_TRUE(shell.execute("show"));
  EXPECT_THAT(out.str(), HasSubstr("== 首页 ==\n欢迎\n"));
}

// Which keys are secret is asked of Settings itself, so the test follows whatever it marks.
TEST_F(ShellTest, SettingsShowSecretsAsStars) {
  std::string out = transcript("settings\n");
  std::vector<std::string> secretKeys;
  Value listing = Settings::shared().listing();
  for (auto& [key, value] : listing.items())
    if (Settings::shared().isSecret(key)) secretKeys.push_back(key);
  // Without at least one secret key the loop below would check nothing.
  ASSERT_FALSE(secretKeys.empty());
  for (const auto& key : secretKeys) {
    SCOPED_TRACE(key);
    EXPECT_THAT(out, HasSubstr(key + " = ***\n"));
    // The real value must not appear anywhere, not only on the key's own line.
    EXPECT_THAT(out, Not(HasSubstr(Settings::shared().get(key))));
  }
  // A key that is not secret is shown in full.
  EXPECT_THAT(out, HasSubstr("user_api_base = " + Settings::shared().userApiBase() + "\n"));
}

TEST_F(ShellTest, DefaultsShowCredentialsAsStars) {
  auto& defaults = UserDefaults::standard();
  defaults.setString("username", "张三");
  defaults.setString("nonce", "nonce-4f1a");
  defaults.setString("token", "token-77c2");
  defaults.setString("userpasswd", "pw-secret-9");
  defaults.setString("rongtoken", "rong-secret-3");
  defaults.setString("avatar", "");
  defaults.setBool("IsFirst", true);
  defaults.setObject("thirdLogin", Value{{"openid", "o-1"}, {"access_token", "acc-secret-5"}});
  defaults.setData("ImDeviceToken", "\x01\x02\x03");
  defaults.setData("photo", "abc");

  std::string out = transcript("defaults\n");
  // Keys are expected in byte order, so ImDeviceToken and IsFirst come before the lowercase keys.
  // Data under a credential key is masked while other data shows only its size. An empty text is
  // shown quoted, a bool as true, and inside thirdLogin only access_token is masked.
  EXPECT_TRUE(inOrder(out, {"> defaults\n", "ImDeviceToken = ***\n", "IsFirst = true\n", "avatar = \"\"\n",
                            "nonce = ***\n", "photo = <data 3 bytes>\n", "rongtoken = ***\n",
                            "thirdLogin = {\"access_token\":\"***\",\"openid\":\"o-1\"}\n", "token = ***\n",
                            "username = 张三\n", "userpasswd = ***\n"}));
  // None of the five secret values may reach the listing.
  for (const char* secret : {"nonce-4f1a", "token-77c2", "pw-secret-9", "rong-secret-3", "acc-secret-5"})
    EXPECT_THAT(out, Not(HasSubstr(secret))) << secret;

  // Signed out: the session keys hold empty texts, which the listing shows as such.
  defaults.setString("nonce", "");
  // def is a short form of defaults. Once the session key is emptied it is shown as an empty text,
  // not as ***.
  EXPECT_THAT(transcript("def\n"), HasSubstr("nonce = \"\"\n"));
}

TEST_F(ShellTest, WaitLetsTimersFire) {
  // tap 稍后 sets a timer that has not fired after wait 2 but has after the next wait 1. The screen
  // is redrawn only with the wait in which 时间到 appears.
  std::string out = transcript("tap 稍后\nwait 2\nwait 1\n");
  EXPECT_TRUE(inOrder(
      out, {"> tap 稍后\n(screen unchanged)\n", "> wait 2\n(screen unchanged)\n", "> wait 1\n== 首页 ==\n时间到\n"}));
}

TEST_F(ShellTest, LifecycleAndUrlsReachTheDelegate) {
  std::string out = transcript("background\nbg\nforeground\nopen selvaro://pay?result=ok\n");
  // The repeated bg is refused, so only three events reach the delegate.
  EXPECT_THAT(delegate_->events, ElementsAre("background", "foreground", "open selvaro://pay?result=ok"));
  EXPECT_TRUE(
      inOrder(out, {"> background\nthe app is in the background\n", "> bg\nerror: the app is not in the foreground\n",
                    "> foreground\nthe app is in the foreground\n"}));
}

TEST_F(ShellTest, AnswersComeBackThroughTheOutsideServices) {
  // Every URL a simulated service hands back is opened in the app, so each answer should end as
  // one open event at the delegate.
  OutsideServices::shared().setReturnHandler([](const std::string& url) { Application::shared().openURL(url); });
  struct Case {
    std::string line;
    std::string opened;  // start of the URL the app was opened with
  };
  const Case kCases[] = {
      {"answer wechat auth CODE1", "open selvaro-wechat://oauth/?code=CODE1&errCode=0"},
      {"answer wechat authfail -2", "open selvaro-wechat://oauth/?errCode=-2"},
      {"answer wechat pay 0", "open selvaro-wechat://pay/?errCode=0"},
      {"answer qq login OPEN1", "open selvaro-qq://"},
      {"answer qq fail cancel", "open selvaro-qq://"},
      {"answer weibo auth 5001", "open selvaro-weibo://"},
      {"answer weibo fail -1", "open selvaro-weibo://"},
      {"ans alipay 9000 paid", "open selvaro-alipay://safepay/?result="},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    // Clearing the events per case lets the size check count only this answer's URL.
    delegate_->events.clear();
    std::string out = transcript(c.line + "\n");
    ASSERT_EQ(delegate_->events.size(), 1u);
    // rfind at position 0 only matches a URL that starts with the expected prefix.
    EXPECT_EQ(delegate_->events[0].rfind(c.opened, 0), 0u) << delegate_->events[0];
    EXPECT_THAT(out, Not(HasSubstr("error")));
  }
  // Only the last case's event is left, and the alipay return URL carries resultStatus.
  EXPECT_THAT(delegate_->events, ElementsAre(HasSubstr("resultStatus")));
}

TEST_F(ShellTest, AnswersDriveTheSimulatedPushAndChat) {
  auto im = OutsideServices::shared().simulatedIm();
  ASSERT_TRUE(im);
  int connected = 0;
  // The chat counts a signed-in traveller's messages.
  SessionRecord::writeLogin(Value{{"username", "traveller"}, {"token", "tk"}, {"nonce", "nc"}}, false);
  // Starting a connect here gives the first connect answer a waiting callback. Its success handler
  // is the only place connected grows.
  im->init("app-key");
  im->connectWithToken(
      "t", [&](const std::string&) { ++connected; }, [](int) {}, [] {});

  std::string out = transcript(
      "answer push regid 1a2b\n"
      "answer im connect ok\n"
      "answer im unread kefu 3\n"
      "answer im message kefu 您好 请问\n");
  // The push registration id comes straight from the regid answer.
  EXPECT_EQ(OutsideServices::shared().simulatedPush()->registrationId(), "1a2b");
  EXPECT_EQ(connected, 1);
  // The words after the sender are joined by single spaces into one message text.
  EXPECT_THAT(im->messages("kefu"), ElementsAre(::testing::Field(&ImMessage::text, "您好 请问")));
  EXPECT_TRUE(inOrder(out, {"push: registration id set", "im: connect answered ok", "im: kefu has 3 unread\n",
                            "im: message from kefu"}));

  // An answer nobody waits for is said as such; a count that comes in the background waits for the next one.
  out = transcript("answer im connect ok\nbackground\nanswer im unread kefu 4\n");
  EXPECT_TRUE(inOrder(out, {"> answer im connect ok\nim: answered connect ok, but no connect was waiting\n",
                            "> answer im unread kefu 4\nim: kefu has 4 unread; the icon badge takes the count when the "
                            "app next goes to the background\n"}));
  EXPECT_THAT(out, Not(HasSubstr("error")));
  // The unanswered connect must not call the earlier success handler again.
  EXPECT_EQ(connected, 1);
}

TEST_F(ShellTest, AlipayAnswerNamesTheOrderItIsFor) {
  // An order is signed and handed to payOrder so that the first 9000 answer has an order to name,
  // with its number and amount.
  Order order = makeAlipayOrder(AlipayMerchant::fromSettings(), {"T77", "接机", "接送机", "99.9"});
  auto signedOrder = AlipayOrderSigner::fromSettings().signedOrderString(order);
  ASSERT_TRUE(signedOrder);
  auto alipay = OutsideServices::shared().alipay();
  // Return URLs go to processOrderWithPaymentResult, which settles the waiting order. The second
  // answer then finds none.
  OutsideServices::shared().setReturnHandler(
      [alipay](const std::string& url) { alipay->processOrderWithPaymentResult(url, [](const Value&) {}); });
  alipay->payOrder(*signedOrder, "alisdkdemo0", [](const Value&) {});
  std::string out = transcript("answer alipay 9000\nanswer alipay 9000\n");
  EXPECT_TRUE(inOrder(
      out, {"alipay: answered 9000 for order T77 (99.9 元)", "alipay: answered 9000, but no order was waiting"}));
}

// Text fields and tables come to the UI kit later; the shell reaches them through its hooks.
class ShellHooksTest : public ShellTest {
 protected:
  // Each hook records its call and reports done. Only 密码 counts as a secure field, which decides
  // whether typed text is masked in the echo.
  void configure(Shell& shell) override {
    shell.hooks().typeText = [this](const std::string& field, const std::string& text) {
      typed.push_back(field + "=" + text);
      return CommandOutcome::done();
    };
    shell.hooks().isSecureField = [](const std::string& field) { return field == "密码"; };
    shell.hooks().selectRow = [this](long long section, long long row) {
      selected.push_back(std::to_string(section) + ":" + std::to_string(row));
      return CommandOutcome::done();
    };
  }
  std::vector<std::string> typed;
  std::vector<std::string> selected;
};

TEST_F(ShellHooksTest, TypingAndSelectionGoThroughTheHooksAndPasswordsStayOffTheTranscript) {
  // The text for 手机号 reaches the hook with its space and is echoed. The 密码 text reaches the hook
  // whole but is echoed as ***.
  std::string out = transcript("type 手机号 138 0000\nty 密码 s3cret-pw\nsel 1 2\n");
  EXPECT_THAT(typed, ElementsAre("手机号=138 0000", "密码=s3cret-pw"));
  EXPECT_THAT(selected, ElementsAre("1:2"));
  EXPECT_TRUE(inOrder(out, {"> type 手机号 138 0000\n", "> ty 密码 ***\n", "> sel 1 2\n"}));
  EXPECT_THAT(out, Not(HasSubstr("s3cret")));
}

TEST_F(ShellHooksTest, MessagesCarryingOutsideTextReachTheTerminalEscaped) {
  std::string out;
  {
    // This shell is built inside the test without configure, so only the typeText hook set here is
    // present.
    std::ostringstream stream;
    Shell shell(stream);
    shell.hooks().typeText = [](const std::string&, const std::string&) {
      // The hook's message carries escape and bell bytes plus 20000 more characters. The expected
      // output shows them as printable escapes and cut short.
      return CommandOutcome::done("QRCode: \x1b]52;c;cm0gLXJmIH4=\x07\x1b[2J" + std::string(20000, 'x'));
    };
    shell.execute("type 备注 x", true);
    out = stream.str();
  }
  // No raw escape byte may reach the stream; it must appear as the four characters \x1b instead.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_THAT(out, HasSubstr("QRCode: \\x1b]52;c;cm0gLXJmIH4=\\x07\\x1b[2J"));
  EXPECT_THAT(out, HasSubstr("(cut: "));
  // The long tail is cut, keeping the whole output far below its 20000 characters.
  EXPECT_LT(out.size(), 6000u);
}

TEST_F(ShellHooksTest, TheEchoOfACommandLineReachesTheTerminalEscaped) {
  std::string out;
  {
    std::ostringstream stream;
    Shell shell(stream);
    // configure is called by hand because this shell is made here, not by the fixture.
    configure(shell);
    shell.execute("tap \x1b[2J\x1b]0;owned\x07下一步", true);
    shell.execute("type 备注 \u202eabc", true);
    out = stream.str();
  }
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find("\u202e"), std::string::npos) << out;
  // The echo itself escapes the control bytes and the U+202E character, even where they sit inside
  // the command's argument.
  EXPECT_TRUE(inOrder(out, {"> tap \\x1b[2J\\x1b]0;owned\\x07下一步\n", "> type 备注 \\u202eabc\n"}));
}

// Two sections of cities; picking one opens the detail screen.
class CityListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  CityListScreen() { setTitle("城市"); }
  // shared_from_this is cast back to this type so the table holds the screen as both data source
  // and delegate.
  void viewDidLoad() override {
    auto table = std::make_shared<TableView>(Rect{0, 64, 375, 603});
    auto self = std::dynamic_pointer_cast<CityListScreen>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    view()->addSubview(table);
  }
  int numberOfSectionsInTableView(TableView&) override { return 2; }
  // Section 0 has one row and section 1 has two, so select 2 0 and select 1 2 both fall outside.
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 1 : 2; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    // The rows are 0.0 北京, 1.0 安庆 and 1.1 阿坝.
    cell->textLabel()->setText(p.section == 0 ? "北京" : p.row == 0 ? "安庆" : "阿坝");
    return cell;
  }
  // Only rows actually selected are recorded, so refused selects leave picked untouched.
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    picked.push_back(p.text());
    navigationController()->pushViewController(std::make_shared<DetailScreen>(), true);
  }
  std::vector<std::string> picked;
};

TEST_F(ShellTest, SelectTapsARowOfTheTableOnTheScreen) {
  auto cities = std::make_shared<CityListScreen>();
  auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_TRUE(nav);
  // The screen is pushed without animation and the loop is drained, so the table is on screen
  // before the script runs.
  nav->pushViewController(cities, false);
  RunLoop::main().runUntilIdle();
  std::string out = transcript("select 2 0\nselect 1 2\nselect 1 1\n");
  // Only the last select reaches the delegate, recorded with the path's text 1.1.
  EXPECT_THAT(cities->picked, ElementsAre("1.1"));
  // The drawing numbers row 1.1 as #4, and the range errors report the real section and row
  // counts.
  EXPECT_TRUE(inOrder(out, {"  #4 (row 1.1) 阿坝\n",  //
                            "> select 2 0\nerror: the table has no section 2 (it has 2)\n",
                            "> select 1 2\nerror: section 1 has no row 2 (it has 2)\n",  //
                            "> select 1 1\n== 详情 ==\n"}));
}

TEST_F(ShellTest, QuitStopsReadingAndEndOfInputEndsTheSession) {
  // quit stops reading, so the tap after it never runs.
  std::string out = transcript("quit\ntap 下一步\n");
  EXPECT_THAT(out, HasSubstr("> quit\n"));
  EXPECT_THAT(out, Not(HasSubstr("详情")));
  EXPECT_THAT(transcript("exit\n"), HasSubstr("> exit\n"));
  // Empty input still draws the home screen before the session ends.
  EXPECT_THAT(transcript(""), HasSubstr("== 首页 =="));
}

// As the program runs: the real clock, the loop running while a line is awaited.
class RealClockShellTest : public ShellTest {
 protected:
  void SetUp() override {
    // The main run loop is replaced before launch, so timers and waits take real time.
    RunLoop::resetMain(std::make_shared<SystemClock>());
    launch(0.3);
  }
};

// What the app does by itself within a moment of a command (a timer of less than a second it set going) is drawn
// with the command; what comes later, with the command that lets the time pass.
TEST_F(RealClockShellTest, TheMomentAfterACommandBelongsToItsDrawing) {
  struct Case {
    double delay;
    std::string script;
    std::vector<std::string> shown;
  };
  // With 0.3 the tap is expected to draw 时间到 itself. With 1.5 the tap leaves the screen unchanged
  // and wait 2 draws it.
  const Case kCases[] = {
      {0.3, "tap 稍后\n", {"> tap 稍后\n== 首页 ==\n时间到\n"}},
      {1.5, "tap 稍后\nwait 2\n", {"> tap 稍后\n(screen unchanged)\n", "> wait 2\n== 首页 ==\n时间到\n"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.delay);
    // Each case launches again with its own delay before its script runs.
    launch(c.delay);
    EXPECT_TRUE(inOrder(transcript(c.script), c.shown));
  }
}

// A person typing into a pipe: what the app does while the next line is awaited is drawn when it happens, and a
// countdown that only ticks is not drawn every second.
TEST_F(RealClockShellTest, WhileALineIsAwaitedWhatTheAppDoesIsDrawnWhenItHappens) {
  launch(1.2);
  auto root = Application::shared().keyWindow()->rootViewController();
  // Uses the child the root shows, when it has one, or else the root itself.
  auto home = root->childForAppearance() ? root->childForAppearance() : root;
  auto seconds = std::make_shared<Label>("60秒后重新发送");
  home->view()->addSubview(seconds);
  auto tick = std::make_shared<std::function<void()>>();
  auto left = std::make_shared<int>(60);
  *tick = [seconds, left, weak = std::weak_ptr<std::function<void()>>(tick)] {
    seconds->setText(std::to_string(--*left) + "秒后重新发送");
    if (auto next = weak.lock()) RunLoop::main().postAfter(1.0, *next);
  };
  RunLoop::main().postAfter(1.0, *tick);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The person writes a tap, waits 4.5 seconds, then writes quit and closes its end. The shell
  // reads the lines as they arrive while the loop goes on.
  std::thread person([fd = fds[1]] {
    auto say = [fd](const std::string& line) {
      EXPECT_EQ(::write(fd, line.data(), line.size()), ssize_t(line.size()));
    };
    say("tap 稍后\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    say("quit\n");
    ::close(fd);
  });
  std::ostringstream out;
  {
    Shell shell(out);
    FdLineSource source(fds[0]);
    // run is expected to return 0 once quit is read.
    EXPECT_EQ(shell.run(source), 0);
  }
  // Joined only after run returns, which needs quit to have been written.
  person.join();
  ::close(fds[0]);
  const std::string text = out.str();
  // Only the stretch from the unchanged tap up to quit is examined. In it, the countdown changed
  // every second.
  const size_t tapped = text.find("> tap 稍后\n(screen unchanged)\n"), quit = text.find("> quit");
  ASSERT_NE(tapped, std::string::npos) << text;
  ASSERT_NE(quit, std::string::npos) << text;
  const std::string meanwhile = text.substr(tapped, quit - tapped);
  // A single home drawing, the one carrying 时间到, must appear in that stretch despite the
  // countdown's changes.
  EXPECT_EQ(occurrences(meanwhile, "== 首页 =="), 1u) << text;
  EXPECT_THAT(meanwhile, HasSubstr("时间到\n")) << text;
}

}  // namespace
}  // namespace selvaro::testing
