// Files a person names are read whole only when they are regular files within the caller's cap: a FIFO, a device,
// a folder or a huge (sparse) file is refused at once with a message, without waiting and without filling memory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../../support/FifoRelease.h"
#include "TempDir.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NamedFile.h"

namespace selvaro {
namespace {

constexpr size_t kCap = 1024;

TEST(NamedFileTest, OnlyRegularFilesWithinTheCapAreRead) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir / "link-to-pipe");
  ASSERT_TRUE(Files::writeAtomic(dir / "small", "hello"));
  std::filesystem::create_symlink(dir / "small", dir / "link-to-small");
  ASSERT_TRUE(Files::writeAtomic(dir / "at-cap", std::string(kCap, 'x')));
  ASSERT_TRUE(Files::writeAtomic(dir / "over-cap", std::string(kCap + 1, 'x')));
  ASSERT_TRUE(Files::writeAtomic(dir / "empty", ""));
  ASSERT_TRUE(Files::ensureDir(dir / "folder"));
  struct Case {
    std::string path;
    std::optional<std::string> bytes;
    std::string error;  // the whole message when refused
  };
  const Case kCases[] = {
      {dir / "small", "hello", ""},
      {dir / "link-to-small", "hello", ""},
      {dir / "empty", "", ""},
      {dir / "at-cap", std::string(kCap, 'x'), ""},
      {dir / "over-cap", std::nullopt, "file too large: " + dir / "over-cap" + " (over 1 KB)"},
      {fifo, std::nullopt, "not a file: " + fifo},
      {dir / "link-to-pipe", std::nullopt, "not a file: " + dir / "link-to-pipe"},
      {"/dev/zero", std::nullopt, "not a file: /dev/zero"},
      {dir / "folder", std::nullopt, "not a file: " + dir / "folder"},
      {dir / "missing", std::nullopt, "cannot read " + dir / "missing" + ": No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FifoRelease release(fifo);
    std::string error;
    EXPECT_EQ(NamedFile::read(c.path, kCap, &error), c.bytes);
    EXPECT_EQ(error, c.error);
  }
}

TEST(NamedFileTest, AHugeSparseFileIsRefusedFromItsSizeAlone) {
  TempDir dir;
  const std::string path = dir / "sparse";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 1536LL * 1024 * 1024), 0);
  ::close(fd);
  std::string error;
  EXPECT_FALSE(NamedFile::read(path, 64 * 1024 * 1024, &error));
  EXPECT_EQ(error, "file too large: " + path + " (over 64 MB)");
}

TEST(NamedFileTest, AFileLargerThanItsSizeSaysIsNeverReadPastTheCap) {
  // /proc files report the size 0 and then produce text, as a file growing while it is read would.
  const std::string path = "/proc/self/maps";
  std::string error;
  EXPECT_FALSE(NamedFile::read(path, 16, &error));
  EXPECT_EQ(error, "file too large: " + path + " (over 16 bytes)");
  auto whole = NamedFile::read(path, 16 * 1024 * 1024, &error);
  ASSERT_TRUE(whole) << error;
  EXPECT_GT(whole->size(), 16u);
}

}  // namespace
}  // namespace selvaro
