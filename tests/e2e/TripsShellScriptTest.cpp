// The trips road end to end: the real shell against the real stand-in, driven by a script as a person types it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/device/ImageCodec.h"
#include "platform/foundation/Files.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

std::string startStandin(ChildProcess& standin) {
  std::string line = standin.waitForLine("listening on 127.0.0.1:", 10);
  auto colon = line.rfind(':');
  return colon == std::string::npos ? "" : "http://127.0.0.1" + line.substr(colon);
}

std::map<std::string, std::string> appEnv(const std::string& base, const std::string& home) {
  return {{"SELVARO_USER_API_BASE", base}, {"SELVARO_OPS_API_BASE", base},      {"SELVARO_MOBILE_WEB_BASE", base},
          {"SELVARO_WECHAT_OAUTH_BASE", base}, {"SELVARO_HOME", home}, {"SELVARO_HTTP_TIMEOUT_SECONDS", "10"}};
}

class TripsShellScript : public testing::Test {
 protected:
  TripsShellScript() {
    char pattern[] = "/tmp/selvaro-e2e-XXXXXX";
    if (char* dir = mkdtemp(pattern)) home = dir;
  }
  ~TripsShellScript() override {
    std::error_code ec;
    if (!home.empty()) std::filesystem::remove_all(home, ec);
  }
  std::string home;
};

// Sign in, the trip list with the sample orders, a pull that asks again, the service of today confirmed, a new
// avatar from a picture file, and logging out.
TEST_F(TripsShellScript, TripListConfirmAvatarAndLogout) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  Image face{64, 48, 3, std::vector<uint8_t>(64 * 48 * 3, 0x5a)};
  const std::string picture = home + "/face.png";
  ASSERT_TRUE(Files::writeAtomic(picture, *ImageCodec::pngRepresentation(face)));

  const std::string script =
      "tap #1\n"
      "tap 查看我的旅行\n"
      "tap 青枞账号登录\n"
      "type 请输入用户名/手机/邮箱 traveller\n"
      "type 请输入密码 secret123\n"
      "tap 登录\n"
      "wait 2\n"
      "answer im connect ok\n"
      "pull\n"
      "wait 2\n"
      "scroll table 500\n"
      "tap 确认服务完成\n"
      "alert 是\n"
      "wait 0.5\n"
      "wait 2\n"
      "tap 头像\n"
      "sheet 从相册获取\n"
      "photo " + picture + "\n"
      "wait 2\n"
      "defaults\n"
      "tap 头像\n"
      "sheet 登出\n"
      "wait 1\n"
      "defaults\n"
      "quit\n";
  ChildProcess shell(SELVARO_SHELL_BIN, {}, appEnv(base, home), script);
  ASSERT_EQ(shell.waitForExit(120), 0) << shell.output();
  const std::string& out = shell.output();
  auto after = [&](const std::string& command) {
    size_t at = out.find("> " + command);
    return at == std::string::npos ? std::string() : out.substr(at);
  };

  const std::string list = after("tap 登录");
  ASSERT_NE(list.find("== 查看我的旅行 =="), std::string::npos) << out;
  EXPECT_NE(list.find("traveller"), std::string::npos);
  EXPECT_NE(list.find("[联系司机]"), std::string::npos) << list.substr(0, 3000);

  // Today's service waiting for the traveller: asked first, confirmed, and the list shows it to be reviewed.
  const std::string confirm = after("tap 确认服务完成");
  ASSERT_NE(confirm.find("确认服务完成?"), std::string::npos) << after("scroll table 500").substr(0, 3000);
  // Confirmed and fetched again: the order now waits for its review.
  std::string confirmed = after("alert 是");
  confirmed = confirmed.substr(0, confirmed.find("> tap 头像"));
  const size_t order = confirmed.rfind("东京-富士山结伴拼车一日游");
  ASSERT_NE(order, std::string::npos) << confirmed.substr(0, 3000);
  EXPECT_EQ(confirmed.compare(confirmed.find('\n', order) + 1, std::string("    待评价").size(), "    待评价"), 0)
      << confirmed.substr(order, 300);
  EXPECT_EQ(confirmed.find("[确认服务完成]"), std::string::npos);

  // The picture is shown, uploaded and its address stored; the file is private.
  const std::string picked = after("photo");
  EXPECT_NE(picked.find("<picture 64x48>"), std::string::npos) << picked.substr(0, 2000);
  const std::string stored = after("defaults");
  EXPECT_NE(stored.find("avatar = " + base + "/"), std::string::npos) << stored.substr(0, 1000);
  EXPECT_NE(stored.find("AVATAR_PIC = "), std::string::npos);

  // Logged out: back on the start screen with a blank session.
  const std::string loggedOut = after("sheet 登出");
  EXPECT_NE(loggedOut.find("== 青枞旅行 =="), std::string::npos) << loggedOut.substr(0, 2000);
  const std::string blank = out.substr(out.rfind("> defaults"));
  EXPECT_NE(blank.find("username = \"\""), std::string::npos) << blank;
  EXPECT_NE(blank.find("Chat_Login_Status = 0"), std::string::npos) << blank;
  EXPECT_EQ(out.find("secret123"), std::string::npos);
}

}  // namespace
}  // namespace selvaro
