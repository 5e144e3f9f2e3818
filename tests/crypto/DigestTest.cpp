#include <gtest/gtest.h>

#include <string>

#include "crypto/Digest.h"

namespace selvaro {
namespace {

struct Case {
  std::string input;
  const char* md5;
  const char* sha1;
};

const Case kCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"中文", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
    {"青枞旅行", "0622e61a130b61ecf7e7a20e00728ddb", "d0bc144bf488c18db63981c2cca09c02682384dc"},
    // The whole view is hashed, not a C string ending at the NUL.
    {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b", nullptr},
};

TEST(Digest, KnownVectors) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(md5Hex(c.input), c.md5);
    if (c.sha1 != nullptr) {
      EXPECT_EQ(sha1Hex(c.input), c.sha1);
    }
  }
}

TEST(Digest, UpperCaseIsTheSameDigest) { EXPECT_EQ(md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72"); }

}  // namespace
}  // namespace selvaro
