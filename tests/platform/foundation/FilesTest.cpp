#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include "OtherUser.h"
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
    std::string selvaroHome;
    std::string expected;  // under the working folder
  };
  // `..` after a link goes up from where the link leads, and `..` at the top stays there, as the system goes.
  ASSERT_TRUE(Files::ensureDir(dir / "work/sub"));
  ASSERT_TRUE(Files::ensureDir(dir / "elsewhere/deep"));
  std::filesystem::create_symlink("../../elsewhere/deep", dir / "work/sub/lnk");
  std::string aboveTheTop;
  for (int i = 0; i < 64; ++i) aboveTheTop += "../";
  const Case kCases[] = {
      {"data", "/work/data"},
      {"./nested/../data/", "/work/data"},
      {"../beside", "/beside"},
      {".", "/work"},
      {"sub/lnk/../home2", "/elsewhere/home2"},
      {aboveTheTop + dir.path().substr(1) + "/up", "/up"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selvaroHome);
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv sel("SELVARO_HOME", c.selvaroHome.c_str());
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const std::string got = Files::privateDataDir();
    EXPECT_EQ(got, dir.path() + c.expected);
    EXPECT_EQ(modeOf(got), 0700u);
    EXPECT_EQ(Files::documentsDir(), got + "/Documents");
    EXPECT_FALSE(Files::exists(dir / "home/.local")) << "nothing goes to the home folder";
  }
}

TEST(FilesTest, AnExistingDataFolderOthersCanOnlyReadBecomesTheUsersAlone) {
  TempDir dir;
  struct Case {
    const char* name;
    unsigned mode;
  };
  const Case kCases[] = {{"group", 0750}, {"readable", 0755}, {"others only", 0705}, {"private", 0700}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string home = dir / c.name;
    for (const std::string& folder : {home, home + "/Documents", home + "/tmp", home + "/Caches/images"}) {
      ASSERT_TRUE(Files::ensureDir(folder));
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    }
    ASSERT_TRUE(Files::writeAtomic(home + "/kept", "x"));
    ScopedEnv sel("SELVARO_HOME", home.c_str());
    std::string why;
    EXPECT_TRUE(Files::checkPrivateDataDir(&why)) << why;
    EXPECT_EQ(Files::documentsDir(), home + "/Documents");
    EXPECT_EQ(Files::temporaryDir(), home + "/tmp");
    for (const std::string& folder : {home, home + "/Documents", home + "/tmp", home + "/Caches/images"})
      EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(home + "/kept"), 0600u);
  }
}

// A folder made 0500 by a person's umask could not even hold the folders below it; one made 0750 would be the group's.
TEST(FilesTest, AFolderJustMadeIsTheUsersAloneWhateverTheUmask) {
  TempDir dir;
  ScopedEnv sel("SELVARO_HOME", (dir / "new/home").c_str());
  const mode_t before = ::umask(0277);
  std::string why;
  const bool usable = Files::checkPrivateDataDir(&why);
  const std::string documents = Files::documentsDir();
  ::umask(before);
  EXPECT_TRUE(usable) << why;
  for (const std::string& folder : {dir / "new", dir / "new/home", documents})
    EXPECT_EQ(modeOf(folder), 0700u) << folder;
}

// In a folder every user may write to but only an entry's owner (or root) may rename in, such as the system's
// temporary folder, a folder of root's is as safe as one of the user's: only root could swap it. Seen by another user,
// as only the superuser can make such a folder for someone: the test's own folder is one of root's in the system's
// temporary folder.
TEST(FilesTest, AFolderOfRootsInAStickyFolderIsAsSafeAsTheUsersOwn) {
  if (!OtherUser::canGiveAway()) GTEST_SKIP() << "only the superuser can make a folder of root's for another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_TRUE(Files::ensureDir(dir / "sticky/roots/home"));
  ASSERT_EQ(::chmod((dir / "sticky").c_str(), 01777), 0);
  ASSERT_EQ(::chmod((dir / "sticky/roots").c_str(), 0755), 0);
  ASSERT_TRUE(OtherUser::giveAway(dir / "sticky/roots/home", 0700));
  const std::string said = OtherUser::run([&] {
    ::setenv("SELVARO_HOME", (dir / "sticky/roots/home").c_str(), 1);
    std::string why;
    return Files::checkPrivateDataDir(&why) ? std::string("used") : why;
  });
  EXPECT_EQ(said, "used");
}

// Every entry under the folder, links not followed, with its mode and owner.
std::map<std::string, std::pair<unsigned, uid_t>> entriesUnder(const std::string& dir) {
  std::map<std::string, std::pair<unsigned, uid_t>> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    out[e.path().string()] = {st.st_mode & 07777, st.st_uid};
  }
  return out;
}

