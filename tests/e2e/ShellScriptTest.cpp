// The real programs end to end: the stand-in server on a free loopback port, and the shell driven by a script
// the way a person would type it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "e2e/ScriptRun.h"
#include "platform/foundation/Settings.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

using e2e::appEnv;
using e2e::road;
using e2e::startStandin;

class ShellScript : public e2e::ScriptRun {
 protected:
  void bookAChartedCarAndPayWithAlipay(const std::string& script, const std::string& dataFolder);
};

TEST_F(ShellScript, LaunchShowsTheOptionalUpdateOverTheGuideThenTheStartScreen) {
  const std::string script = road("launch-optional-update");
  ASSERT_FALSE(script.empty());
  ChildProcess standin(SELVARO_STANDIN_BIN, e2e::standinArgsForRoad(script));  // the update it asks for
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(60), 0) << shell.output();
  const std::string& out = shell.output();

  // The version alert appears over the three-page guide, with both buttons.
  size_t alert = out.find("更新提示");
  ASSERT_NE(alert, std::string::npos) << out;
  EXPECT_NE(out.find("宣传页1.png"), std::string::npos);
  EXPECT_NE(out.find("[立即更新]", alert), std::string::npos);
  EXPECT_NE(out.find("[取消]", alert), std::string::npos);
  // Dismissed, then the guide's last page leads to the start screen.
  size_t start = out.find("> tap #1");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(out.find("== 青枞旅行 ==", start), std::string::npos) << out;
  EXPECT_NE(out.find("WarmingUpdata = 1", start), std::string::npos) << out;
  // Nothing secret in the transcript.
  EXPECT_EQ(out.find("fenwick"), std::string::npos);
  EXPECT_EQ(out.find("c7d1e08f5b3a96e2d4f7a81c0e5b9d63"), std::string::npos);
}

// The road of a new user: the guide, the start screen, the trip panel while signed out, the SMS code (read from
// the stand-in's log, as a person reads it off the phone), the login, and the trip list it opens.
TEST_F(ShellScript, GuideStartScreenAndSmsCodeLogin) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());

  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), "", true);
  shell.send(
      "swipe left\n"
      "swipe left\n"
      "tap #1\n"
      "tap 查看我的旅行\n"
      "tap 手机号码登录\n"
      "type 请输入手机号 13912345678\n"
      "tap 立即获取\n"
      "wait 1\n");
  std::string codeLine = standin.waitForLine("SMS code for 13912345678: ", 30);
  ASSERT_FALSE(codeLine.empty()) << standin.output() << shell.output();
  std::string code = codeLine.substr(codeLine.rfind(' ') + 1);
  ASSERT_TRUE(shell.waitForLine("秒后重新发送", 30).size()) << shell.output();
  shell.send("type 请输入验证码 " + code + "\ntap 登录\nwait 2\ndefaults\nquit\n");
  shell.closeInput();
  ASSERT_EQ(shell.waitForExit(60), 0) << shell.output();
  const std::string& out = shell.output();

  size_t login = out.find("> tap 登录");
  ASSERT_NE(login, std::string::npos) << out;
  // Signed in: the flow closed and the trip list opened over the start screen.
  EXPECT_NE(out.find("== 查看我的旅行 ==", login), std::string::npos) << out.substr(login);
  size_t defaults = out.find("> defaults", login);
  ASSERT_NE(defaults, std::string::npos);
  EXPECT_NE(out.find("username = 13912345678", defaults), std::string::npos) << out.substr(defaults);
  EXPECT_NE(out.find("nonce = ***", defaults), std::string::npos) << "the session secret is never shown";
  EXPECT_EQ(out.find("userpasswd = " + code), std::string::npos);
}

