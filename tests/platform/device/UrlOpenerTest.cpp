// The system URL opener stand-in: what it records, and the platform's percent escape for UTF-8.

#include <gtest/gtest.h>

#include "platform/device/UrlOpener.h"

namespace selvaro {
namespace {

TEST(UrlOpener, RecordsEveryOpenedUrlInOrderAndRefusesAnEmptyOne) {
  UrlOpener::reset();
  auto& opener = UrlOpener::shared();
  EXPECT_FALSE(opener.lastOpened());
  EXPECT_TRUE(opener.openURL("http://a.test/1"));
  EXPECT_TRUE(opener.openURL("tel:10086; rm -rf /"));  // only recorded, never run
  EXPECT_TRUE(opener.openURL("http://a.test/1"));
  EXPECT_FALSE(opener.openURL(""));
  EXPECT_EQ(opener.openedUrls(),
            (std::vector<std::string>{"http://a.test/1", "tel:10086; rm -rf /", "http://a.test/1"}));
  EXPECT_EQ(opener.lastOpened(), "http://a.test/1");
  UrlOpener::reset();
  EXPECT_TRUE(opener.openedUrls().empty());
}

TEST(UrlOpener, PercentEscapeKeepsUrlPunctuationAndEscapesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case kCases[] = {
      {"http://h.test:80/p/a-b_c.d~e?x=1&y=2#frag", "http://h.test:80/p/a-b_c.d~e?x=1&y=2#frag"},
      {"!*'();@+$,", "!*'();@+$,"},
      {"a b", "a%20b"},
      {"青枞旅行", "%E9%9D%92%E6%9E%9E%E6%97%85%E8%A1%8C"},
      {"\"<>\\^`{|}[]", "%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
      {"tab\there\n", "tab%09here%0A"},
      // Existing escapes stay, so escaping an escaped address changes nothing.
      {"a%20b%E9", "a%20b%E9"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(UrlOpener::addingPercentEscapes(c.in), c.out);
    EXPECT_EQ(UrlOpener::addingPercentEscapes(UrlOpener::addingPercentEscapes(c.in)), c.out);
  }
  EXPECT_EQ(UrlOpener::addingPercentEscapes(std::string("a\0b\x7f", 4)), "a%00b%7F");
}

}  // namespace
}  // namespace selvaro