// A folder another user controls (or one a link leads to) could read every secret written into it, or swap what is
// read back; one others can write to, or that lies in such a folder, the same. Each is refused as it is found, and
// neither the check nor the folders asked for later change anything there.
TEST(FilesTest, ADataFolderOthersControlOrCanWriteToIsRefusedAndLeftAsItWas) {
  TempDir dir;
  auto folder = [&](const std::string& name, unsigned mode) {
    ASSERT_TRUE(Files::ensureDir(dir / name));
    ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
  };
  auto link = [&](const std::string& target, const std::string& name) {
    std::filesystem::create_symlink(target, dir / name);
  };
  folder("mine/Documents", 0700);
  ASSERT_TRUE(Files::ensureDir(dir / "theirs"));
  const std::string theirs = OtherUser::folder(dir / "theirs");
  link(theirs, "link");
  folder("open", 01777);
  folder("team", 0770);
  folder("shared/home", 0700);
  folder("private", 0700);
  link(dir / "private", "shared/lnk");
  link(dir / "shared/home", "via");
  folder("shared", 0777);
  folder("sticky/home", 0755);
  folder("sticky", 01777);
  link(dir / "private", "sticky/mine");
  folder("linked", 0700);
  link(dir / "open", "linked/tmp");
  folder("filed", 0700);
  ASSERT_TRUE(Files::writeAtomic(dir / "filed/Documents", "x"));
  folder("cached/Caches", 0777);
  folder("pictures/Caches", 0700);
  link(theirs, "pictures/Caches/images");
  folder("session", 0700);
  ASSERT_TRUE(Files::writeAtomic(dir / "elsewhere.json", R"({"token": "theirs"})"));
  link(dir / "elsewhere.json", "session/defaults.json");
  folder("written", 0700);
  ASSERT_TRUE(Files::writeAtomic(dir / "written/defaults.json", "{}", 0666));
  folder("folded/defaults.json", 0700);
  ASSERT_TRUE(Files::writeAtomic(dir / "a-file", "x"));
  // The system follows 40 links in one walk and no more.
  folder("chain", 0700);
  for (int i = 0; i <= 40; ++i)
    link(i < 40 ? "l" + std::to_string(i + 1) : dir / "private", "chain/l" + std::to_string(i));

  const std::string own = "; set SELVARO_HOME to a folder of your own";
  const std::string throughLink = " is a link; nothing in the data folder is reached through one";
  const std::string other = " belongs to another user (uid " + std::to_string(OtherUser::uid()) + ")" + own;
  const std::string inShared = ", which others can write to (mode 0777)" + own;
  struct Case {
    std::string home;
    std::string why;  // empty: the folder may be used
  };
  std::vector<Case> cases = {
      {"mine", ""},
      {"new/deeper", ""},
      {"sticky/home", ""},
      {"sticky/mine", ""},
      {"link", "the data folder " + theirs + other},
      {"open", "the data folder " + dir / "open" + " can be written by others (mode 1777)" + own},
      {"team", "the data folder " + dir / "team" + " can be written by others (mode 0770)" + own},
      {"team/home", "the data folder " + dir / "team/home" + " is in " + dir / "team" +
                        ", which others can write to (mode 0770)" + own},
      {"shared/home", "the data folder " + dir / "shared/home" + " is in " + dir / "shared" + inShared},
      {"shared/a/b", "the data folder " + dir / "shared/a/b" + " is in " + dir / "shared" + inShared},
      {"via", "the data folder " + dir / "via" + " is in " + dir / "shared" + inShared},
      {"shared/lnk", "the data folder " + dir / "shared/lnk" + " is in " + dir / "shared" + inShared},
      {"shared/lnk/../x", "the data folder " + dir / "shared/lnk/../x" + " is in " + dir / "shared" + inShared},
      {"chain/l1", ""},
      {"chain/l0", "cannot open the data folder " + dir / "chain/l0" + ": " + dir / "chain/l40" +
                       ": Too many levels of symbolic links"},
      {"a-file/../mine",
       "cannot open the data folder " + dir / "a-file/../mine" + ": " + dir / "a-file" + " is no folder"},
      {"linked", "the data folder " + dir / "linked/tmp" + throughLink},
      {"filed", "the data folder " + dir / "filed/Documents" + " is no folder"},
      {"cached", "the data folder " + dir / "cached/Caches" + " can be written by others (mode 0777)" + own},
      {"pictures", "the data folder " + dir / "pictures/Caches/images" + throughLink},
      {"session", "the data file " + dir / "session/defaults.json" + throughLink},
      {"written", "the data file " + dir / "written/defaults.json" + " can be written by others (mode 0666)" + own},
      {"folded", "the data file " + dir / "folded/defaults.json" + " is no regular file"},
      {"a-file", "the data folder " + dir / "a-file" + " is no folder"},
  };
  // Only the superuser can give a folder or a link away, here to another user's folder, a folder of theirs inside
  // the data folder, one of theirs in the sticky folder, and their link there, at the end of the way or on it.
  if (OtherUser::canGiveAway()) {
    cases.push_back({"theirs", "the data folder " + theirs + other});
    ASSERT_TRUE(Files::ensureDir(dir / "lent/tmp") && OtherUser::giveAway(dir / "lent/tmp", 0755));
    ASSERT_TRUE(Files::ensureDir(dir / "lent-documents/Documents") &&
                OtherUser::giveAway(dir / "lent-documents/Documents", 0755));
    ASSERT_TRUE(Files::ensureDir(dir / "given") && OtherUser::giveAway(dir / "given", 0755));
    ASSERT_TRUE(Files::ensureDir(dir / "sticky/others") && OtherUser::giveAway(dir / "sticky/others", 0755));
    // Sticky and open to its group alone: the group may put entries there, and each stays its owner's.
    ASSERT_TRUE(Files::ensureDir(dir / "team-sticky/others") && OtherUser::giveAway(dir / "team-sticky/others", 0755));
    ASSERT_EQ(::chmod((dir / "team-sticky").c_str(), 01770), 0);
    link(dir / "private", "sticky/planted");
    ASSERT_TRUE(OtherUser::giveAwayLink(dir / "sticky/planted"));
    const std::string theirLink = ", which belongs to another user (uid 65534)" + own;
    cases.insert(
        cases.end(),
        {
            {"lent", "the data folder " + dir / "lent/tmp" + other},
            {"lent-documents", "the data folder " + dir / "lent-documents/Documents" + other},
            {"given/home", "the data folder " + dir / "given/home" + " is in " + dir / "given" +
                               ", which belongs to another user (uid 65534)" + own},
            // The folder of theirs fails, not the sticky folder that keeps it to them.
            {"sticky/others/home", "the data folder " + dir / "sticky/others/home" + " is reached through " +
                                       dir / "sticky/others" + theirLink},
            {"sticky/others/../home", "the data folder " + dir / "sticky/others/../home" + " is reached through " +
                                          dir / "sticky/others" + theirLink},
            {"sticky/others", "the data folder " + dir / "sticky/others" + other},
            {"team-sticky/others/home", "the data folder " + dir / "team-sticky/others/home" + " is reached through " +
                                            dir / "team-sticky/others" + theirLink},
            {"sticky/planted",
             "the data folder " + dir / "sticky/planted" + " is a link that belongs to another user (uid 65534)" + own},
            {"sticky/planted/../home", "the data folder " + dir / "sticky/planted/../home" +
                                           " is reached through the link " + dir / "sticky/planted" + theirLink},
        });
  } else {
    for (const char* row :
         {"theirs", "lent", "lent-documents", "given/home", "sticky/others/home", "sticky/others/../home",
          "sticky/others", "team-sticky/others/home", "sticky/planted", "sticky/planted/../home"})
      OtherUser::skipRow(row);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    const std::string home = dir / c.home;
    ScopedEnv sel("SELVARO_HOME", home.c_str());
    const auto before = entriesUnder(dir.path());
    std::string why;
    EXPECT_EQ(Files::checkPrivateDataDir(&why), c.why.empty());
    if (c.why.empty()) {
      EXPECT_EQ(modeOf(home), 0700u);
      continue;
    }
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(entriesUnder(dir.path()), before);
    Files::privateDataDir();
    Files::documentsDir();
    Files::temporaryDir();
    // The folders the app asks for may be made beside the refused one, never in it nor anywhere a link leads.
    const auto after = entriesUnder(dir.path());
    for (const auto& [path, state] : before) EXPECT_TRUE(after.count(path) && after.at(path) == state) << path;
    for (const auto& [path, state] : after) {
      if (!before.count(path)) {
        EXPECT_TRUE(path == home + "/Documents" || path == home + "/tmp") << path;
      }
    }
  }
}

