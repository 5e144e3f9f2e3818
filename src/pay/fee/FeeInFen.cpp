/*
 * Two readers of yuan text. One is lenient and converts the text to fen; the other is strict and
 * tells whether the text is a plain amount.
 */
#include "pay/fee/FeeInFen.h"

#include <climits>

namespace selvaro {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<long long> feeInFen(std::string_view yuan) {
  size_t i = 0;
  while (i < yuan.size() && isSpace(yuan[i])) ++i;
  bool negative = false;
  if (i < yuan.size() && (yuan[i] == '-' || yuan[i] == '+')) negative = yuan[i++] == '-';
  // Any whole part up to this bound, times 100, plus at most 100 from the decimals, still fits in
  // long long.
  constexpr long long kMaxYuan = (LLONG_MAX - 100) / 100;
  long long whole = 0;
  for (; i < yuan.size() && isDigit(yuan[i]); ++i) {
    whole = whole * 10 + (yuan[i] - '0');
    if (whole > kMaxYuan) return std::nullopt;
  }
  int fraction[3] = {0, 0, 0};
  if (i < yuan.size() && yuan[i] == '.') {
    ++i;
    for (int k = 0; i < yuan.size() && isDigit(yuan[i]); ++i, ++k)
      if (k < 3) fraction[k] = yuan[i] - '0';
  }
  // Only three decimals count: "199.505" is 19900 + 50 + 0 + 1 = 19951 fen. The sign is applied
  // after rounding, so "-0.005" gives -1.
  const long long fen = whole * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
  return negative ? -fen : fen;
}

bool isPlainWholeFen(std::string_view yuan) {
  size_t i = 0;
  while (i < yuan.size() && isDigit(yuan[i])) ++i;
  if (i == 0) return false;
  if (i == yuan.size()) return true;
  // No sign or white space is allowed, and a point needs a digit after it, so "350." is not plain.
  if (yuan[i] != '.' || i + 1 == yuan.size()) return false;
  for (size_t k = i + 1; k < yuan.size(); ++k) {
    if (!isDigit(yuan[k])) return false;
    if (k > i + 2 && yuan[k] != '0') return false;  // past the second decimal only zeros
  }
  return true;
}

}  // namespace selvaro
