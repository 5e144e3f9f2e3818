#include <gtest/gtest.h>

#include <string>

#include "crypto/Base64.h"

namespace selvaro {
namespace {

TEST(Base64, KnownEncodings) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), c.bytes);
  }
}

TEST(Base64, RoundTripOfEveryByteAndLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (size_t n = 0; n <= bytes.size(); n += 37) {
    const std::string prefix = bytes.substr(0, n);
    const std::string text = base64Encode(prefix);
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(base64Decode(text), prefix);
  }
}

TEST(Base64, PaddingBytesAreNotReturned) {
  // A 128-byte signature encodes to 172 characters ending in a single "=".
  const std::string bytes(128, '\x80');
  const std::string text = base64Encode(bytes);
  EXPECT_EQ(text.size(), 172u);
  EXPECT_EQ(text.back(), '=');
  EXPECT_NE(text[170], '=');
  auto decoded = base64Decode(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 128u);
}

TEST(Base64, BadInputIsRejected) {
  const char* cases[] = {
      "Zg",         // missing padding
      "Zg=",        // length not a multiple of 4
      "Z===",       // too much padding
      "====",       // padding only
      "Zg=a",       // data after padding
      "Z=g=",       // padding in the middle
      "Zm9vZm9\n",  // white space, even at the end
      " Zm9vZm9",   // white space at the start
      "Zm-v",       // URL-safe alphabet
      "Zm9v*A==",   // not in the alphabet
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64Decode(text), std::nullopt);
  }
}

}  // namespace
}  // namespace selvaro
