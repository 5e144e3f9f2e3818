/*
 * Builds the signed WeChat Pay request. wxSignString sorts a copy of the parameters with wxKeyLess
 * and joins them with the API key, and wxSign hashes that text. wxXmlBody writes the parameters in
 * their own order and puts the sign last. wxFeeInFen turns the yuan amount into the total_fee
 * text.
 */
#include "pay/wxpay/WeChatPayFormat.h"

#include <algorithm>

#include "crypto/Digest.h"
#include "pay/fee/FeeInFen.h"

namespace selvaro {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two digit runs by value; equal values with different leading zeros compare equal here.
int compareRuns(const std::string& a, size_t& i, const std::string& b, size_t& j) {
  // Skips the leading zeros on each side. Then the longer run is the larger value, and runs of
  // equal length compare digit by digit: "2" against "10" gives -1. Both indices move past their
  // whole run.
  size_t ai = i, bj = j;
  while (ai < a.size() && a[ai] == '0') ++ai;
  while (bj < b.size() && b[bj] == '0') ++bj;
  size_t aEnd = ai, bEnd = bj;
  while (aEnd < a.size() && isDigit(a[aEnd])) ++aEnd;
  while (bEnd < b.size() && isDigit(b[bEnd])) ++bEnd;
  int result = 0;
  if (aEnd - ai != bEnd - bj) {
    result = aEnd - ai < bEnd - bj ? -1 : 1;
  } else {
    const int c = a.compare(ai, aEnd - ai, b, bj, bEnd - bj);
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  i = aEnd;
  j = bEnd;
  return result;
}

}  // namespace

WXParams toWXParams(const std::map<std::string, std::string>& dictionary) {
  // A std::map hands over its entries in the byte order of their keys.
  return WXParams(dictionary.begin(), dictionary.end());
}

std::string wxParam(const WXParams& params, const std::string& key) {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  // An absent key and an empty value both give empty.
  return "";
}

bool wxKeyLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      if (const int c = compareRuns(a, i, b, j); c != 0) return c < 0;
      continue;
    }
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // When one key runs out first it is the smaller one: j < b.size() means b still has characters,
  // so a was its prefix.
  if (i < a.size() || j < b.size()) return j < b.size();
  // Equal by value ("a01" and "a1"): plain text order keeps the sort strict.
  return a < b;
}

std::string wxSignString(const WXParams& params, const std::string& apiKey) {
  WXParams sorted = params;
  // stable_sort keeps entries with the same key in their given order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return wxKeyLess(x.first, y.first); });
  std::string text;
  for (const auto& [key, value] : sorted) {
    if (value.empty() || key == "sign" || key == "key") continue;
    text += key + "=" + value + "&";
  }
  return text + "key=" + apiKey;
}

std::string wxSign(const WXParams& params, const std::string& apiKey) {
  return md5HexUpper(wxSignString(params, apiKey));
}

std::string wxXmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string wxXmlBody(const WXParams& params, const std::string& sign) {
  std::string xml = "<xml>\n";
  // Keys are the client's own; only the values can come from elsewhere (an order number, a type name).
  for (const auto& [key, value] : params) xml += "<" + key + ">" + wxXmlEscape(value) + "</" + key + ">\n";
  return xml + "<sign>" + wxXmlEscape(sign) + "</sign>\n</xml>";
}

std::optional<std::string> wxFeeInFen(const std::string& yuan) {
  const auto fen = feeInFen(yuan);
  // "0.004" rounds to 0 fen and fails the lower bound; "0.005" rounds up to 1 fen and passes.
  if (!fen || *fen < 1 || *fen > kWeChatPayMaxFen) return std::nullopt;
  return std::to_string(*fen);
}

}  // namespace selvaro
