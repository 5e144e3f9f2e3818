#include <gtest/gtest.h>

#include "shell/CommandParser.h"

namespace selvaro {
namespace {

TEST(CommandParserTest, SplitsWordsQuotesAndComments) {
  struct Case {
    std::string line;
    std::string name;
    std::vector<std::string> args;
  };
  const Case kCases[] = {
      {"tap 下一步", "tap", {"下一步"}},
      {"  TAP\t#3  ", "tap", {"#3"}},
      {"tap \"立即 预定\"", "tap", {"立即 预定"}},
      {"type '手机 号' 138 0000", "type", {"手机 号", "138", "0000"}},
      {"tap \"say \\\"hi\\\"\"", "tap", {"say \"hi\""}},
      {"tap a\"b c\"d", "tap", {"ab cd"}},
      {"tap \"\"", "tap", {""}},
      {"# a comment", "", {}},
      {"   # indented comment", "", {}},
      {"", "", {}},
      {" \t\r", "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string error;
    auto parsed = CommandParser::parse(c.line, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->name, c.name);
    EXPECT_EQ(parsed->args, c.args);
  }
}

TEST(CommandParserTest, RefusesAnUnclosedQuote) {
  std::string error;
  EXPECT_FALSE(CommandParser::parse("tap \"立即预定", &error));
  EXPECT_NE(error.find("unclosed quote"), std::string::npos);
  EXPECT_FALSE(CommandParser::parse("tap 'x", nullptr));
}

TEST(CommandParserTest, NumbersMustBeWholeTexts) {
  EXPECT_EQ(CommandParser::parseInteger("12"), 12);
  EXPECT_EQ(CommandParser::parseInteger("-2"), -2);
  EXPECT_EQ(CommandParser::parseInteger("+3"), 3);
  for (const char* bad : {"", "12x", " 1", "1.5", "x", "99999999999999999999"})
    EXPECT_FALSE(CommandParser::parseInteger(bad)) << bad;
  EXPECT_EQ(CommandParser::parseNumber("2.5"), 2.5);
  EXPECT_EQ(CommandParser::parseNumber("3"), 3.0);
  for (const char* bad : {"", "abc", "1s", " 1", "nan", "inf", "1e999"})
    EXPECT_FALSE(CommandParser::parseNumber(bad)) << bad;
}

}  // namespace
}  // namespace selvaro
