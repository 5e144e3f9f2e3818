// Text measuring: where lines break, and that no text can break the measuring.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/TextMetrics.h"

namespace selvaro {
namespace {

TEST(TextMetrics, LinesBreakWhereTheWidthEnds) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    int lines;
  };
  // At size 10 a wide character takes 10 points, so five fill a width of 50 and a sixth wraps.
  // Narrow characters take about 5 points.
  const Case kCases[] = {
      {"empty", "", 100, 0},
      {"five wide characters in exactly five ems", "京都一日游", 50, 1},
      {"one more wraps", "京都一日游啊", 50, 2},
      {"narrow characters take about half", "abcdefghi", 50, 1},
      {"line feeds always break", "a\nb\nc", 100, 3},
      {"a character wider than the line still gets one", "京京", 5, 2},
      {"broken UTF-8 is measured, not trusted", std::string("\xE4\xBA") + "a\xFF", 100, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextMetrics::lineCount(c.text, 10, c.width), c.lines);
    // Each line is 12 points high at size 10, so empty text measures 0 and three lines measure 36.
    EXPECT_EQ(TextMetrics::height(c.text, 10, c.width), c.lines * 12);
  }
}

}  // namespace
}  // namespace selvaro
