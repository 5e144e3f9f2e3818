// The real programs end to end: the stand-in server on a free loopback port, and the shell driven by a script
// the way a person would type it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ChildProcess.h"

namespace selvaro {
namespace {

// Starts the stand-in on a free port with the given update mode; returns its base URL or "".
std::string startStandin(ChildProcess& standin) {
  std::string line = standin.waitForLine("listening on 127.0.0.1:", 10);
  auto colon = line.rfind(':');
  return colon == std::string::npos ? "" : "http://127.0.0.1" + line.substr(colon);
}

std::map<std::string, std::string> appEnv(const std::string& base, const std::string& home) {
  return {{"SELVARO_USER_API_BASE", base}, {"SELVARO_OPS_API_BASE", base},      {"SELVARO_MOBILE_WEB_BASE", base},
          {"SELVARO_WECHAT_OAUTH_BASE", base}, {"SELVARO_HOME", home}, {"SELVARO_HTTP_TIMEOUT_SECONDS", "10"}};
}

std::string tempHome() {
  char pattern[] = "/tmp/selvaro-e2e-XXXXXX";
  char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

TEST(ShellScript, LaunchShowsTheOptionalUpdateOverTheGuideThenTheStartScreen) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--update", "optional", "--quiet"});
  std::string base = startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  std::string home = tempHome();

  const std::string script =
      "wait 2\n"
      "alert 取消\n"
      "tap #1\n"
      "defaults\n"
      "quit\n";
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

  std::string cleanup = "rm -rf '" + home + "'";
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

}  // namespace
}  // namespace selvaro
