#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shell/FdLineSource.h"

namespace selvaro {
namespace {

using Lines = std::vector<std::optional<std::string>>;

Lines readAll(LineSource& source) {
  Lines lines;
  for (;;) {
    auto line = source.next();
    lines.push_back(line);
    if (!line) return lines;
  }
}

TEST(FdLineSourceTest, LinesComeWholeHoweverTheyWereWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    Lines lines;
  };
  const Case kCases[] = {
      {"one write, many lines", {"tap 下一步\nwait 1\n"}, {"tap 下一步", "wait 1", std::nullopt}},
      {"a line split across writes", {"ta", "p 下", "一步\n"}, {"tap 下一步", std::nullopt}},
      {"terminal line ends", {"a\r\n\r\nb\n"}, {"a", "", "b", std::nullopt}},
      {"a last line without its end", {"a\nlast"}, {"a", "last", std::nullopt}},
      {"nothing at all", {}, {std::nullopt}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FdLineSource source(fds[0]);
    EXPECT_EQ(source.descriptor(), fds[0]);
    EXPECT_TRUE(source.echoes());
    EXPECT_FALSE(source.hasLine());
    // As the loop drives it: one read each time the pipe is readable, a line once one is whole.
    for (const auto& text : c.writes) {
      ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
      source.readAvailable();
    }
    close(fds[1]);
    while (!source.hasLine()) source.readAvailable();
    EXPECT_EQ(readAll(source), c.lines);
    close(fds[0]);
  }
}

TEST(FdLineSourceTest, AFileIsReadWithoutWaiting) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("tap 稍后\nquit", file);
  std::fflush(file);
  std::rewind(file);
  FdLineSource source(fileno(file));
  EXPECT_EQ(source.descriptor(), -1);  // the loop cannot wait on a file, and need not
  EXPECT_EQ(readAll(source), (Lines{"tap 稍后", "quit", std::nullopt}));
  std::fclose(file);
}

}  // namespace
}  // namespace selvaro
