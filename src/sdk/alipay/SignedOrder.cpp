#include "sdk/alipay/SignedOrder.h"

#include <cctype>
#include <string>

#include "crypto/Base64.h"
#include "crypto/RsaVerifier.h"

namespace selvaro {
namespace {

constexpr std::string_view kSignKey = "&sign=\"";
constexpr std::string_view kSignTypeSuffix = "\"&sign_type=\"RSA\"";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict: a broken escape means the text is not what the signer wrote.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Length of `key="` at text[pos], 0 when there is none.
size_t pairStartAt(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && isKeyChar(text[end])) ++end;
  if (end == pos || end + 1 >= text.size() || text[end] != '=' || text[end + 1] != '"') return 0;
  return end + 2 - pos;
}

Value pairsOf(std::string_view text) {
  Value fields = Value::object();
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pairStartAt(text, pos);
    if (start == 0) break;
    const std::string key(text.substr(pos, start - 2));
    const size_t valueStart = pos + start;
    // The value runs to the closing quote that ends the text or is followed by "&" and the next pair.
    size_t close = valueStart;
    size_t next = std::string_view::npos;
    for (; close < text.size(); ++close) {
      if (text[close] != '"') continue;
      if (close + 1 == text.size()) break;
      if (text[close + 1] == '&' && pairStartAt(text, close + 2) != 0) {
        next = close + 2;
        break;
      }
    }
    if (close >= text.size()) break;  // no closing quote: not a pair
    fields[key] = std::string(text.substr(valueStart, close - valueStart));
    if (next == std::string_view::npos) break;
    pos = next;
  }
  return fields;
}

}  // namespace

std::optional<SignedOrder> SignedOrder::parse(std::string_view text) {
  if (text.size() < kSignTypeSuffix.size() || text.substr(text.size() - kSignTypeSuffix.size()) != kSignTypeSuffix) {
    return std::nullopt;
  }
  std::string_view head = text.substr(0, text.size() - kSignTypeSuffix.size());
  const size_t sign = head.rfind(kSignKey);
  if (sign == std::string_view::npos) return std::nullopt;
  auto base64 = unescape(head.substr(sign + kSignKey.size()));
  if (!base64) return std::nullopt;
  auto raw = base64Decode(*base64);
  if (!raw || raw->empty()) return std::nullopt;
  SignedOrder out;
  out.orderString = std::string(head.substr(0, sign));
  out.signature = std::move(*raw);
  out.fields = pairsOf(out.orderString);
  return out;
}

bool SignedOrder::verifies(std::string_view publicKeyBase64) const {
  auto verifier = RsaVerifier::fromBase64Der(publicKeyBase64);
  return verifier && verifier->verifySha1(orderString, signature);
}

}  // namespace selvaro
