// The `selvaro` program itself: what it does with its own process, and the files named on its command line or in
// its environment.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptRun.h"
#include "support/ChildProcess.h"
#include "support/FifoRelease.h"

namespace selvaro {
namespace {

class ShellProgram : public e2e::ScriptRun {
 protected:
  // Nothing the app asks for at launch leaves the machine.
  std::map<std::string, std::string> env() const {
    const std::string nowhere = "http://127.0.0.1:1";
    return {{"SELVARO_HOME", home},
            {"SELVARO_USER_API_BASE", nowhere},
            {"SELVARO_OPS_API_BASE", nowhere},
            {"SELVARO_MOBILE_WEB_BASE", nowhere}};
  }
};

// The line of a /proc file that starts with the name, or "".
std::string procLine(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(name)) return line;
  return "";
}

// What keepMemoryPrivate() does is seen in its own test; this one sees that the program does it.
TEST_F(ShellProgram, LeavesNoCoreFile) {
  ChildProcess shell(SELVARO_SHELL_BIN, {}, env(), "help\n", true);
  ASSERT_TRUE(shell.started());
  ASSERT_FALSE(shell.waitForLine("quit", 30).empty()) << shell.output();
  std::istringstream limit(procLine("/proc/" + std::to_string(shell.pid()) + "/limits", "Max core file size"));
  std::vector<std::string> words{std::istream_iterator<std::string>(limit), std::istream_iterator<std::string>()};
  EXPECT_EQ(words, (std::vector<std::string>{"Max", "core", "file", "size", "0", "0", "bytes"}));
  shell.send("quit\n");
  shell.closeInput();
  EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
}

TEST_F(ShellProgram, AScriptOrSettingsFileThatIsNoRegularFileIsRefusedAtStart) {
  const std::string fifo = home + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string config;  // SELVARO_CONFIG, when set
    std::string message;
  };
  const Case kCases[] = {
      {"script a FIFO", {"--script", fifo}, "", "selvaro: cannot use the script: not a file: " + fifo},
      {"script a device", {"--script", "/dev/zero"}, "", "selvaro: cannot use the script: not a file: /dev/zero"},
      {"script a folder", {"--script", home}, "", "selvaro: cannot use the script: not a file: " + home},
      {"settings a FIFO", {"--config", fifo}, "", "selvaro: cannot use the settings file: not a file: " + fifo},
      {"settings from the environment a FIFO", {}, fifo, "selvaro: cannot use the settings file: not a file: " + fifo},
      {"settings from the environment missing",
       {},
       home + "/missing.json",
       "selvaro: cannot use the settings file: cannot read " + home + "/missing.json: No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FifoRelease release(fifo);
    auto environment = env();
    if (!c.config.empty()) environment["SELVARO_CONFIG"] = c.config;
    ChildProcess shell(SELVARO_SHELL_BIN, c.args, environment, "quit\n");
    EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
    EXPECT_EQ(shell.output(), c.message + "\n");
  }
}

}  // namespace
}  // namespace selvaro
