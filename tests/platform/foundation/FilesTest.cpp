#include <gtest/gtest.h>
#include <sys/stat.h>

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
