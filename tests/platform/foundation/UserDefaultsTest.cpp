#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "OtherUser.h"
#include "TempDir.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

namespace selvaro {
namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class UserDefaultsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string path_ = dir_ / "prefs/defaults.json";
};

TEST_F(UserDefaultsTest, CoercionsFollowThePlatform) {
  const std::string bytes("\x00\xff\x10z", 4);
  struct Case {
    const char* what;
    std::function<void(UserDefaults&)> set;
    std::optional<std::string> string;
    long long integer;
    bool boolean;
    double real;
  };
  const Case kCases[] = {
      {"text", [](auto& d) { d.setString("k", "hello"); }, "hello", 0, false, 0},
      {"numeric text", [](auto& d) { d.setString("k", "12abc"); }, "12abc", 12, true, 12},
      {"zero text", [](auto& d) { d.setString("k", "0"); }, "0", 0, false, 0},
      {"YES", [](auto& d) { d.setString("k", "YES"); }, "YES", 0, true, 0},
      {"yes", [](auto& d) { d.setString("k", "yes"); }, "yes", 0, true, 0},
      {"TRUE", [](auto& d) { d.setString("k", "TRUE"); }, "TRUE", 0, true, 0},
      {"no", [](auto& d) { d.setString("k", "no"); }, "no", 0, false, 0},
      {"integer", [](auto& d) { d.setInteger("k", 5); }, "5", 5, true, 5},
      {"zero", [](auto& d) { d.setInteger("k", 0); }, "0", 0, false, 0},
      {"double", [](auto& d) { d.setDouble("k", 1.5); }, "1.5", 1, true, 1.5},
      {"negative double", [](auto& d) { d.setDouble("k", -2.7); }, "-2.7", -2, true, -2.7},
      {"whole double", [](auto& d) { d.setDouble("k", 3.0); }, "3", 3, true, 3},
      {"true", [](auto& d) { d.setBool("k", true); }, std::nullopt, 1, true, 1},
      {"false", [](auto& d) { d.setBool("k", false); }, std::nullopt, 0, false, 0},
      {"data", [&](auto& d) { d.setData("k", bytes); }, std::nullopt, 0, false, 0},
      {"absent", [](auto&) {}, std::nullopt, 0, false, 0},
      {"removed", [](auto& d) { d.setInteger("k", 5), d.removeObjectForKey("k"); }, std::nullopt, 0, false, 0},
      {"set to null", [](auto& d) { d.setInteger("k", 5), d.setObject("k", nullptr); }, std::nullopt, 0, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    UserDefaults d(dir_ / (std::string(c.what) + ".json"));
    c.set(d);
    EXPECT_EQ(d.stringForKey("k"), c.string);
    EXPECT_EQ(d.textForKey("k"), c.string.value_or(""));
    EXPECT_EQ(d.integerForKey("k"), c.integer);
    EXPECT_EQ(d.boolForKey("k"), c.boolean);
    EXPECT_DOUBLE_EQ(d.doubleForKey("k"), c.real);
    EXPECT_EQ(d.dataForKey("k").has_value(), std::string(c.what) == "data");
  }
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveARestartPrivately) {
  const std::string bytes("\x00\xff\x10z", 4);
  {
    UserDefaults d(path_);
    d.setString("name", "青枞");
    d.setInteger("count", 5);
    d.setDouble("ratio", 1.5);
    d.setBool("seen", true);
    d.setData("blob", bytes);
    d.setObject("list", Value::array({"a", 1}));
    ASSERT_TRUE(d.synchronize());
  }
  EXPECT_EQ(modeOf(path_), 0600u);
  EXPECT_EQ(modeOf(dir_ / "prefs"), 0700u);
  EXPECT_EQ(filesIn(dir_ / "prefs"), std::vector<std::string>{"defaults.json"});

  UserDefaults again(path_);
  EXPECT_EQ(again.stringForKey("name"), "青枞");
  EXPECT_EQ(again.stringForKey("count"), "5");
  EXPECT_EQ(again.stringForKey("ratio"), "1.5");
  EXPECT_TRUE(again.boolForKey("seen"));
  EXPECT_FALSE(again.stringForKey("seen"));  // still a boolean, not a number
  EXPECT_EQ(again.dataForKey("blob"), bytes);
  EXPECT_EQ(again.objectForKey("list"), Value::array({"a", 1}));
  EXPECT_FALSE(again.hasKey("missing"));
}

TEST_F(UserDefaultsTest, DamagedFileLoadsAsAnEmptyStore) {
  ASSERT_TRUE(Files::ensureDir(dir_ / "prefs"));
  for (const char* damaged : {"{\"token\": \"ab", "[1, 2]", "\xff\xfe", ""}) {
    SCOPED_TRACE(damaged);
    ASSERT_TRUE(Files::writeAtomic(path_, damaged));
    UserDefaults d(path_);
    EXPECT_FALSE(d.hasKey("token"));
    d.setString("token", "new");
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path_).textForKey("token"), "new");
  }
  // A data value whose Base64 is damaged reads as no data.
  ASSERT_TRUE(Files::writeAtomic(path_, R"({"blob": {"$data": "@@@@"}})"));
  EXPECT_FALSE(UserDefaults(path_).dataForKey("blob"));
}

