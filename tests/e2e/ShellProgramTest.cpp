// The `selvaro` program itself, and the start of the stand-in: what they do with their own process, and the files
// named on their command line or in their environment.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptRun.h"
#include "platform/foundation/OtherUser.h"
#include "support/ChildProcess.h"
#include "support/FifoRelease.h"
#include "support/net/TestCertificate.h"

namespace selvaro {
namespace {

// How often piece occurs in text.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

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
    // The message goes on with the JSON library's own account of what is wrong, which changes with the library:
    // what is promised is the file, the line and the column.
    bool jsonLibraryWordsFollow = false;
    std::map<std::string, std::string> moreEnv = {};
  };
  void expectRefused(const RefusedStart& c) const {
    auto environment = env();
    if (!c.config.empty()) environment["SELVARO_CONFIG"] = c.config;
    for (const auto& [name, value] : c.moreEnv) environment[name] = value;
    ChildProcess shell(SELVARO_SHELL_BIN, c.args, environment, "quit\n");
    EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
    if (!c.jsonLibraryWordsFollow) {
      EXPECT_EQ(shell.output(), c.message + "\n");
      return;
    }
    const std::string& out = shell.output();
    EXPECT_TRUE(out.starts_with(c.message + ": ") && out.size() > c.message.size() + 3 && out.ends_with("\n") &&
                occurrences(out, "\n") == 1)
        << out;
  }
  // A settings file of every host the environment does not give and every secret requests are signed with, and more.
  std::string settingsFile(const std::string& name, const std::string& more) const {
    std::string text =
        "{\"wechat_oauth_base\": \"http://127.0.0.1:1\", \"alipay_api_base\": \"http://127.0.0.1:1\", "
        "\"wechat_pay_api_base\": \"http://127.0.0.1:1\", " +
        kSigningSecrets;
    writeFile(home + "/" + name, text + (more.empty() ? "" : ", " + more) + "}");
    return home + "/" + name;
  }
  static inline const std::string kSigningSecrets =
      R"("signing_salt": "s", "ops_app_secret": "s", "alipay_private_key": "s", "wechat_pay_api_key": "s")";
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
// core's own, but the screen it leads to comes through them (after the prompts that flashed by as it opened).
TEST_F(ShellProgram, TheFirstDrawingIsTheGuideAndItLeadsToTheStartScreen) {
  ChildProcess shell(SELVARO_SHELL_BIN, {}, env(), "swipe left\nswipe left\ntap #1\nquit\n");
  EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
  EXPECT_TRUE(shell.output().starts_with("== 引导页 ==\n(page 1 of 3)\n<宣传页1.png>\n> swipe left\n"))
      << shell.output();
  const std::string tapped = e2e::step(shell.output(), "tap #1");
  EXPECT_TRUE(tapped.starts_with("> tap #1\n")) << shell.output();
  EXPECT_NE(tapped.find("\n== 青枞旅行 ==\n#1 "), std::string::npos) << shell.output();
}

// A file that reads but is not settings would leave every host, id and key empty, and every request would then fail
// with nothing but a network message.
TEST_F(ShellProgram, ASettingsFileThatIsNotSettingsIsRefusedSayingWhere) {
  const std::string prose = home + "/prose.json", port = home + "/port.json";
  writeFile(prose, "this is { not json");
  writeFile(port, R"({"user_api_base": 8610})");
  const std::string kRefused = "selvaro: cannot use the settings file: ";
  const RefusedStart kCases[] = {
      {"prose", {"--config", prose}, "", kRefused + prose + " is not JSON: line 1, column 2", true},
      {"a file of the system",
       {},
       "/proc/self/status",
       kRefused + "/proc/self/status is not JSON: line 1, column 1",
       true},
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

// A time-out of "inf" overflowed on its way to curl, and a file without some host sent that server's requests nowhere.
TEST_F(ShellProgram, ASettingTheAppWouldUseAlthoughWrongStopsTheStartNamingIt) {
  const std::string endless = settingsFile("endless.json", R"("http_timeout_seconds": "inf")");
  const std::string oneHost = home + "/one-host.json", misspelt = home + "/misspelt.json";
  writeFile(oneHost, R"({"user_api_base": "http://127.0.0.1:1", )" + kSigningSecrets + "}");
  writeFile(misspelt, R"({"user_api_bse": "http://127.0.0.1:1", )" + kSigningSecrets + "}");
  // The environment gives the user, operations and mobile web hosts.
  auto missingHosts = [](const std::string& file) {
    std::string lines;
    for (const std::string host : {"wechat_oauth_base", "alipay_api_base", "wechat_pay_api_base"}) {
      std::string env = "SELVARO_" + host;
      for (auto& c : env) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      lines +=
          "\nselvaro: setting " + host + ": the app needs this host, and neither " + file + " nor " + env + " gives it";
    }
    return lines;
  };
  const std::string everyHost = settingsFile("every-host.json", R"("user_api_base": "http://127.0.0.1:1")");
  // Every host, and a signing secret left out or empty.
  const std::string noPayKey = home + "/no-pay-key.json", emptySalt = home + "/empty-salt.json";
  std::string hosts;
  for (const std::string host : {"user_api_base", "wechat_oauth_base", "alipay_api_base", "wechat_pay_api_base"})
    hosts += "\"" + host + "\": \"http://127.0.0.1:1\", ";
  writeFile(noPayKey, "{" + hosts + R"("signing_salt": "s", "ops_app_secret": "s", "alipay_private_key": "s"})");
  writeFile(emptySalt, "{" + hosts + R"("signing_salt": "", "ops_app_secret": "s", "alipay_private_key": "s",
                                         "wechat_pay_api_key": "s"})");
  const RefusedStart kCases[] = {
      {"a time-out of no end",
       {"--config", endless},
       "",
       "selvaro: setting http_timeout_seconds is \"inf\" (in " + endless +
           "), where a number from 1 to 3600 is expected"},
      {"a file of one host", {"--config", oneHost}, "", missingHosts(oneHost).substr(1)},
      {"a file of a misspelt key",
       {},
       misspelt,
       "selvaro: setting user_api_bse in " + misspelt + " is none the app knows (misspelt?): nothing reads it" +
           missingHosts(misspelt)},
      // The file gives the host and the variable blanks it.
      {"a host an empty variable blanks",
       {"--config", everyHost},
       "",
       "selvaro: setting user_api_base: SELVARO_USER_API_BASE is empty, and the app needs this host",
       false,
       {{"SELVARO_USER_API_BASE", ""}}},
      // Every signed request would fail.
      {"an empty signing salt",
       {"--config", everyHost},
       "",
       "selvaro: setting signing_salt: SELVARO_SIGNING_SALT is empty, and the app signs its requests with it",
       false,
       {{"SELVARO_SIGNING_SALT", ""}}},
      {"a blank signing salt",
       {"--config", everyHost},
       "",
       "selvaro: setting signing_salt: SELVARO_SIGNING_SALT holds only white space, and the app signs its requests "
       "with it",
       false,
       {{"SELVARO_SIGNING_SALT", "   "}}},
      {"an empty signing salt in the file",
       {"--config", emptySalt},
       "",
       "selvaro: setting signing_salt is empty in " + emptySalt +
           ", and the app signs its requests with it; give it there or in SELVARO_SIGNING_SALT"},
      {"a file without the WeChat Pay key",
       {"--config", noPayKey},
       "",
       "selvaro: setting wechat_pay_api_key: the app signs its requests with it, and neither " + noPayKey +
           " nor SELVARO_WECHAT_PAY_API_KEY gives it"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    expectRefused(c);
  }
}

TEST_F(ShellProgram, AKeyTheAppDoesNotKnowIsSaidOnceAndTheStartGoesOn) {
  const std::string file = settingsFile("typo.json", R"("http_timout_seconds": "10")");
  auto environment = env();
  // A misspelt variable is said by its name alone, and the ones the programs and scripts read themselves not at all.
  environment["SELVARO_WECHAT_PAY_APIKEY"] = "Vq3LmT8xNc2RbZ7p";
  environment["SELVARO_JOBS"] = "4";
  environment["SELVARO_STANDIN_ARGS"] = "--update forced";
  environment["SELVARO_STANDIN_WECHAT_PAY_API_KEY"] = "k";
  environment["SELVARO_FUZZ_SEED"] = "7";
  ChildProcess shell(SELVARO_SHELL_BIN, {"--config", file}, environment, "quit\n");
  EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
  EXPECT_EQ(occurrences(shell.output(), "selvaro: setting http_timout_seconds in " + file +
                                            " is none the app knows (misspelt?): nothing reads it\n"),
            1u)
      << shell.output();
  EXPECT_EQ(occurrences(shell.output(),
                        "selvaro: environment variable SELVARO_WECHAT_PAY_APIKEY is none the app "
                        "knows (misspelt?): nothing reads it\n"),
            1u)
      << shell.output();
  EXPECT_EQ(occurrences(shell.output(), "none the app knows"), 2u) << shell.output();
  EXPECT_EQ(shell.output().find("Vq3L"), std::string::npos) << shell.output();
  EXPECT_NE(shell.output().find("> quit\n"), std::string::npos) << shell.output();
}

// A typing slip inside a secret stopped the start with the secret on stderr, since the JSON library's words quote
// what it read last. The settings file and the session record are named with the line, the column and what is wrong.
TEST_F(ShellProgram, AFileOfSecretsThatIsNotJsonIsNamedByItsPlaceAndNothingOfItIsQuoted) {
  struct Slip {
    const char* name;
    std::string value;  // inside the quotes of the secret's value, as it stands in the file
    size_t column;      // of the slip, counted from the value's first character
    std::string wrong;  // a part of what is said to be wrong there
  };
  const Slip kSlips[] = {
      {"tab", "Vq3LmT8x\tNc2RbZ7p", 9, "U+0009"},
      {"control character", "Vq3LmT8x\x1fNc2RbZ7p", 9, "U+001F"},
      {"bad escape", "Vq3LmT8x\\qNc2RbZ7p", 10, "after backslash"},
      // The text runs on to the line's end.
      {"missing closing quote", "Vq3LmT8xNc2RbZ7p,\n  \"q\": \"1", 18, "U+000A"},
      {"wrapped PEM", "-----BEGIN PRIVATE KEY-----\nMIICeAIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----", 28,
       "U+000A"},
  };
  // What the file holds that is secret: no three characters of it in a row may show.
  auto quotesPartOf = [](const std::string& said, const std::string& value) {
    std::string secret;
    for (char c : value)
      if (std::isalnum(static_cast<unsigned char>(c))) secret += c;
    for (size_t i = 0; i + 3 <= secret.size(); ++i)
      if (said.find(secret.substr(i, 3)) != std::string::npos) return true;
    return false;
  };
  // The file's name, with the random part of the folder, is no part of what is checked.
  auto withoutHome = [this](std::string said) {
    for (size_t at = said.find(home); at != std::string::npos; at = said.find(home)) said.erase(at, home.size());
    return said;
  };
  for (const auto& slip : kSlips) {
    SCOPED_TRACE(slip.name);
    {
      // The key's line: two spaces, "wechat_pay_api_key": " (25 characters), then the value.
      const std::string file = home + "/slip.json";
      writeFile(file, "{\n  \"wechat_oauth_base\": \"http://127.0.0.1:1\",\n  \"wechat_pay_api_key\": \"" + slip.value +
                          "\"\n}\n");
      ChildProcess shell(SELVARO_SHELL_BIN, {"--config", file}, env(), "quit\n");
      EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
      const std::string said = "selvaro: cannot use the settings file: " + file + " is not JSON: line 3, column " +
                               std::to_string(25 + slip.column) + ": ";
      EXPECT_TRUE(shell.output().starts_with(said)) << shell.output();
      EXPECT_NE(shell.output().find(slip.wrong), std::string::npos) << shell.output();
      EXPECT_EQ(occurrences(shell.output(), "\n"), 1u) << shell.output();
      EXPECT_FALSE(quotesPartOf(withoutHome(shell.output()), slip.value)) << shell.output();
    }
    {
      // The session's token: two spaces, "token": " (12 characters), then the value. The app starts signed out.
      writeFile(home + "/defaults.json", "{\n  \"username\": \"lin\",\n  \"token\": \"" + slip.value + "\"\n}\n");
      ChildProcess shell(SELVARO_SHELL_BIN, {}, env(), "quit\n");
      EXPECT_EQ(shell.waitForExit(30), 0) << shell.output();
      const std::string said = "selvaro: cannot use the session record: " + home +
                               "/defaults.json is not JSON: line 3, column " + std::to_string(12 + slip.column) + ": ";
      EXPECT_TRUE(shell.output().starts_with(said)) << shell.output();
      EXPECT_NE(shell.output().find(slip.wrong), std::string::npos) << shell.output();
      EXPECT_NE(shell.output().find("; the app starts signed out, without its stored values\n== 引导页 =="),
                std::string::npos)
          << shell.output();
      EXPECT_FALSE(quotesPartOf(withoutHome(shell.output()), slip.value)) << shell.output();
    }
  }
}

// Paths and settings come from outside: a name may carry bytes that retitle the terminal or paint it.
TEST_F(ShellProgram, StartUpMessagesReachTheTerminalEscaped) {
  const std::string raw = "\x1b]0;owned\x07\x1b[41m", shown = "\\x1b]0;owned\\x07\\x1b[41m";
  const std::string folder = home + "/" + raw;
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string badKey = home + "/key.json";
  writeFile(badKey, R"({"\u001b]0;owned\u0007\u001b[41m": true})");
  // A newline in a name must not begin a line that reads as the program's own.
  const std::string forged = "x\r\nselvaro: forged", forgedShown = home + "/x\\x0d\\x0aselvaro: forged";
  ASSERT_TRUE(std::filesystem::create_directory(home + "/" + forged));
  ASSERT_EQ(::chmod((home + "/" + forged).c_str(), 0777), 0);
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
      {"data folder holding a newline",
       {},
       {{"SELVARO_HOME", home + "/" + forged + "/home"}},
       2,
       "selvaro: the data folder " + forgedShown + "/home is in " + forgedShown +
           ", which others can write to (mode 0777); set SELVARO_HOME to a folder of your own"},
      {"a variable's name holding a newline",
       {},
       {{"SELVARO_C\nNL", "1"}},
       0,
       "selvaro: environment variable SELVARO_C\\x0aNL is none the app knows (misspelt?): nothing reads it"},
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
    for (const char* control : {"\x1b", "\x07", "\r"}) EXPECT_EQ(shell.output().find(control), std::string::npos);
    std::istringstream lines(shell.output());
    for (std::string line; std::getline(lines, line);)
      EXPECT_FALSE(line.starts_with("selvaro: forged") || line.starts_with("NL")) << shell.output();
  }
}

// Every request fails with "请求错误,请检查您的网络!" when the CA file cannot be used: the reason is said once, at
// start, and the session goes on.
TEST_F(ShellProgram, ACaFileThatCannotBeUsedIsSaidOnceAtStart) {
  const std::string fifo = home + "/ca.fifo", large = home + "/ca-large.pem", empty = home + "/ca-empty.pem",
                    prose = home + "/ca-prose.pem", garbage = home + "/ca-garbage.pem";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  writeFile(large, std::string(5 * 1024 * 1024, 'A'));
  writeFile(empty, "");
  writeFile(prose, "ask the admins for the CA\n");
  TestCertificate ca = makeCertificate("127.0.0.1", "IP:127.0.0.1");
  ASSERT_TRUE(ca.cert && writePem(ca.cert.get(), garbage));
  std::ifstream in(garbage);
  const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  writeFile(garbage, pem + "garbage\n");
  struct Case {
    const char* name;
    std::string caFile;
    std::string reason;
  };
  const Case kCases[] = {
      {"a FIFO", fifo, "not a file: " + fifo},
      {"a folder", home, "not a file: " + home},
      {"too large", large, "file too large: " + large + " (over 4 MB)"},
      {"empty", empty, empty + " holds no certificate"},
      {"prose", prose, prose + " holds no certificate"},
      {"a CA, then garbage", garbage,
       garbage + " stops being a certificate at line " + std::to_string(occurrences(pem, "\n") + 1)},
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

// The session and its keys would go to a folder another user reads and changes at will, one others may write to
// or swap for their own, or one reached through such a folder or another user's link: each is refused at start, and
// nothing there is written or changed.
TEST_F(ShellProgram, ADataFolderOthersControlOrCanWriteToIsRefusedAndLeftUntouched) {
  ASSERT_TRUE(std::filesystem::create_directory(home + "/theirs"));
  const std::string theirs = OtherUser::folder(home + "/theirs");
  std::filesystem::create_directory_symlink(theirs, home + "/link");
  // Open to every user, as the system's temporary folder is; a data folder whose tmp leads there; one in a folder
  // others may write to; a private folder of the user's, where another user's link in the sticky folder leads; a
  // folder another user owns but only they can write to.
  const std::string open = home + "/open", linked = home + "/linked", shared = home + "/shared",
                    sticky = home + "/sticky", mine = home + "/mine", given = home + "/given";
  for (const std::string& folder : {open, linked, shared + "/home", sticky, mine, given})
    ASSERT_TRUE(std::filesystem::create_directories(folder));
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
  std::filesystem::create_directory_symlink(open, linked + "/tmp");
  ASSERT_EQ(::chmod((shared + "/home").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
  const std::string own = "; set SELVARO_HOME to a folder of your own";
  const std::string other = " belongs to another user (uid " + std::to_string(OtherUser::uid()) + ")" + own;
  struct Case {
    std::string dataFolder;
    std::string message;
  };
  std::vector<Case> cases = {
      {theirs, "the data folder " + theirs + other},
      {home + "/link", "the data folder " + theirs + other},
      {open, "the data folder " + open + " can be written by others (mode 1777)" + own},
      {shared + "/home",
       "the data folder " + shared + "/home is in " + shared + ", which others can write to (mode 0777)" + own},
      {shared + "/new/home",
       "the data folder " + shared + "/new/home is in " + shared + ", which others can write to (mode 0777)" + own},
      {linked, "the data folder " + linked + "/tmp is a link; nothing in the data folder is reached through one"},
  };
  if (OtherUser::canGiveAway()) {
    ASSERT_TRUE(OtherUser::giveAway(given, 0755));
    std::filesystem::create_directory_symlink(mine, sticky + "/home");
    ASSERT_TRUE(OtherUser::giveAwayLink(sticky + "/home"));
    cases.push_back({given + "/home", "the data folder " + given + "/home is in " + given +
                                          ", which belongs to another user (uid 65534)" + own});
    cases.push_back({sticky + "/home",
                     "the data folder " + sticky + "/home is a link that belongs to another user (uid 65534)" + own});
  } else {
    OtherUser::skipRow("in another user's folder");
    OtherUser::skipRow("another user's link in the sticky folder");
  }
  auto modeOf = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  auto entries = [](const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataFolder);
    auto environment = env();
    environment["SELVARO_HOME"] = c.dataFolder;
    // Past the guide the app stores that it was seen.
    ChildProcess shell(SELVARO_SHELL_BIN, {}, environment, "swipe left\nswipe left\ntap #1\nwait 1\nquit\n");
    EXPECT_EQ(shell.waitForExit(30), 2) << shell.output();
    EXPECT_EQ(shell.output(), "selvaro: " + c.message + "\n");
    if (theirs != "/") {
      EXPECT_TRUE(std::filesystem::is_empty(theirs));
      EXPECT_EQ(modeOf(theirs), 0777u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(open));
    EXPECT_EQ(modeOf(open), 01777u);
    EXPECT_EQ(entries(linked), std::vector<std::string>{"tmp"});
    EXPECT_EQ(entries(shared), std::vector<std::string>{"home"});
    EXPECT_TRUE(std::filesystem::is_empty(shared + "/home"));
    EXPECT_EQ(modeOf(shared + "/home"), 0755u);
    EXPECT_EQ(modeOf(shared), 0777u);
    EXPECT_TRUE(std::filesystem::is_empty(mine));
    EXPECT_TRUE(std::filesystem::is_empty(given));
  }
}

// The stand-in's start messages quote names from outside as the app's do, escaped and each on one line of its own; a
// value of its settings of the wrong kind stops its start, as one of the app's does.
TEST_F(ShellProgram, TheStandinsStartMessagesAreEachOneLineOfItsOwn) {
  const std::string forged = home + "/x\r\nselvaro-standin: forged",
                    forgedShown = home + "/x\\x0d\\x0aselvaro-standin: forged";
  const std::string wrongKind = home + "/standin.json";
  writeFile(wrongKind, R"({"alipay_notify_private_key": {"pem": "-----BEGIN PRIVATE KEY-----"}})");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string line;
  };
  const Case kCases[] = {
      {"its settings",
       {"--port", "0", "--settings", forged},
       1,
       "selvaro-standin: cannot read " + forgedShown + ": No such file or directory"},
      {"its data", {"--port", "0", "--data", forged}, 1, "selvaro-standin: cannot read " + forgedShown},
      {"a port",
       {"--port", "8\nselvaro-standin: forged"},
       2,
       "selvaro-standin: bad port 8\\x0aselvaro-standin: forged"},
      {"a key of the wrong kind",
       {"--port", "0", "--settings", wrongKind},
       1,
       "selvaro-standin: " + wrongKind + ": \"alipay_notify_private_key\" is an object, where a text is expected"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChildProcess standin(SELVARO_STANDIN_BIN, c.args);
    EXPECT_EQ(standin.waitForExit(30), c.exitCode) << standin.output();
    EXPECT_EQ(standin.output(), c.line + "\n");
  }
}

}  // namespace
}  // namespace selvaro
