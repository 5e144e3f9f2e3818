#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/foundation/Files.h"

namespace selvaro {
namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(FilesTest, PrivateDataDirFollowsTheEnvironment) {
  TempDir dir;
  struct Case {
    const char* selvaroHome;
    const char* xdgDataHome;
    std::string expected;
  };
  const Case kCases[] = {
      {"/sel/home", "/xdg", "/sel/home"},
      {nullptr, "/xdg", "/xdg/selvaro"},
      {"", "relative/xdg", "/home/.local/share/selvaro"},  // empty and relative values are ignored
      {nullptr, nullptr, "/home/.local/share/selvaro"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv sel("SELVARO_HOME",
                  c.selvaroHome ? (c.selvaroHome[0] ? (dir.path() + c.selvaroHome).c_str() : "") : nullptr);
    ScopedEnv xdg(
        "XDG_DATA_HOME",
        c.xdgDataHome ? (c.xdgDataHome[0] == '/' ? (dir.path() + c.xdgDataHome).c_str() : c.xdgDataHome) : nullptr);
    std::string got = Files::privateDataDir();
    EXPECT_EQ(got, dir.path() + c.expected);
    EXPECT_EQ(modeOf(got), 0700u);
    EXPECT_EQ(modeOf(dir / "home/.local"), c.expected.starts_with("/home") ? 0700u : 0u);
  }
}

TEST(FilesTest, RelativeSelvaroHomeIsTakenFromTheWorkingFolder) {
  TempDir dir;
  ASSERT_TRUE(Files::ensureDir(dir / "work"));
  struct WorkingFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit WorkingFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } working(dir / "work");
  struct Case {
    const char* selvaroHome;
    std::string expected;  // under the working folder
  };
  const Case kCases[] = {
      {"data", "/work/data"},
      {"./nested/../data/", "/work/data"},
      {"../beside", "/beside"},
      {".", "/work"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selvaroHome);
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv sel("SELVARO_HOME", c.selvaroHome);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const std::string got = Files::privateDataDir();
    EXPECT_EQ(got, dir.path() + c.expected);
    EXPECT_EQ(modeOf(got), 0700u);
    EXPECT_EQ(Files::documentsDir(), got + "/Documents");
    EXPECT_FALSE(Files::exists(dir / "home/.local")) << "nothing goes to the home folder";
  }
}

TEST(FilesTest, AnExistingDataFolderOpenToOthersBecomesTheUsersAlone) {
  TempDir dir;
  struct Case {
    const char* name;
    unsigned mode;
  };
  const Case kCases[] = {{"open", 0777}, {"group", 0750}, {"readable", 0755}, {"private", 0700}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string home = dir / c.name;
    for (const std::string& folder : {home, home + "/Documents", home + "/tmp"}) {
      ASSERT_TRUE(Files::ensureDir(folder));
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    }
    ASSERT_TRUE(Files::writeAtomic(home + "/kept", "x"));
    ScopedEnv sel("SELVARO_HOME", home.c_str());
    EXPECT_EQ(Files::documentsDir(), home + "/Documents");
    EXPECT_EQ(Files::temporaryDir(), home + "/tmp");
    for (const std::string& folder : {home, home + "/Documents", home + "/tmp"})
      EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(home + "/kept"), 0600u);
  }
}

TEST(FilesTest, ADataFolderOthersControlIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  ASSERT_TRUE(Files::ensureDir(dir / "theirs"));
  ASSERT_TRUE(Files::ensureDir(dir / "mine/Documents"));
  ASSERT_TRUE(Files::writeAtomic(dir / "a-file", "x"));
  // Only the superuser can give a folder away; anyone else could not change another's folder in the first place.
  if (::chown((dir / "theirs").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder to another user";
  std::filesystem::create_directory_symlink(dir / "theirs", dir / "link");
  ASSERT_TRUE(Files::ensureDir(dir / "lent/tmp"));
  ASSERT_EQ(::chown((dir / "lent/tmp").c_str(), 65534, 65534), 0);
  struct Case {
    const char* home;
    std::string why;  // empty: the folder may be used
  };
  const Case kCases[] = {
      {"mine", ""},
      {"new/deeper", ""},
      {"theirs", "the data folder " + dir / "theirs" + " belongs to another user (uid 65534)"},
      {"link", "the data folder " + dir / "link" + " belongs to another user (uid 65534)"},
      {"lent", "the data folder " + dir / "lent/tmp" + " belongs to another user (uid 65534)"},
      {"a-file", "the data folder " + dir / "a-file" + " is no folder"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.home);
    ScopedEnv sel("SELVARO_HOME", (dir / c.home).c_str());
    std::string why;
    EXPECT_EQ(Files::checkPrivateDataDir(&why), c.why.empty());
    if (c.why.empty()) {
      EXPECT_EQ(modeOf(dir / c.home), 0700u);
    } else {
      EXPECT_EQ(why.substr(0, c.why.size()), c.why);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "theirs"));
}

TEST(FilesTest, AFolderOfSomeoneElseBehindALinkIsLeftAsItIs) {
  TempDir dir;
  ASSERT_TRUE(Files::ensureDir(dir / "theirs"));
  ASSERT_EQ(::chmod((dir / "theirs").c_str(), 0755), 0);
  // Only the superuser can give a folder away; anyone else could not change another's folder in the first place.
  if (::chown((dir / "theirs").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder to another user";
  std::filesystem::create_directory_symlink(dir / "theirs", dir / "home");
  ScopedEnv sel("SELVARO_HOME", (dir / "home").c_str());
  Files::privateDataDir();
  EXPECT_EQ(modeOf(dir / "theirs"), 0755u);
}

TEST(FilesTest, RootForTestingHoldsEveryFolder) {
  TempDir dir;
  Files::setRootForTesting(dir / "root");
  EXPECT_EQ(Files::privateDataDir(), dir / "root");
  EXPECT_EQ(Files::documentsDir(), dir / "root/Documents");
  EXPECT_EQ(Files::temporaryDir(), dir / "root/tmp");
  EXPECT_EQ(modeOf(dir / "root/Documents"), 0700u);
  Files::setRootForTesting("");
}

TEST(FilesTest, WriteAtomicSetsTheModeAndReplacesWhole) {
  TempDir dir;
  std::string path = dir / "f";
  mode_t old = ::umask(0077);
  EXPECT_TRUE(Files::writeAtomic(path, "first", 0644));
  ::umask(old);
  EXPECT_EQ(modeOf(path), 0644u);
  EXPECT_TRUE(Files::writeAtomic(path, std::string("sec\0ond", 7)));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(Files::read(path), std::string("sec\0ond", 7));

  // A target that cannot be replaced leaves no temporary file behind.
  ASSERT_TRUE(Files::ensureDir(dir / "busy/child"));
  EXPECT_FALSE(Files::writeAtomic(dir / "busy", "x"));
  EXPECT_FALSE(Files::writeAtomic(dir / "missing/f", "x"));
  EXPECT_TRUE(Files::remove(dir / "busy"));
  EXPECT_FALSE(Files::exists(dir / "busy"));
  EXPECT_FALSE(Files::remove(dir / "busy"));
  EXPECT_TRUE(Files::remove(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(Files::read(path));
}

}  // namespace
}  // namespace selvaro
