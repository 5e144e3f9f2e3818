#include <gtest/gtest.h>

#include "app/api/DigestHelpers.h"

namespace selvaro {
namespace {

TEST(DigestHelpers, ProductNames) {
  EXPECT_EQ(md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
  EXPECT_EQ(md5_32("中文"), "A7BAC2239FCDCB3A067903D8077C4A07");
  EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(generateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(generateMD5(""), std::nullopt);
  EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace selvaro
