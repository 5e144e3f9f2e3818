#pragma once
// What the end-to-end script tests share: the stand-in started as its own program, the roads read from their
// files, and a private data folder for each run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace selvaro::e2e {

// The base URL of a stand-in started with --port 0, read from its first line; "" when it did not start.
inline std::string startStandin(ChildProcess& standin) {
  std::string line = standin.waitForLine("listening on 127.0.0.1:", 10);
  auto colon = line.rfind(':');
  return colon == std::string::npos ? "" : "http://127.0.0.1" + line.substr(colon);
}

// A road a person can replay with `scripts/run --script tests/e2e/roads/<name>.script`; "" when it is missing.
inline std::string road(const std::string& name) {
  std::ifstream in(std::string(SELVARO_SOURCE_DIR) + "/tests/e2e/roads/" + name + ".script");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How to start the stand-in for a road: quiet, on a free port, with the options the road asks for in its first
// line ("# standin: --update optional"), the line `scripts/run` honours too.
inline std::vector<std::string> standinArgsForRoad(const std::string& script) {
  std::vector<std::string> args = {"--port", "0", "--quiet"};
  const std::string kHeader = "# standin:";
  if (script.rfind(kHeader, 0) != 0) return args;
  std::istringstream words(script.substr(kHeader.size(), script.find('\n') - kHeader.size()));
  for (std::string word; words >> word;) args.push_back(word);
  return args;
}

// The shell's environment against the stand-in at base, with its data in home.
inline std::map<std::string, std::string> appEnv(const std::string& base, const std::string& home) {
  return {{"SELVARO_USER_API_BASE", base},
          {"SELVARO_OPS_API_BASE", base},
          {"SELVARO_MOBILE_WEB_BASE", base},
          {"SELVARO_WECHAT_OAUTH_BASE", base},
          {"SELVARO_WECHAT_PAY_API_BASE", base},
          {"SELVARO_ALIPAY_API_BASE", base},
          {"SELVARO_HOME", home},
          {"SELVARO_HTTP_TIMEOUT_SECONDS", "10"}};
}

// Tomorrow's date on this machine's clock, as "2026-05-01": the stand-in opens its products from tomorrow on.
inline std::string tomorrow() {
  std::time_t t = std::time(nullptr) + 24 * 60 * 60;
  std::tm local{};
  localtime_r(&t, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}

// The transcript of the first `command` typed after the text `from`, up to the next command; "" when none was.
inline std::string step(const std::string& transcript, const std::string& command, const std::string& from = "") {
  size_t start = from.empty() ? 0 : transcript.find(from);
  size_t at = start == std::string::npos ? start : transcript.find("> " + command, start);
  if (at == std::string::npos) return "";
  size_t next = transcript.find("\n> ", at + 1);
  return transcript.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// Each run gets a private data folder of its own, removed afterwards.
class ScriptRun : public testing::Test {
 protected:
  ScriptRun() {
    char pattern[] = "/tmp/selvaro-e2e-XXXXXX";
    if (char* dir = mkdtemp(pattern)) home = dir;
  }
  ~ScriptRun() override {
    std::error_code ec;
    if (!home.empty()) std::filesystem::remove_all(home, ec);
  }

  using Environment = std::map<std::string, std::string>;
  // The shell's transcript of a road replayed against a stand-in of its own (started with --port 0 --quiet), with
  // the environment env gives for the stand-in's base URL; "" (and a failed test) when either did not run through.
  std::string replay(const std::string& roadName, const std::function<Environment(const std::string&)>& env,
                     double seconds) {
    ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
    const std::string base = startStandin(standin);
    const std::string script = road(roadName);
    if (base.empty() || home.empty() || script.empty()) {
      ADD_FAILURE() << "no stand-in, data folder or road " << roadName << ": " << standin.output();
      return "";
    }
    ChildProcess shell(SELVARO_SHELL_BIN, {}, env(base), script);
    if (shell.waitForExit(seconds) != 0) {
      ADD_FAILURE() << shell.output();
      return "";
    }
    return shell.output();
  }

  std::string home;
};

}  // namespace selvaro::e2e
