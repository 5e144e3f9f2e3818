// Text measurement: the same numbers on every machine, lines breaking as a person would expect.

#include <gtest/gtest.h>

#include "platform/ui/TextMeasure.h"

namespace selvaro {
namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(TextMeasureTest, HeightsFollowTheLinesTheTextBreaksInto) {
  struct Case {
    const char* name;
    std::string text;
    Font font;
    double width;
    int lines;
    double height;
  };
  const Case kCases[] = {
      {"empty", "", Font::boldSystem(13), 255, 0, 0},
      {"one short line", "接机", Font::boldSystem(13), 255, 1, 16},
      {"two lines of 13 pt", "第一行\n第二行", Font::boldSystem(13), 255, 2, 32},
      {"a final line break adds no line", "第一行\n", Font::boldSystem(13), 255, 1, 16},
      {"an empty line between counts", "a\n\nb", Font::system(10), 255, 3, 36},
      // 18 wide characters of 14 pt are 252 pt: they fit 255 and wrap at 250.
      {"wide characters fill the width", repeat("中", 18), Font::system(14), 255, 1, 17},
      {"and wrap past it", repeat("中", 18), Font::system(14), 250, 2, 34},
      {"words wrap whole", "Hello world again", Font::system(10), 60, 2, 24},
      {"a long word breaks between letters", "abcdefghijklmnop", Font::system(10), 40, 2, 24},
      {"bold is wider", "abcdefgh", Font::boldSystem(10), 40, 2, 24},
      {"no width: one character a line", "abc", Font::system(10), 0, 3, 36},
      {"a title of 18 pt over two lines is above 25", "long title that runs", Font::boldSystem(18), 135, 2, 44},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextMeasure::lineCount(c.text, c.font, c.width), c.lines);
    EXPECT_EQ(TextMeasure::height(c.text, c.font, c.width), c.height);
  }
}

TEST(TextMeasureTest, WidthIsTheWidestLineRoundedUpAndBlanksDoNotOverflow) {
  EXPECT_EQ(TextMeasure::boundingSize("ab\nabcd", Font::system(10), 300), (Size{20, 24}));
  EXPECT_EQ(TextMeasure::boundingSize("中文", Font::system(13.5), 300), (Size{27, 17}));
  // A blank at the end of a full line does not open a line of its own.
  EXPECT_EQ(TextMeasure::lineCount("abcd efgh", Font::system(10), 20), 2);
  // Malformed UTF-8 is measured, not refused.
  EXPECT_EQ(TextMeasure::lineCount(std::string("\xff\xfe", 2), Font::system(10), 100), 1);
}

}  // namespace
}  // namespace selvaro
