// The trips road end to end: the real shell against the real stand-in, driven by a script as a person types it.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <utility>

#include "e2e/ScriptRun.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

using e2e::road;
using e2e::startStandin;

std::map<std::string, std::string> appEnv(const std::string& base, const std::string& home) {
  return {{"SELVARO_USER_API_BASE", base},       {"SELVARO_OPS_API_BASE", base},    {"SELVARO_MOBILE_WEB_BASE", base},
          {"SELVARO_WECHAT_OAUTH_BASE", base},   {"SELVARO_ALIPAY_API_BASE", base}, {"SELVARO_HOME", home},
          {"SELVARO_HTTP_TIMEOUT_SECONDS", "10"}};
}

class TripsShellScript : public e2e::ScriptRun {};

// The whole trips road: sign in, book a chartered car and pay it with Alipay, the trip list, the detail of today's
// carpool with its guide and a chat with him, the service confirmed, a review, a new avatar from a picture file,
// and logging out.
TEST_F(TripsShellScript, BookPayFollowChatConfirmReviewAvatarLogout) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  // The road names its picture from the source folder, where a person runs it; here it gets the full path.
  std::string script = road("trips-book-chat-confirm-review-avatar-logout");
  const std::string relative = "photo fuzz/corpus/png/bars.png";
  const size_t photo = script.find(relative);
  ASSERT_NE(photo, std::string::npos) << script;
  script.replace(photo, relative.size(), "photo " + std::string(SELVARO_SOURCE_DIR) + "/fuzz/corpus/png/bars.png");
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(180), 0) << shell.output();
  const std::string& out = shell.output();
  // The transcript from a command up to the next one.
  auto step = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    if (at == std::string::npos) return std::string();
    size_t next = out.find("\n> ", at + 1);
    return out.substr(at, next == std::string::npos ? std::string::npos : next - at);
  };
  auto after = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    return at == std::string::npos ? std::string() : out.substr(at);
  };

  // Each control a person sees is drawn once, with the word the road's commands reach it by, and each command
  // with such a word went through.
  struct Drawn {
    const char* command;  // the step, the first of its kind after `after`
    const char* after;
    std::vector<std::string> once;   // each drawn exactly once in that step
    std::vector<std::string> never = {};  // drawn nowhere in that step (a caption beside its control, a picture name)
  };
  const Drawn kDrawn[] = {
      {"tap 查看我的旅行",
       "",
       {"[微信登录] <weixin>\n", "[微博登录] <weibo>\n", "[QQ登录] <QQ>\n", "微信登录", "weixin"}},
      {"tap 我在旅行中",
       "",
       {"[包车畅游] <icon_baoche>\n", "[接送机] <icon_jiesongji>\n"},
       {"\n包车畅游\n", "\n接送机\n"}},
      // The product page reads each link once, where it stands.
      {"select 0 0", "", {"[返回首页]\n", "相关推荐\n"}, {"  返回首页\n", "\n返回首页\n"}},
      // The form just opened: nothing lies above its first row, and the open days show once, by their marks.
      {"tap 立即预定", "", {"== 订单填写 ==\n", "(calendar "}, {"(more above)", "<rili1>"}},
      {"pick +1", "", {"[用车日期]\n", "[用车时间]\n"}, {"  用车日期\n", "  用车时间\n"}},
      {"pick +1", "", {"(row 1.0) 14:00\n", "(row 1.1) 15:00\n", "14:00"}, {"xuan"}},
      {"tap +", "", {"#6 [-] <jian1>\n", "#7 [+] <jia1>\n"}},
      {"tap 立即预定",
       "> type 请输入联系人手机号码",
       {"(row 1.0) <alipay> 使用支付宝 (selected)\n", "(row 1.1) <weixinpay> 使用微信支付\n"},
       {"xuan"}},
      {"tap 聊天", "", {"(chat) 田中健\n", "(text view 消息)\n"}},
      {"type 消息 几点集合?", "", {"(text view 消息) 几点集合? (editing)\n", "(scroll message list)\n"}},
      {"tap 好评",
       "",
       {"(text view 评价内容) 在此输入您对本次服务的评价\n", "(stars 导游是否准时 星级) 0/5\n", " 好评 (selected)\n",
        " 中评\n"},
       {"ping"}},
      {"type 评价内容 司机准时又热情", "", {"(text view 评价内容) 司机准时又热情 (editing)\n"}},
      {"touch \"导游是否准时 星级\" 240 15", "", {"(stars 导游是否准时 星级) 5/5\n"}},
      {"touch \"行程是否熟悉 星级\" 160 15", "", {"(stars 行程是否熟悉 星级) 4/5\n"}},
  };
  for (const auto& d : kDrawn) {
    SCOPED_TRACE(d.command);
    const std::string drawn = e2e::step(out, d.command, d.after);
    ASSERT_FALSE(drawn.empty()) << out.substr(0, 3000);
    EXPECT_EQ(drawn.find("\nerror: "), std::string::npos) << drawn;
    for (const auto& line : d.once) {
      const size_t at = drawn.find(line);
      EXPECT_TRUE(at != std::string::npos && drawn.find(line, at + 1) == std::string::npos) << line << "\n" << drawn;
    }
    for (const auto& line : d.never) EXPECT_EQ(drawn.find(line), std::string::npos) << line << "\n" << drawn;
  }

  // Located: the city home's toast came and went; its picture controls are drawn by their names.
  const std::string cityHome = after("tap 我在旅行中").substr(0, after("tap 我在旅行中").find("> tap 包车畅游"));
  EXPECT_NE(cityHome.find("(shown and gone) 定位完成\n"), std::string::npos) << cityHome;
  EXPECT_NE(cityHome.find("[扫一扫] <icon_sao>"), std::string::npos);
  EXPECT_NE(cityHome.find("[我的行程] <icon_xingcheng>"), std::string::npos);
  EXPECT_NE(cityHome.find("[东京经典封面]"), std::string::npos);

  // Paid, then the trips.
  EXPECT_NE(after("answer alipay 9000").find("== 查看我的旅行 =="), std::string::npos) << out.substr(0, 4000);
  const std::string list = step("wait 2.5");
  EXPECT_NE(list.find("traveller"), std::string::npos) << list;

  // The detail of today's carpool, its chat with the guide.
  const std::string detail = step("tap 东京-富士山结伴拼车一日游");
  ASSERT_NE(detail.find("== 行程详情 =="), std::string::npos) << after("scroll table 500").substr(0, 3000);
  EXPECT_NE(detail.find("服务确认中"), std::string::npos);
  // While the message is typed the input bar stands on the keyboard, and "发送" sends it.
  const std::string typing = step("type 消息");
  EXPECT_NE(typing.find("\n(keyboard)"), std::string::npos) << typing;
  EXPECT_TRUE(std::regex_search(typing, std::regex("#[0-9]+ \\[发送\\]"))) << typing;
  EXPECT_NE(step("tap 发送").find("我: 几点集合?"), std::string::npos) << step("tap 发送");
  const std::string chat = step("answer im message guide_tanaka");
  EXPECT_NE(chat.find("几点集合?"), std::string::npos) << chat;
  EXPECT_NE(chat.find("八点新宿站西口"), std::string::npos) << chat;

  // Back on the list: confirmed after the question, fetched again, and the order waits for its review. The
  // confirmation's toast went with the reload, before the drawing.
  EXPECT_NE(step("tap 确认服务完成").find("确认服务完成?"), std::string::npos) << step("back");
  std::string confirmed = after("alert 是");
  EXPECT_NE(confirmed.substr(0, confirmed.find("> tap 评价")).find("(shown and gone) 确认成功！\n"), std::string::npos)
      << step("alert 是");
  confirmed = confirmed.substr(0, confirmed.find("> tap 评价"));
  const size_t order = confirmed.rfind("东京-富士山结伴拼车一日游");
  ASSERT_NE(order, std::string::npos) << confirmed.substr(0, 3000);
  EXPECT_EQ(confirmed.compare(confirmed.find('\n', order) + 1, std::string("    待评价").size(), "    待评价"), 0)
      << confirmed.substr(order, 300);

  // While the text is typed the keyboard lies over "提交评价"; the touch on a star row ends the typing, and the
  // button is reached again.
  EXPECT_NE(step("tap 评价").find("提交评价"), std::string::npos) << step("tap 评价");
  const std::string typed = step("type 评价内容");
  EXPECT_NE(typed.find("\n(keyboard)"), std::string::npos) << typed;
  EXPECT_FALSE(std::regex_search(typed, std::regex("#[0-9]+ \\[提交评价\\]"))) << typed;
  EXPECT_NE(step("tap 提交评价").find("error: \"提交评价\" is covered by"), std::string::npos) << step("tap 提交评价");
  const std::string touched = step("touch \"导游是否准时 星级\"");
  EXPECT_EQ(touched.find("(keyboard)"), std::string::npos) << touched;
  EXPECT_TRUE(std::regex_search(touched, std::regex("#[0-9]+ \\[提交评价\\]"))) << touched;
  // The review went out and the screen returned to the list.
  const std::string reviewed = after("tap 提交评价");
  EXPECT_NE(reviewed.substr(0, reviewed.find("> tap 头像")).find("评价成功！"), std::string::npos)
      << reviewed.substr(0, 3000);
  const std::string afterReview = reviewed.substr(0, reviewed.find("> tap 头像"));
  EXPECT_NE(afterReview.find("== 查看我的旅行 ==", afterReview.find("> wait 2.5")), std::string::npos)
      << afterReview.substr(0, 3000);

  // The picture is shown, uploaded and its address stored.
  EXPECT_NE(step("photo").find("<picture 64x4>"), std::string::npos) << step("photo");
  const std::string stored = step("defaults");
  EXPECT_NE(stored.find("avatar = " + base + "/"), std::string::npos) << stored;
  EXPECT_NE(stored.find("AVATAR_PIC = "), std::string::npos);

  // Logged out: back on the start screen with a blank session.
  EXPECT_NE(step("sheet 登出").find("== 青枞旅行 =="), std::string::npos) << step("sheet 登出");
  const std::string blank = out.substr(out.rfind("> defaults"));
  EXPECT_NE(blank.find("username = \"\""), std::string::npos) << blank;
  EXPECT_NE(blank.find("Chat_Login_Status = 0"), std::string::npos) << blank;
  EXPECT_EQ(out.find("secret123"), std::string::npos);
}