// The folders are walked again at every picture and every store: each walk, used or refused, closes what it opened.
TEST(FilesTest, WalksLeaveNoDescriptorOpen) {
  TempDir dir;
  ASSERT_TRUE(Files::ensureDir(dir / "shared"));
  ASSERT_EQ(::chmod((dir / "shared").c_str(), 0777), 0);
  auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = openDescriptors();
  for (const char* home : {"mine", "new/deeper", "shared/home"}) {
    SCOPED_TRACE(home);
    ScopedEnv sel("SELVARO_HOME", (dir / home).c_str());
    std::string why;
    Files::checkPrivateDataDir(&why);
    Files::writePrivate(Files::documentsDir() + "/f", "x");
    Files::readPrivate(Files::privateDataDir() + "/Documents/f");
    Files::removePrivate(Files::privateDataDir() + "/Documents/f");
    EXPECT_EQ(openDescriptors(), before);
  }
}

// Only the calls that write make folders: a store read from a data folder not made yet leaves it not made.
TEST(FilesTest, ReadingOrRemovingMakesNoFolder) {
  TempDir dir;
  ScopedEnv sel("SELVARO_HOME", (dir / "new/home").c_str());
  EXPECT_FALSE(Files::readPrivate(dir / "new/home/defaults.json"));
  EXPECT_FALSE(Files::removePrivate(dir / "new/home/Documents/f"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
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
