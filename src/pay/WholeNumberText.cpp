#include "pay/WholeNumberText.h"

#include <algorithm>

namespace selvaro {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A sign and the digits without leading zeros; zero is positive with no digits.
struct WholeNumber {
  bool negative = false;
  std::string_view digits;
};

WholeNumber integerPart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;
  size_t end = i;
  while (end < text.size() && isDigit(text[end])) ++end;
  const std::string_view digits = text.substr(i, end - i);
  return {negative && !digits.empty(), digits};
}

// Compares magnitudes: negative, zero or positive as a is smaller, equal or larger.
int compareMagnitude(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Digit-wise sums and differences from the last digit on; the result comes out reversed.
std::string addMagnitudes(std::string_view a, std::string_view b) {
  std::string out;
  int carry = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int sum = carry;
    if (i < a.size()) sum += a[a.size() - 1 - i] - '0';
    if (i < b.size()) sum += b[b.size() - 1 - i] - '0';
    out.push_back(static_cast<char>('0' + sum % 10));
    carry = sum / 10;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// a - b for magnitudes with a >= b.
std::string subtractMagnitudes(std::string_view a, std::string_view b) {
  std::string out;
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int digit = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) digit -= b[b.size() - 1 - i] - '0';
    borrow = digit < 0 ? 1 : 0;
    out.push_back(static_cast<char>('0' + digit + 10 * borrow));
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::string wholeNumberDifference(std::string_view minuend, std::string_view subtrahend) {
  const WholeNumber a = integerPart(minuend);
  WholeNumber b = integerPart(subtrahend);
  b.negative = !b.negative && !b.digits.empty();  // a - b = a + (-b)
  std::string magnitude;
  bool negative = false;
  if (a.negative == b.negative) {
    magnitude = addMagnitudes(a.digits, b.digits);
    negative = a.negative;
  } else {
    const int order = compareMagnitude(a.digits, b.digits);
    if (order == 0) return "0";
    magnitude = order > 0 ? subtractMagnitudes(a.digits, b.digits) : subtractMagnitudes(b.digits, a.digits);
    negative = order > 0 ? a.negative : b.negative;
  }
  if (magnitude.empty()) return "0";
  return negative ? "-" + magnitude : magnitude;
}

}  // namespace selvaro
