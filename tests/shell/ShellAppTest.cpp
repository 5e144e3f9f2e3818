// The shell over the real application delegate, on the fake transport and the simulated outside services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "ShellTestSupport.h"
#include "app/AppDelegate.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/Shell.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The username is printed in full, but each seeded secret appears only as "***". The values are
// seeded before launch so the delegate starts with them already stored.
TEST(ShellAppTest, DrivesTheLaunchedAppAndNeverPrintsASecret) {
  AppHarness harness;
  UserDefaults::standard().setBool(keys::kIsFirst, true);
  UserDefaults::standard().setString(keys::kUsername, "13800000000");
  UserDefaults::standard().setString(keys::kNonce, "nonce-secret-1");
  UserDefaults::standard().setString(keys::kToken, "token-secret-2");
  UserDefaults::standard().setString(keys::kRongToken, "rong-secret-3");
  // Launching and then running until idle lets the launched screens settle before the shell reads
  // them.
  Application::shared().launch(std::make_shared<AppDelegate>(), Value::object());
  harness.runUntilIdle();

  std::ostringstream out;
  Shell shell(out);
  std::istringstream in("settings\ndefaults\nbackground\nforeground\nshow\nquit\n");
  StreamLineSource source(in);
  // The script ends with `quit`, and `run` reports 0 for that ending.
  EXPECT_EQ(shell.run(source), 0);

  std::string text = out.str();
  EXPECT_THAT(text, HasSubstr("青枞旅行"));
  EXPECT_THAT(text, HasSubstr("username = 13800000000\n"));
  EXPECT_THAT(text, HasSubstr("nonce = ***\n"));
  // Each seeded secret must be absent from the whole transcript, not only from the `defaults`
  // listing.
  for (const char* secret : {"nonce-secret-1", "token-secret-2", "rong-secret-3"})
    EXPECT_THAT(text, Not(HasSubstr(secret))) << secret;
  // Besides the three seeded keys, every key that Settings marks secret must print masked. Its raw
  // value is checked only when non-empty, since an empty string is a substring of any text.
  Value listing = Settings::shared().listing();
  for (auto& [key, value] : listing.items()) {
    if (!Settings::shared().isSecret(key)) continue;
    SCOPED_TRACE(key);
    EXPECT_THAT(text, HasSubstr(key + " = ***\n"));
    std::string secret = Settings::shared().get(key);
    if (!secret.empty()) {
      EXPECT_THAT(text, Not(HasSubstr(secret)));
    }
  }
}

// Screens without a bar are headed by the title they show, or by what they are where nothing names them.
TEST(ShellAppTest, EveryScreenIsHeadedByItsName) {
  AppHarness harness;
  Application::shared().launch(std::make_shared<AppDelegate>(), Value::object());
  harness.runUntilIdle();
  // Two left swipes bring the guide to its last page, where `tap #1` leads out. The script then
  // opens registration, goes back, and opens the account login.
  const std::string out = testing::shellTranscript(
      "swipe left\nswipe left\ntap #1\ntap 查看我的旅行\ntap 注册账号\nback\ntap 查看我的旅行\ntap 青枞账号登录\n"
      "quit\n");
  // The guide's heading comes before any echoed command, because the transcript opens with the
  // screen as it stands.
  EXPECT_TRUE(out.starts_with("== 引导页 ==\n")) << out;
  for (const char* step : {"> tap 查看我的旅行\n== 青枞旅行 ==\n<beijing_Login_BG>\n", "> tap 注册账号\n== 注册账号 ==\n",
                           "> tap 青枞账号登录\n== 青枞账号登录 ==\n"})
    EXPECT_THAT(out, HasSubstr(step));
  EXPECT_THAT(out, Not(HasSubstr("(untitled)")));
}

}  // namespace
}  // namespace selvaro
