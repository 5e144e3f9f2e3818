#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "app/api/Signature.h"

namespace selvaro {
namespace {

using Texts = std::vector<std::string>;

// Computed apart from the code under test, so a fault in the shared digest cannot hide.
std::string referenceMd5(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_Digest(text.data(), text.size(), out, &n, md, nullptr);
  EVP_MD_free(md);
  std::string hex;
  char byte[3];
  for (unsigned int i = 0; i < n; ++i) {
    snprintf(byte, sizeof byte, "%02x", out[i]);
    hex += byte;
  }
  return hex;
}

TEST(Signature, JoinsSortedElementsAndHashesThem) {
  EXPECT_EQ(sortForSignature({"token1", "Abc", "9", "10"}), (Texts{"10", "9", "Abc", "token1"}));
  EXPECT_EQ(signatureOf({"token1", "9", "Abc", "10"}), referenceMd5("109Abctoken1"));
  EXPECT_EQ(signatureOf({}), referenceMd5(""));
}

TEST(Signature, SaltIsSortedAmongTheValues) {
  const std::string salt = "fenwick.dale.opq~";
  const Texts sorted = sortForSignature({salt, "13800000000", "zz", "fenwick", "Fenwick"});
  EXPECT_EQ(sorted, (Texts{"13800000000", "Fenwick", "fenwick", salt, "zz"}));
  EXPECT_EQ(signatureOf({"zz", salt, "13800000000"}), referenceMd5("13800000000" + salt + "zz"));
}

TEST(Signature, PlatformTextOrder) {
  struct Case {
    std::string lower, higher;
    const char* why;
  };
  const Case cases[] = {
      {"10", "9", "not numeric"},
      {"Z", "a", "case-sensitive: upper before lower"},
      {"abc", "abcd", "a prefix sorts first"},
      {"", "a", "the empty text sorts first"},
      {"z", "中", "code-unit order for Chinese"},
      {"\u00e9", "f", "precomposed accent compares like its base letter"},
      {"e\u0301", "f", "decomposed accent"},
      {"e", "\u00e9", "the base letter alone sorts first"},
      {"\u00e9", "e\u0302", "acute U+0301 before circumflex U+0302 after decomposition"},
      {"ea", "\u00e9", "the next letter (0x61) is below the combining mark U+0301"},
      {"\U00010000", "\uff00", "surrogates sort below U+E000..U+FFFF"},
      {"\ud7ff", "\U0001F600", "but above U+D7FF"},
      {"\U0001F600", "\ue000", "an emoji below a private-use character"},
      {"\uAC00", "\u1101", "Hangul syllables decompose into jamo (U+1100 U+1161)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_LT(compareForSignature(c.lower, c.higher), 0);
    EXPECT_GT(compareForSignature(c.higher, c.lower), 0);
    EXPECT_EQ(sortForSignature({c.higher, c.lower}), (Texts{c.lower, c.higher}));
  }
}

TEST(Signature, CanonicallyEqualTextsTieAndKeepTheirOrder) {
  EXPECT_EQ(compareForSignature("\u00e9", "e\u0301"), 0);
  // Combining marks in either order decompose to the same canonical sequence.
  EXPECT_EQ(compareForSignature("a\u0323\u0301", "a\u0301\u0323"), 0);
  EXPECT_EQ(sortForSignature({"f", "\u00e9", "e\u0301"}), (Texts{"\u00e9", "e\u0301", "f"}));
  EXPECT_EQ(sortForSignature({"f", "e\u0301", "\u00e9"}), (Texts{"e\u0301", "\u00e9", "f"}));
}

TEST(Signature, InvalidUtf8IsSortedByBytesWithoutCrashing) {
  const std::string bad1 = "\xff\xfe";
  const std::string bad2 = "a\xc3";              // truncated sequence
  const std::string surrogate = "\xed\xa0\x80";  // an encoded surrogate is not UTF-8
  const std::string nul("a\0b", 3);
  Texts texts{bad1, "b", bad2, surrogate, "a", nul, "\u00e9"};
  const Texts sorted = sortForSignature(texts);
  ASSERT_EQ(sorted.size(), texts.size());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(compareForSignature(sorted[i - 1], sorted[i]), 0);
  EXPECT_LT(compareForSignature(bad2, bad1), 0);
  EXPECT_EQ(signatureOf({bad1, "a"}), referenceMd5("a" + bad1));
}

}  // namespace
}  // namespace selvaro
