/*
 * Reduces a server's phone text to its digits, drops a leading 86 when the text is marked as
 * international, and wraps the result as "tel:" addresses. digitsOf and startsWithPlus feed
 * nationalNumber, which both the domestic and the international builder share, while addressOf
 * skips the country-code step and keeps only the plus sign.
 */
#include "trips/detail/TelephoneNumber.h"

#include <cctype>

namespace selvaro::telephone {

namespace {

constexpr const char* kCountryCode = "86";
// A national number (mobile or landline with its area code) has at most 11 digits, so a longer one that begins
// with 86 carries the country code.
constexpr size_t kLongestNationalNumber = 11;

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (unsigned char c : text)
    if (std::isdigit(c)) digits += static_cast<char>(c);
  return digits;
}

// True only when the first non-space character is '+'. A plus after any other mark gives false,
// and so does a text of spaces only.
bool startsWithPlus(const std::string& text) {
  for (unsigned char c : text) {
    if (c == '+') return true;
    if (!std::isspace(c)) return false;
  }
  return false;
}

}  // namespace

std::string nationalNumber(const std::string& text) {
  std::string digits = digitsOf(text);
  // The text counts as international by a leading '+' or by length. "8613800000000" has 13 digits,
  // more than 11, so its 86 goes; "86123" without a plus keeps it.
  const bool international = startsWithPlus(text) || digits.size() > kLongestNationalNumber;
  // rfind at position 0 is a prefix test. The erase removes just the two code digits.
  if (international && digits.rfind(kCountryCode, 0) == 0) digits.erase(0, 2);
  return digits;
}

std::optional<std::string> domesticAddress(const std::string& text) {
  std::string number = nationalNumber(text);
  if (number.empty()) return std::nullopt;
  return "tel:" + number;
}

std::optional<std::string> internationalAddress(const std::string& text) {
  std::string number = nationalNumber(text);
  if (number.empty()) return std::nullopt;
  return std::string("tel:+") + kCountryCode + number;
}

std::optional<std::string> addressOf(const std::string& text) {
  std::string digits = digitsOf(text);
  if (digits.empty()) return std::nullopt;
  return std::string("tel:") + (startsWithPlus(text) ? "+" : "") + digits;
}

}  // namespace selvaro::telephone
