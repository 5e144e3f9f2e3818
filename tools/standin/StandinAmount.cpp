#include "standin/StandinAmount.h"

#include <algorithm>
#include <cctype>

namespace selvaro {

bool allDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<long long> centsOf(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 9 || !allDigits(whole) || fraction.size() > 2 || !allDigits(fraction))
    return std::nullopt;
  if (dot != std::string::npos && fraction.empty()) return std::nullopt;
  return std::stoll(whole) * 100 + (fraction.empty() ? 0 : std::stoll(fraction) * (fraction.size() == 1 ? 10 : 1));
}

std::string amountText(long long cents) {
  std::string text = std::to_string(cents / 100);
  if (const long long rest = cents % 100; rest != 0) {
    text += "." + std::to_string(rest / 10);
    if (rest % 10 != 0) text += std::to_string(rest % 10);
  }
  return text;
}

}  // namespace selvaro
