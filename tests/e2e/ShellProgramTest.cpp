// The `selvaro` program itself: what it does with its own process, and the files named on its command line or in
// its environment.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
  // A start the program refuses: its message alone on stderr, and exit 2.
  struct RefusedStart {
    const char* name;
    std::vector<std::string> args;
    std::string config;  // SELVARO_CONFIG, when set
    std::string message;
  };
  void expectRefused(const RefusedStart& c) const {
    auto environment = env();
    if (!c.config.empty()) environment["SELVARO_CONFIG"] = c.config;
    ChildProcess shell(SELVARO_SHELL_BIN, c.args, environment, "quit\n");
    EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
    EXPECT_EQ(shell.output(), c.message + "\n");
  }
};

// How often piece occurs in text.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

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
  const RefusedStart kCases[] = {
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
    expectRefused(c);
  }
}

// The program makes every folder's screens known before the app launches: the guide of the first launch is the app
// core's own, but the screen it leads to comes through them.
TEST_F(ShellProgram, TheFirstDrawingIsTheGuideAndItLeadsToTheStartScreen) {
  ChildProcess shell(SELVARO_SHELL_BIN, {}, env(), "swipe left\nswipe left\ntap #1\nquit\n");
  EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
  EXPECT_TRUE(shell.output().starts_with("== 引导页 ==\n(page 1 of 3)\n<宣传页1.png>\n> swipe left\n"))
      << shell.output();
  EXPECT_TRUE(e2e::step(shell.output(), "tap #1").starts_with("> tap #1\n== 青枞旅行 ==\n")) << shell.output();
}

// A file that reads but is not settings would leave every host, id and key empty, and every request would then fail
// with nothing but a network message.
TEST_F(ShellProgram, ASettingsFileThatIsNotSettingsIsRefusedSayingWhere) {
  const std::string prose = home + "/prose.json", port = home + "/port.json";
  writeFile(prose, "this is { not json");
  writeFile(port, R"({"user_api_base": 8610})");
  const std::string kRefused = "selvaro: cannot use the settings file: ";
  const RefusedStart kCases[] = {
      {"prose",
       {"--config", prose},
       "",
       kRefused + prose + " is not JSON: line 1, column 2: syntax error while parsing value - invalid literal; last read: 'th'"},
      {"a file of the system",
       {},
       "/proc/self/status",
       kRefused + "/proc/self/status is not JSON: line 1, column 1: syntax error while parsing value - invalid literal; last "
       "read: 'N'"},
      {"a port where a host belongs",
       {"--config", port},
       "",
       kRefused + port + ": \"user_api_base\" is a number, where a text (an address or file name) is expected"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    expectRefused(c);
  }
}

// Paths and settings come from outside: a name may carry bytes that retitle the terminal or paint it.
TEST_F(ShellProgram, StartUpMessagesReachTheTerminalEscaped) {
  const std::string raw = "\x1b]0;owned\x07\x1b[41m", shown = "\\x1b]0;owned\\x07\\x1b[41m";
  const std::string folder = home + "/" + raw;
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string badKey = home + "/key.json";
  writeFile(badKey, R"({"\u001b]0;owned\u0007\u001b[41m": true})");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int exitCode;
    std::string line;
  };
  const Case kCases[] = {
      {"script",
       {"--script", folder + "/s"},
       {},
       2,
       "selvaro: cannot use the script: cannot read " + home + "/" + shown + "/s: No such file or directory"},
      {"settings named on the command line",
       {"--config", folder},
       {},
       2,
       "selvaro: cannot use the settings file: not a file: " + home + "/" + shown},
      {"settings named in the environment",
       {},
       {{"SELVARO_CONFIG", folder + "/c.json"}},
       2,
       "selvaro: cannot use the settings file: cannot read " + home + "/" + shown +
           "/c.json: No such file or directory"},
      {"a key in the settings",
       {"--config", badKey},
       {},
       2,
       "selvaro: cannot use the settings file: " + badKey + ": \"" + shown +
           "\" is true, where a text or a number is expected"},
      {"data folder", {}, {{"SELVARO_HOME", badKey}}, 2, "selvaro: the data folder " + badKey + " is no folder"},
      {"ca file",
       {},
       {{"SELVARO_CA_FILE", folder}},
       0,
       "selvaro: setting ca_file: cannot use the CA file: not a file: " + home + "/" + shown +
           "; every request fails until it is mended"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto environment = env();
    for (const auto& [name, value] : c.env) environment[name] = value;
    ChildProcess shell(SELVARO_SHELL_BIN, c.args, environment, "quit\n");
    EXPECT_EQ(shell.waitForExit(30), c.exitCode) << shell.output();
    EXPECT_EQ(occurrences(shell.output(), c.line + "\n"), 1u) << shell.output();
    for (const char* control : {"\x1b", "\x07"}) EXPECT_EQ(shell.output().find(control), std::string::npos);
  }
}

// Every request fails with "请求错误,请检查您的网络!" when the CA file cannot be used: the reason is said once, at
// start, and the session goes on.
TEST_F(ShellProgram, ACaFileThatCannotBeUsedIsSaidOnceAtStart) {
  const std::string fifo = home + "/ca.fifo", large = home + "/ca-large.pem";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  writeFile(large, std::string(5 * 1024 * 1024, 'A'));
  struct Case {
    const char* name;
    std::string caFile;
    std::string reason;
  };
  const Case kCases[] = {
      {"a FIFO", fifo, "not a file: " + fifo},
      {"a folder", home, "not a file: " + home},
      {"too large", large, "file too large: " + large + " (over 4 MB)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FifoRelease release(fifo);
    auto environment = env();
    environment["SELVARO_CA_FILE"] = c.caFile;
    ChildProcess shell(SELVARO_SHELL_BIN, {}, environment, "wait 1\nquit\n");
    EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
    EXPECT_EQ(occurrences(shell.output(), "selvaro: setting ca_file: cannot use the CA file: " + c.reason +
                                              "; every request fails until it is mended\n"),
              1u)
        << shell.output();
    EXPECT_EQ(occurrences(shell.output(), "CA file"), 1u) << shell.output();
    EXPECT_NE(shell.output().find("> quit\n"), std::string::npos) << shell.output();
  }
}

// The session and its keys would go to a folder another user reads and changes at will.
TEST_F(ShellProgram, ADataFolderOfAnotherUserIsRefusedAndLeftUntouched) {
  const std::string theirs = home + "/theirs";
  ASSERT_TRUE(std::filesystem::create_directory(theirs));
  ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
  // Only the superuser can give a folder away; anyone else could not change another's folder in the first place.
  if (::chown(theirs.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder to another user";
  std::filesystem::create_directory_symlink(theirs, home + "/link");
  for (const std::string& dataFolder : {theirs, home + "/link"}) {
    SCOPED_TRACE(dataFolder);
    auto environment = env();
    environment["SELVARO_HOME"] = dataFolder;
    // Past the guide the app stores that it was seen.
    ChildProcess shell(SELVARO_SHELL_BIN, {}, environment, "swipe left\nswipe left\ntap #1\nwait 1\nquit\n");
    EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
    EXPECT_EQ(shell.output(), "selvaro: the data folder " + dataFolder +
                                  " belongs to another user (uid 65534); set SELVARO_HOME to a folder of your own\n");
    EXPECT_TRUE(std::filesystem::is_empty(theirs));
    struct stat st {};
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
  }
}

}  // namespace
}  // namespace selvaro
