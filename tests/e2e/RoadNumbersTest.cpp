// A number on every screen of the end-to-end roads: each road replayed with `tap 0` after each of its lines. No
// element is ever drawn #0 while forms show counts of 0, so the probe is refused on every drawing, naming what shows
// the digit, and never reaches a text; refused, it changes nothing, and the road runs to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptRun.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

constexpr char kProbe[] = "tap 0";

std::vector<std::string> roadNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SELVARO_SOURCE_DIR) + "/tests/e2e/roads"))
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RoadNumbers : public e2e::ScriptRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoadNumbers, ANumberNothingIsDrawnWithIsRefusedOnEveryDrawing) {
  const std::string script = e2e::road(GetParam());
  ASSERT_FALSE(script.empty());
  std::istringstream lines(script);
  std::string probed;
  int probes = 0;
  for (std::string line; std::getline(lines, line);) {
    probed += line + "\n";
    if (line.empty() || line[0] == '#' || line == "quit") continue;
    probed += std::string(kProbe) + "\n";
    ++probes;
  }
  ChildProcess standin(SELVARO_STANDIN_BIN, e2e::standinArgsForRoad(script));
  const std::string base = e2e::startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  ASSERT_FALSE(home.empty());
  ChildProcess shell(SELVARO_SHELL_BIN, {}, e2e::appEnv(base, home), probed);
  ASSERT_EQ(shell.waitForExit(110), 0) << shell.output();
  const std::string& out = shell.output();

  const std::string echo = "> " + std::string(kProbe) + "\n";
  int answered = 0;
  for (size_t at = out.find(echo); at != std::string::npos; at = out.find(echo, at + 1)) {
    const size_t from = at + echo.size();
    const std::string answer = out.substr(from, out.find('\n', from) - from);
    ++answered;
    // In the background no finger reaches anything, and the shell says so first.
    if (answer.rfind("error: the app is in the background", 0) == 0) continue;
    EXPECT_EQ(answer.rfind("error: there is no #0 on the screen", 0), 0u) << out.substr(0, from) << answer;
  }
  EXPECT_EQ(answered, probes);
  EXPECT_NE(out.find("> quit"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadNumbers, ::testing::ValuesIn(roadNames()),
                         [](const ::testing::TestParamInfo<std::string>& road) {
                           std::string name = road.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace selvaro