// The road into booking: sign in with the own account, locate in Tokyo, the city home, a service type's product
// list, a product's page, and "立即预定" opening the booking form that the product's type calls for.
TEST_F(ShellScript, LocateBrowseAndReachTheBookingForm) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());

  const std::string script = road("locate-browse-booking-form");
  ASSERT_FALSE(script.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(90), 0) << shell.output();
  const std::string& out = shell.output();

  auto after = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    return at == std::string::npos ? std::string() : out.substr(at);
  };
  EXPECT_NE(after("tap 登录").find("== 查看我的旅行 =="), std::string::npos) << out;
  // Located: the city home is named after the place, with its hot car tours.
  std::string cityHome = after("tap 我在旅行中");
  EXPECT_NE(cityHome.find("== 東京都 =="), std::string::npos) << cityHome.substr(0, 3000);
  EXPECT_NE(cityHome.find("东京经典"), std::string::npos);
  // The chartered-car list, the product's page and, after the type came back, the booking form.
  EXPECT_NE(after("tap 包车畅游").find("== 包车畅游 =="), std::string::npos);
  std::string page = after("select 0 0");
  EXPECT_NE(page.find("== 行程详情 =="), std::string::npos);
  EXPECT_NE(page.find("(web) "), std::string::npos);
  std::string booking = after("tap 立即预定");
  EXPECT_NE(booking.find("== 订单填写 =="), std::string::npos) << booking;
  EXPECT_EQ(out.find("secret123"), std::string::npos) << "a typed password never reaches the transcript";
}

// The city home scrolled far: its header moved above the screen is neither drawn nor touched, and the hot tour
// whose pager was turned keeps its page while the table moves under the finger and back.
TEST_F(ShellScript, TheCityHomeScrolledFarKeepsItsPagesAndItsHeaderOutOfReach) {
  const std::string out = replay(
      "city-home-header-scrolled-away", [this](const std::string& base) { return appEnv(base, home); }, 90);
  auto step = [&](const std::string& command) { return e2e::step(out, command); };
  ASSERT_FALSE(out.empty());
  const std::regex cityLine("\n(#[0-9]+ )?東京都\n");

  // The city the location names is there with the command that located, without waiting for it.
  const std::string located = step("tap 我在旅行中");
  EXPECT_TRUE(std::regex_search(located, std::regex("\n#[0-9]+ 東京都\n"))) << located;
  EXPECT_NE(step("swipe left 东京经典").find("page 2"), std::string::npos) << step("swipe left 东京经典");
  const std::string scrolled = step("scroll table 600");
  EXPECT_FALSE(std::regex_search(scrolled, cityLine)) << scrolled;
  const size_t firstRow = scrolled.find("(row 0.0)");
  ASSERT_NE(firstRow, std::string::npos) << scrolled;
  EXPECT_EQ(scrolled.find("(page 2 of 6)", firstRow), scrolled.find("(page", firstRow)) << scrolled;
  // Named whole, the header's city off the screen is what the words mean, not the row that holds them as a part.
  EXPECT_NE(step("touch 東京都 10 10").find("error: \"東京都\" lies off the screen, above it"), std::string::npos)
      << step("touch 東京都 10 10");
  const std::string tapped = step("tap 東京都");
  ASSERT_FALSE(tapped.empty());
  EXPECT_EQ(tapped.find("== 选择城市 =="), std::string::npos) << tapped;
  EXPECT_NE(tapped.find("error: \"東京都\" lies off the screen"), std::string::npos) << tapped;
}

// A person's hands on every gesture: the store page the update opens, swiping through the guide, deleting and
// clearing typed text, the screens' own back, dragging, scrolling and pulling the tables.
TEST_F(ShellScript, EveryGestureOnce) {
  const std::string script = road("every-gesture");
  ASSERT_FALSE(script.empty());
  ChildProcess standin(SELVARO_STANDIN_BIN, e2e::standinArgsForRoad(script));  // the update it asks for
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(90), 0) << shell.output();
  const std::string& out = shell.output();
  auto after = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    return at == std::string::npos ? std::string() : out.substr(at);
  };

  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
  EXPECT_NE(after("alert 立即更新").find("(opened) http"), std::string::npos) << out;
  EXPECT_NE(after("swipe left").find("(page 2 of 3)"), std::string::npos);
  EXPECT_NE(after("tap #1").find("== 青枞旅行 =="), std::string::npos);
  EXPECT_NE(after("delete").find("(field: 请输入用户名/手机/邮箱) traveller (editing)"), std::string::npos);
  EXPECT_NE(after("clear").find("(field: 请输入密码) (editing)"), std::string::npos);
  EXPECT_NE(after("tap 登录").find("== 查看我的旅行 =="), std::string::npos) << "signed in as traveller";
  EXPECT_NE(after("back").find("== 青枞旅行 =="), std::string::npos);
  EXPECT_NE(after("drag table").find("(table) (more above)"), std::string::npos) << out;
  EXPECT_NE(after("tap 包车畅游").find("== 包车畅游 =="), std::string::npos);
  std::string last = out.substr(out.rfind("> back"));
  EXPECT_NE(last.find("== 東京都 =="), std::string::npos) << "the list's own 返回 leads to the city home";
  EXPECT_EQ(out.find("secret123"), std::string::npos);
  EXPECT_EQ(out.find("wrong"), std::string::npos);
  EXPECT_EQ(out.find("[ui]"), std::string::npos);
}