TEST_F(UserDefaultsTest, InterruptedWritesLeaveTheOldFileWhole) {
  {
    UserDefaults d(path_);
    d.setString("token", "old");
    ASSERT_TRUE(d.synchronize());
  }
  // A crash between writing the temporary file and renaming it leaves that file behind.
  ASSERT_TRUE(Files::writeAtomic(path_ + ".tmp-1-0", "{\"token\": \"half"));
  UserDefaults d(path_);
  EXPECT_EQ(d.textForKey("token"), "old");

  // The disk refuses in the middle of the write (here: the file size limit).
  d.setString("token", std::string(64 * 1024, 'x'));
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = d.synchronize();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(UserDefaults(path_).textForKey("token"), "old");
  EXPECT_EQ(filesIn(dir_ / "prefs"), (std::vector<std::string>{"defaults.json", "defaults.json.tmp-1-0"}));
  EXPECT_TRUE(d.synchronize());
  EXPECT_EQ(UserDefaults(path_).textForKey("token").size(), 64u * 1024);
}

// A store that cannot be read starts empty, and what is said names the file and what it holds, never its values.
TEST_F(UserDefaultsTest, AStoreThatIsNoObjectOfValuesIsSaidForWhatItIs) {
  struct Case {
    const char* text;
    std::string said;  // after the path; a trailing ": " is followed by the JSON library's own words
  };
  const Case kCases[] = {
      {"[1, 2]", " holds no object of stored values"},
      {"\"token\"", " holds no object of stored values"},
      {"{\"token\": ", " is not JSON: line 1, column 11: "},
      {"{\"token\": \"t\"}", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Files::ensureDir(dir_ / "prefs"));
    ASSERT_TRUE(Files::writeAtomic(path_, c.text));
    const UserDefaults d(path_);
    EXPECT_EQ(d.loadError().substr(0, std::min(d.loadError().size(), path_.size() + c.said.size())),
              c.said.empty() ? "" : path_ + c.said);
    EXPECT_EQ(d.hasKey("token"), c.said.empty());
  }
}

// The store holds the session: a file someone else put in its place, or could change, is not taken as it, and the
// next write puts the store's own file there without touching the one a link led to.
TEST_F(UserDefaultsTest, AStoreFileOthersCouldHavePutIsNotRead) {
  const std::string theirs = dir_ / "theirs.json", session = R"({"token": "theirs"})";
  ASSERT_TRUE(Files::writeAtomic(theirs, session, 0644));
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  std::vector<Case> cases = {
      {"a link", [&] { std::filesystem::create_symlink(theirs, path_); }},
      {"open to others", [&] { ASSERT_TRUE(Files::writeAtomic(path_, session, 0666)); }},
  };
  if (OtherUser::canGiveAway()) {
    cases.push_back({"another user's", [&] {
                       ASSERT_TRUE(Files::writeAtomic(path_, session, 0600));
                       ASSERT_EQ(::chown(path_.c_str(), OtherUser::uid(), OtherUser::uid()), 0);
                     }});
  } else {
    OtherUser::skipRow("another user's");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Files::ensureDir(dir_ / "prefs"));
    Files::remove(path_);
    c.plant();
    UserDefaults d(path_);
    EXPECT_FALSE(d.hasKey("token"));
    d.setString("token", "mine");
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(path_).textForKey("token"), "mine");
    EXPECT_EQ(Files::read(theirs), session);
    EXPECT_EQ(modeOf(path_), 0600u);
  }
}

TEST_F(UserDefaultsTest, StandardStoreLivesInThePrivateDataFolder) {
  Files::setRootForTesting(dir_ / "home");
  UserDefaults::resetStandard(Files::privateDataDir() + "/defaults.json");
  UserDefaults::standard().setInteger("launches", 3);
  ASSERT_TRUE(UserDefaults::standard().synchronize());
  UserDefaults::resetStandard(dir_ / "home/defaults.json");
  EXPECT_EQ(UserDefaults::standard().integerForKey("launches"), 3);
  EXPECT_EQ(modeOf(dir_ / "home"), 0700u);
  Files::setRootForTesting("");
}

}  // namespace
}  // namespace selvaro