// A finger reaches only what lies on top, and an eye sees only that: the dimmed fee pop-up over the order detail
// leaves its close image the only control with the rows still drawn beneath it, and the opaque chat laid over the
// detail's rows hides them.
TEST_F(TripsShellScript, ThePopUpAndTheChatOverTheDetailTakeTheTouchesOfWhatTheyCover) {
  const std::string out = replay(
      "detail-pop-up-and-chat-cover-the-screen", [this](const std::string& base) { return appEnv(base, home); }, 120);
  // The first `command` typed after `after`.
  auto step = [&](const std::string& after, const std::string& command) {
    return e2e::step(out, command, "> " + after);
  };
  ASSERT_FALSE(out.empty());
  const std::regex numberedRow("#[0-9]+ \\(row");

  // A row cut by the table's top edge and the strip pinned over it is drawn with the part of it that shows.
  const std::string scrolled = step("wait 1", "scroll table 400");
  const size_t cut = scrolled.find("(row 0.3)");
  ASSERT_NE(cut, std::string::npos) << scrolled;
  EXPECT_NE(scrolled.find("服务时间", cut), std::string::npos) << scrolled;
  EXPECT_EQ(scrolled.find("司机驾龄"), std::string::npos) << "beneath the strip\n" << scrolled;
  EXPECT_EQ(scrolled.find("服务人员"), std::string::npos) << scrolled;
  EXPECT_EQ(scrolled.find("出发地点: 新宿站西口"), std::string::npos) << "the header lies beneath the bar\n"
                                                                      << scrolled;

  const std::string open = step("scroll table 400", "tap 费用说明");
  ASSERT_NE(open.find("(live blur"), std::string::npos) << out.substr(out.find("> scroll table 400"), 6000);
  EXPECT_NE(open.find("#1 [关闭] <x>"), std::string::npos) << open;
  EXPECT_EQ(open.find("#2 "), std::string::npos) << "the close image is the only control\n" << open;
  EXPECT_NE(open.find("(row 0.5)"), std::string::npos) << "what the pop-up covers is still drawn";
  for (const char* command : {"tap 返回", "tap 联系客服", "scroll table 100"}) {
    SCOPED_TRACE(command);
    const std::string refused = step("wait 1", command);
    EXPECT_EQ(refused.find("\nerror: "), refused.find('\n')) << refused;
  }
  EXPECT_NE(step("wait 1", "tap 返回").find("error: \"返回\" is covered by the pop-up \"费用说明\""), std::string::npos);
  EXPECT_NE(step("wait 1", "scroll table 100").find("error: the table is covered by the pop-up \"费用说明\""),
            std::string::npos);
  EXPECT_EQ(out.find("(action sheet)"), std::string::npos);

  const std::string closed = step("scroll table 100", "tap 关闭");
  EXPECT_EQ(closed.find("(live blur"), std::string::npos) << closed;
  EXPECT_TRUE(std::regex_search(closed, std::regex("#[0-9]+ 联系客服"))) << closed;
  EXPECT_TRUE(std::regex_search(closed, numberedRow)) << closed;

  const std::string chat = step("wait 1", "tap 聊天");
  EXPECT_NE(chat.find("(chat) 田中健\n"), std::string::npos) << chat;
  EXPECT_EQ(chat.find("(row "), std::string::npos) << "the chat lies over the rows\n" << chat;
  EXPECT_TRUE(std::regex_search(chat, std::regex("#[0-9]+ \\[发送\\]"))) << chat;
  EXPECT_NE(step("tap 聊天", "tap 返回").find("== 查看我的旅行 =="), std::string::npos) << out;

  // The chat's connect is never answered on this road: the detail, which holds the chat, says so with each drawing,
  // whichever tab shows.
  const std::pair<const char*, const char*> kDetailDrawings[] = {
      {"scroll table 500", "tap 东京-富士山结伴拼车一日游"}, {"wait 1", "tap 关闭"}, {"wait 1", "tap 聊天"}};
  for (const auto& [before, command] : kDetailDrawings) {
    SCOPED_TRACE(command);
    const std::string drawn = step(before, command);
    EXPECT_NE(drawn.find("== 行程详情 =="), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("(waiting for the chat server: answer im connect ok|error|badtoken)"), std::string::npos)
        << drawn;
  }
}

}  // namespace
}  // namespace selvaro
