// Replies no honest server sends, played byte by byte from a raw socket to the registration form over a real
// connection: each ends in the message the reply rules give, and the number and passwords typed stay in place.

#include <algorithm>
#include <string>

#include "LoginFormFixture.h"
#include "app/api/SLbaseService.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "platform/ui/TextField.h"
#include "support/net/RawSocketServer.h"

namespace selvaro::testing {
namespace {

using Flow = LoginFlow<SLResgisterViewController>;

std::string reply(const std::string& body, const std::string& contentType = "application/json") {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(HostileReplies, EachEndsInTheRulesMessageWithNothingTypedLost) {
  const std::string network = std::string("toast:") + SLbaseService::kNetworkMessage;
  const std::string controls = "\x1b]0;owned\x07\x1b[2J\x1b[31mred\r\x08";
  struct Case {
    const char* name;
    RawSocketServer::Script script;
    std::vector<std::string> huds;  // once the waiting spinner is gone
  };
  const std::string errorBody = R"({"err_code":"1004","err_msg":"该手机号已注册"})";
  const Case kCases[] = {
      {"data nested three hundred thousand deep",
       RawSocketServer::Script().readRequest().write(reply(R"({"err_code":"0","data":)" + nested(300000) + "}")),
       {network}},
      {"message nested three hundred thousand deep",
       RawSocketServer::Script().readRequest().write(reply(R"({"err_code":"5","err_msg":)" + nested(300000) + "}")),
       {network}},
      {"a line break for a body", RawSocketServer::Script().readRequest().write(reply("\n", "text/html")), {network}},
      {"two spaces for a body", RawSocketServer::Script().readRequest().write(reply("  ", "text/plain")), {network}},
      {"one space: no object, nothing to show",
       RawSocketServer::Script().readRequest().write(reply(" ", "text/html")),
       {}},
      {"reset before any reply", RawSocketServer::Script().readRequest().reset(), {network}},
      {"reset halfway through the body",
       RawSocketServer::Script().readRequest().write(reply(errorBody).substr(0, 120)).reset(),
       {network}},
      {"cut short, then closed",
       RawSocketServer::Script().readRequest().write(reply(errorBody).substr(0, reply(errorBody).size() - 5)),
       {network}},
      {"trickled, one byte at a time",
       RawSocketServer::Script().readRequest().trickle(reply(errorBody), 0.002),
       {"toast:该手机号已注册"}},
      {"a message without a code",
       RawSocketServer::Script().readRequest().write(reply(R"({"err_msg":"稍后再试"})")),
       {"toast:稍后再试"}},
      {"control characters in the message",
       RawSocketServer::Script().readRequest().write(
           reply(R"({"err_code":"9","err_msg":)" + Value(controls).dump() + "}")),
       {"toast:" + controls}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RawSocketServer server(c.script);
    Flow f(SLThirdSDKModel::kAccountLogin, AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", server.url(""));
    ASSERT_TRUE(f.ui.type("请输入手机号", "13800138000"));
    ASSERT_TRUE(f.ui.type("请输入密码", "pass-word1"));
    ASSERT_TRUE(f.ui.type("请确认密码", "pass-word1"));
    ASSERT_TRUE(f.ui.tap("注册"));
    auto waiting = [&] {
      auto huds = f.app.huds();
      return std::find(huds.begin(), huds.end(), "spinner:注册中...") != huds.end();
    };
    ASSERT_TRUE(waiting());
    ASSERT_TRUE(f.app.runUntil([&] { return !waiting(); }, 20));
    EXPECT_EQ(f.app.huds(), c.huds);
    EXPECT_EQ(f.screen->textAccount()->text(), "13800138000");
    EXPECT_EQ(f.screen->textPwd1()->text(), "pass-word1");
    EXPECT_EQ(f.screen->textPwd2()->text(), "pass-word1");
    EXPECT_TRUE(f.flowShown());
    EXPECT_FALSE(SessionRecord::signedIn());
  }
}

}  // namespace
}  // namespace selvaro::testing