// The road without its pauses of a second or two: what the app does by itself in the moment after a command (the
// hours a date opens, the pay screen after the order's reply) is there before the next line, as for a person typing.
std::string withoutShortWaits(const std::string& script) {
  return std::regex_replace(script, std::regex("(^|\n)wait [12]\n"), "$1");
}

// The booking road: signed in and located, a chartered car from the city home, the booking form with a date of
// use, an hour, two adults and the contact data, the pay screen, Alipay answering 9000, and the trips; as the road
// has it, and with the pauses a script needed to let the app catch up taken out.
TEST_F(ShellScript, BookAChartedCarAndPayWithAlipay) {
  const std::string theRoad = e2e::road("book-chartered-car-alipay");
  ASSERT_FALSE(theRoad.empty());
  ASSERT_NE(withoutShortWaits(theRoad), theRoad);
  for (const std::string& script : {theRoad, withoutShortWaits(theRoad)}) {
    SCOPED_TRACE(script == theRoad ? "the road" : "without its short waits");
    const std::string dataFolder = home + (script == theRoad ? "/road" : "/no-waits");
    ASSERT_TRUE(std::filesystem::create_directory(dataFolder));
    std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all);
    bookAChartedCarAndPayWithAlipay(script, dataFolder);
  }
}

void ShellScript::bookAChartedCarAndPayWithAlipay(const std::string& script, const std::string& dataFolder) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  // The stand-in opens its products from tomorrow on; the first open day lists the hours from 14:00.
  const std::string day = e2e::tomorrow();

  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, dataFolder), script);
  ASSERT_EQ(shell.waitForExit(120), 0) << shell.output();
  const std::string& out = shell.output();

  auto after = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    return at == std::string::npos ? std::string() : out.substr(at);
  };
  std::string form = after("tap 立即预定");
  ASSERT_NE(form.find("== 订单填写 =="), std::string::npos) << out;
  EXPECT_NE(form.find("东京市区包车8小时"), std::string::npos);
  // The date closes the calendar and opens the hours of the first open day, the hour opens the persons.
  EXPECT_NE(after("pick").find("14:00"), std::string::npos) << after("pick").substr(0, 3000);
  std::string persons = after("select 1 0");
  EXPECT_NE(persons.find("成人(12岁以上)"), std::string::npos) << persons.substr(0, 3000);
  // The order went through and the pay screen shows it.
  std::string pay = out.substr(out.rfind("> tap 立即预定"));
  size_t payScreen = pay.find("== 支付页面 ==");
  ASSERT_NE(payScreen, std::string::npos) << pay.substr(0, 4000);
  EXPECT_NE(pay.find("出发地点: 新宿站", payScreen), std::string::npos) << pay.substr(payScreen, 3000);
  EXPECT_NE(pay.find("成人2人", payScreen), std::string::npos);
  EXPECT_NE(pay.find(std::string("出发时间: ") + day + " 14:00", payScreen), std::string::npos);
  // The total lies just below the screen's edge until the table is scrolled; then the amount shows before paying.
  const std::string scrolled = after("scroll table 100");
  EXPECT_NE(scrolled.substr(0, scrolled.find("> tap 立即支付")).find("￥1800"), std::string::npos)
      << scrolled.substr(0, 3000);
  // The screen says that the Alipay app waits, and how to answer it; it answered for that order; the tip, then the
  // trips.
  const std::string handedOver = after("tap 立即支付");
  EXPECT_NE(handedOver.substr(0, handedOver.find("> answer alipay 9000")).find("(waiting for Alipay: answer alipay"),
            std::string::npos)
      << handedOver.substr(0, 3000);
  std::string paid = after("answer alipay 9000");
  EXPECT_NE(paid.find("alipay: answered 9000 for order"), std::string::npos) << paid.substr(0, 2000);
  EXPECT_NE(paid.find(" 元); the pay screen took it\n"), std::string::npos) << paid.substr(0, 2000);
  EXPECT_NE(paid.find("支付成功  即将跳转[我的行程]"), std::string::npos) << paid.substr(0, 3000);
  EXPECT_NE(after("wait 3").find("== 查看我的旅行 =="), std::string::npos) << out.substr(out.size() - 3000);
  EXPECT_EQ(out.find("secret123"), std::string::npos);

  // The chat's connect, never answered here, waits in the background: the trip list the sign-in opens says so, and
  // so does the one the payment leads to; the screens between, the booking form and the pay screen among them, do
  // not. The list's two loads flash by, never written twice in a row (how many fall within one command depends on
  // how fast the machine answers).
  const std::string signedIn = out.substr(out.find("> tap 登录"), out.find("> back") - out.find("> tap 登录"));
  EXPECT_NE(signedIn.find("(shown and gone) 加载中..."), std::string::npos) << signedIn;
  EXPECT_EQ(signedIn.find("(shown and gone) 加载中...\n(shown and gone) 加载中...\n"), std::string::npos) << signedIn;
  EXPECT_NE(signedIn.find("== 查看我的旅行 =="), std::string::npos) << signedIn;
  EXPECT_NE(signedIn.find("(waiting for the chat server: answer im connect ok|error|badtoken)\n"), std::string::npos)
      << signedIn;
  const std::string between = out.substr(out.find("> back"), out.find("> wait 3") - out.find("> back"));
  EXPECT_NE(between.find("== 订单填写 =="), std::string::npos);
  EXPECT_NE(between.find("== 支付页面 =="), std::string::npos);
  EXPECT_EQ(between.find("(waiting for the chat server"), std::string::npos) << between.substr(0, 3000);
  EXPECT_NE(after("wait 3").find("(waiting for the chat server"), std::string::npos) << after("wait 3");
}

