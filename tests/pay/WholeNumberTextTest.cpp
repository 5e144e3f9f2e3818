// The pay total's subtraction on the server's texts: exact at any length, with the platform's reading of a text.

#include <gtest/gtest.h>

#include <string>

#include "pay/WholeNumberText.h"

namespace selvaro {
namespace {

// wholeNumberDifference reads each text's integer part the way the platform reads a number: skip
// leading whitespace, take one optional sign, then digits up to the first other character. It
// treats no digits as 0 and returns the exact difference as text. For example, "199.5" − "20" is
// 199 − 20 = 179. "- 3" reads as 0 because a space follows the sign, so 12 − 0 = 12. Both "0.99"
// and "-0.99" read as 0, giving "0".
TEST(WholeNumberText, DifferenceOfIntegerPartsIsExact) {
  struct Case {
    std::string minuend;
    std::string subtrahend;
    std::string difference;
  };
  // Forty nines and ten to the 40th force a carry and a borrow through every digit, far beyond any
  // 64-bit integer.
  const std::string nines(40, '9');
  const std::string tenToThe40 = "1" + std::string(40, '0');
  const Case kCases[] = {
      {"199.5", "20", "179"},
      {"80", "80", "0"},
      {"50", "80", "-30"},
      {"9223372036854775807", "-5", "9223372036854775812"},
      {"-9223372036854775808", "1", "-9223372036854775809"},
      {"-9223372036854775808", "9223372036854775807", "-18446744073709551615"},
      {"9223372036854775807", "-9223372036854775808", "18446744073709551615"},
      {"18446744073709551616", "1", "18446744073709551615"},
      {nines, "-1", tenToThe40},
      {tenToThe40, "1", nines},
      {"-" + nines, nines, "-1" + std::string(39, '9') + "8"},
      {"-5", "-5", "0"},
      {"-5", "-7", "2"},
      {"-7", "-5", "-2"},
      {"1000", "1", "999"},
      {"1", "1000", "-999"},
      {"007", "0003", "4"},
      {"  +12abc", "\t-3.9", "15"},
      {"-0", "0", "0"},
      {"", "", "0"},
      {"abc", "5", "-5"},
      {"12", "- 3", "12"},
      {"0.99", "-0.99", "0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.minuend + " - " + c.subtrahend);
    // Cases around the 64-bit limits show the result is never clamped or wrapped.
    EXPECT_EQ(wholeNumberDifference(c.minuend, c.subtrahend), c.difference);
  }
}

}  // namespace
}  // namespace selvaro