// A sample order waiting to be paid, paid from the trips with Alipay: Alipay tells the stand-in, so the trip list
// the app returns to shows it paid.
TEST_F(ShellScript, PayAWaitingOrderFromTheTripsAndFindItPaid) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());

  const std::string script = road("trips-pay-waiting-order-alipay");
  ASSERT_FALSE(script.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(120), 0) << shell.output();
  const std::string& out = shell.output();

  // The sample chartered car's card, from a point of the transcript on.
  auto card = [&](size_t from) {
    size_t at = from == std::string::npos ? std::string::npos : out.find("东京市区包车8小时", from);
    return at == std::string::npos ? std::string() : out.substr(at, 120);
  };
  const size_t before = out.find("> scroll table 1600"), after = out.rfind("> scroll table 1600");
  ASSERT_NE(before, after) << out;
  EXPECT_NE(card(before).find("待付款"), std::string::npos) << card(before);
  EXPECT_NE(out.find("alipay: answered 9000 for order SL2026900019"), std::string::npos);
  EXPECT_NE(card(after).find("已付款"), std::string::npos) << out.substr(after, 2000);
  EXPECT_NE(standin.waitForLine("order 900019 paid by Alipay", 10), "") << standin.output();
}

// Two bookings and one WeChat payment: a two-day park ticket (on the second page of service types; the date opens the
// first day's parks, that pick the second day's) booked and left unpaid, then an airport pick-up with its flight and
// hotel, paid with WeChat Pay (prepay id from the stand-in, the signed payment handed to the WeChat stand-in, which
// answers 0), and the trips, fetched afresh, with the pick-up paid.
TEST_F(ShellScript, BookATwoDayParkTicketAndAPickUpAndPayThePickUpWithWeChatPay) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  const std::string day = e2e::tomorrow();

  const std::string script = road("book-park-ticket-and-pick-up-wechat-pay");
  ASSERT_FALSE(script.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(150), 0) << shell.output();
  const std::string& out = shell.output();

  auto after = [&](const std::string& command, size_t from = 0) {
    size_t at = out.find("> " + command, from);
    return at == std::string::npos ? std::string() : out.substr(at);
  };
  // The ticket: both days' parks chosen, the order placed and shown on its pay screen.
  const size_t ticketForm = out.find("== 订单填写 ==");
  ASSERT_NE(ticketForm, std::string::npos) << out;
  EXPECT_NE(after("select 2 1").find("迪士尼海洋"), std::string::npos);
  std::string ticketPay = after("tap 立即预定", out.find("> type 请输入联系人手机号码"));
  ASSERT_NE(ticketPay.find("== 支付页面 =="), std::string::npos) << ticketPay.substr(0, 4000);
  EXPECT_NE(ticketPay.find("东京迪士尼二日门票"), std::string::npos);
  EXPECT_NE(ticketPay.find(std::string("预约时间: ") + day), std::string::npos);

  // The pick-up on its pay screen, then WeChat Pay.
  const size_t payNow = out.find("> tap 立即支付");
  ASSERT_NE(payNow, std::string::npos);
  const std::string pickUpPay = out.substr(out.rfind("== 支付页面 ==", payNow));
  EXPECT_NE(pickUpPay.find("成田机场接送机"), std::string::npos) << pickUpPay.substr(0, 3000);
  EXPECT_NE(pickUpPay.find(std::string("预计到达时间: ") + day + " 18:00"), std::string::npos);
  EXPECT_NE(pickUpPay.find("终点: 新宿华盛顿酒店"), std::string::npos);
  const size_t answered = out.find("> answer wechat pay 0");
  ASSERT_NE(answered, std::string::npos);
  EXPECT_EQ(out.substr(payNow, answered - payNow).find("提示信息"), std::string::npos) << "no prepay failure";
  EXPECT_NE(out.substr(payNow, answered - payNow).find("(waiting for WeChat Pay: answer wechat pay <errCode>"),
            std::string::npos)
      << out.substr(payNow, answered - payNow);
  std::string paid = after("answer wechat pay 0");
  EXPECT_NE(paid.find("wechat: payment wx"), std::string::npos) << paid.substr(0, 2000);
  EXPECT_NE(paid.find("支付成功  即将跳转[我的行程]"), std::string::npos) << paid.substr(0, 3000);
  EXPECT_NE(after("wait 3", out.find("> answer wechat pay 0")).find("== 查看我的旅行 =="), std::string::npos)
      << out.substr(out.size() - 3000);

  // The trips show the pick-up paid, and the ticket still waiting.
  const std::string trips = after("scroll table 900");
  const size_t pickUpCard = trips.find("NH920"), ticketCard = trips.find("东京迪士尼二日门票");
  ASSERT_NE(pickUpCard, std::string::npos) << trips.substr(0, 3000);
  EXPECT_NE(trips.substr(pickUpCard, 40).find("已付款"), std::string::npos) << trips.substr(pickUpCard, 200);
  ASSERT_NE(ticketCard, std::string::npos) << trips.substr(0, 3000);
  EXPECT_NE(trips.substr(ticketCard, 60).find("待付款"), std::string::npos) << trips.substr(ticketCard, 200);

  // The stand-in gave the prepay id for the pick-up's order at its price in fen.
  EXPECT_NE(standin.waitForLine(" (45000 fen): prepay id wx", 10), "") << standin.output();
  // WeChat Pay told the stand-in of the payment.
  EXPECT_NE(standin.waitForLine(" paid by WeChat Pay", 10), "") << standin.output();
  const std::string apiKey = Settings::shared().get("wechat_pay_api_key");
  ASSERT_FALSE(apiKey.empty());
  EXPECT_EQ(out.find(apiKey), std::string::npos);
  EXPECT_EQ(standin.output().find(apiKey), std::string::npos);
}

}  // namespace
}  // namespace selvaro
