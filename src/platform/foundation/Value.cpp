#include "platform/foundation/Value.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace selvaro {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

size_t skipSpace(std::string_view s, size_t i = 0) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The platform's integerValue of a text: leading white space, an optional sign, then as many digits as there are;
// anything after them is ignored and an overflow saturates. Null when no digit starts the text.
std::optional<long long> leadingInteger(std::string_view s) {
  size_t i = skipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !isDigit(s[i])) return std::nullopt;
  unsigned long long magnitude = 0;
  const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    unsigned digit = static_cast<unsigned>(s[i] - '0');
    if (magnitude > (limit - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
  return static_cast<long long>(magnitude);
}

// The platform's doubleValue of a text: a leading decimal number (with exponent), the rest ignored.
std::optional<double> leadingDouble(std::string_view s) {
  size_t i = skipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Only decimal forms: from_chars would also take "inf" and "nan".
  if (i >= s.size() || !(isDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isDigit(s[i + 1])))) {
    return std::nullopt;
  }
  double value = 0;
  const char* first = s.data() + i;
  auto [end, ec] = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Clamp as strtod does: a negative exponent (or no whole part at all) means too small, else too large.
    std::string_view number(first, static_cast<size_t>(end - first));
    size_t e = number.find_first_of("eE");
    bool tiny = e != std::string_view::npos ? number.substr(e + 1).starts_with('-')
                                            : number.find_first_not_of('0') == number.find('.');
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

long long saturatingTruncate(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return LLONG_MAX;
  if (d <= -9223372036854775808.0) return LLONG_MIN;
  return static_cast<long long>(d);
}

// Plain decimal without an exponent: texts made from numbers are read again by their leading digits (the pay
// total takes the integer part of one), and "1e+20" would read as 1. Fixed notation gives the shortest digits that
// read back as the same double; a whole number past 2^53 has no shorter form, so it comes out with every digit of
// its exact value, and whole numbers print without ".0", as the platform's description of a number does.
std::string plainDecimal(double d) {
  if (!std::isfinite(d)) return "";
  if (d == 0) return "0";  // no "-0"
  // The longest fixed form is the smallest subnormal's: "0." and 323 zeros before its digit, plus a sign.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// A number written with more digits than its double keeps is held as a binary value of this subtype with its plain
// decimal text; a JSON text never parses into a binary value, so no reply can make one.
constexpr std::uint8_t kDigitsSubtype = 0x44;

const Value::binary_t* digitsOf(const Value& v) {
  if (!v.is_binary()) return nullptr;
  const auto& bytes = v.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kDigitsSubtype ? &bytes : nullptr;
}

std::string digitsText(const Value::binary_t& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The number a JSON number token names, in plain decimal: "1e20" as a 1 and 20 zeros, "1.50e1" as "15", "-0" as
// "0". Null when that would take more than kMaxPlainZeros zeros. The parser hands the token over with its point
// made the locale's, so any character between the digits counts as the point.
std::optional<std::string> plainDigits(std::string_view token) {
  size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (negative) ++i;
  std::string digits;
  for (; i < token.size() && isDigit(token[i]); ++i) digits += token[i];
  long long point = static_cast<long long>(digits.size());  // digits before the point
  if (i < token.size() && token[i] != 'e' && token[i] != 'E') {
    for (++i; i < token.size() && isDigit(token[i]); ++i) digits += token[i];
  }
  long long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    const bool negativeExponent = i < token.size() && token[i] == '-';
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
    for (; i < token.size() && isDigit(token[i]); ++i)
      if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (token[i] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  digits.erase(digits.find_last_not_of('0') + 1);
  digits.erase(0, first);
  point += exponent - static_cast<long long>(first);
  const auto count = static_cast<long long>(digits.size());
  const long long zeros = point <= 0 ? -point : std::max(0LL, point - count);
  if (zeros > static_cast<long long>(kMaxPlainZeros)) return std::nullopt;
  std::string out = negative ? "-" : "";
  if (point <= 0)
    out += "0." + std::string(static_cast<size_t>(zeros), '0') + digits;
  else if (point >= count)
    out += digits + std::string(static_cast<size_t>(zeros), '0');
  else
    out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  return out;
}

// The length of the JSON number token at text[i], or 0 when none starts there.
size_t numberTokenAt(std::string_view text, size_t i) {
  size_t j = i;
  if (j < text.size() && text[j] == '-') ++j;
  if (j >= text.size() || !isDigit(text[j])) return 0;
  if (text[j] == '0')
    ++j;
  else
    while (j < text.size() && isDigit(text[j])) ++j;
  auto digitsFrom = [&text](size_t k) {
    while (k < text.size() && isDigit(text[k])) ++k;
    return k;
  };
  if (j < text.size() && text[j] == '.') {
    const size_t end = digitsFrom(j + 1);
    if (end == j + 1) return 0;
    j = end;
  }
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t end = digitsFrom(k);
    if (end == k) return 0;
    j = end;
  }
  return j - i;
}

// A number beyond the largest double, and which of the text's numbers it is (0 for the first).
struct HugeNumber {
  size_t index;
  std::string token;
};

// The parser refuses a number beyond the largest double (1e400) outright, and with it the whole text. Such numbers are
// written over in a copy of the text with a "0" and spaces, which keeps every other character where it was, and handed
// to the builder to keep their digits. Empty (and nothing copied) when the text has none.
std::vector<HugeNumber> takeOutHugeNumbers(std::string_view text, std::string& written) {
  std::vector<HugeNumber> huge;
  size_t numbers = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
      continue;
    }
    if (c == '"') {
      inText = true;
      continue;
    }
    const size_t length = numberTokenAt(text, i);
    if (length == 0) continue;
    const std::string_view token = text.substr(i, length);
    if (std::isinf(leadingDouble(token).value_or(0))) {
      if (huge.empty()) written.assign(text);
      huge.push_back({numbers, std::string(token)});
      written.replace(i, length, "0" + std::string(length - 1, ' '));
    }
    ++numbers;
    i += length - 1;
  }
  return huge;
}

// The parser's own tree builder, except that a number whose double would show other digits than it names keeps
// them, and so does each of the huge ones takeOutHugeNumbers() wrote over, in turn.
class DigitsKeepingBuilder : public nlohmann::detail::json_sax_dom_parser<Value> {
 public:
  DigitsKeepingBuilder(Value& result, const std::vector<HugeNumber>& huge)
      : json_sax_dom_parser(result, /*allow_exceptions_=*/false), huge_(huge) {}

  bool number_integer(number_integer_t value) {
    return isHuge() ? keepHuge() : json_sax_dom_parser::number_integer(value);
  }
  bool number_unsigned(number_unsigned_t value) {
    return isHuge() ? keepHuge() : json_sax_dom_parser::number_unsigned(value);
  }
  bool number_float(number_float_t value, const string_t& token) {
    if (isHuge()) return keepHuge();
    if (auto digits = plainDigits(token); digits && *digits != plainDecimal(value)) return keepDigits(*digits);
    return json_sax_dom_parser::number_float(value, token);
  }

 private:
  // Whether the number now coming is the next of the huge ones: they stand in the text in the order numbers arrive.
  bool isHuge() {
    const bool huge = next_ < huge_.size() && numbers_ == huge_[next_].index;
    ++numbers_;
    return huge;
  }
  bool keepHuge() {
    const std::string& token = huge_[next_++].token;
    if (auto digits = plainDigits(token)) return keepDigits(*digits);
    const double infinity = token.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    return json_sax_dom_parser::number_float(infinity, token);
  }
  bool keepDigits(const std::string& digits) {
    binary_t marker(std::vector<std::uint8_t>(digits.begin(), digits.end()), kDigitsSubtype);
    return binary(marker);
  }

  const std::vector<HugeNumber>& huge_;
  size_t next_ = 0;
  size_t numbers_ = 0;
};

void writeJson(const Value& v, std::string& out) {
  auto scalar = [&out](const Value& item) { out += item.dump(-1, ' ', false, Value::error_handler_t::replace); };
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : v.items()) {
      if (!first) out += ',';
      first = false;
      scalar(Value(key));
      out += ':';
      writeJson(item, out);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ',';
      writeJson(v[i], out);
    }
    out += ']';
  } else if (const auto* digits = digitsOf(v)) {
    out += digitsText(*digits);
  } else {
    scalar(v);
  }
}

// One pass over the text before the parser builds anything; texts are skipped, so brackets inside them do not count.
bool nestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Walks a text without building anything, for the one thing the parser knows and its result does not: where the
// text stops being JSON, and why.
class SyntaxErrorFinder : public nlohmann::json_sax<Value> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception& error) override {
    // The library's words quote what it read last ("...; last read: '"Vq3L<U+0009>'"), and in a settings file that is
    // a secret as often as not: only the words that say what is wrong stay.
    // "[json.exception.parse_error.101] parse error at line 1, column 6: syntax error ...": the place is counted
    // again by the caller.
    std::string words = error.what();
    if (auto id = words.find("] "); words.starts_with("[json.exception.") && id != std::string::npos)
      words.erase(0, id + 2);
    if (words.starts_with("parse error at "))
      if (auto colon = words.find(": "); colon != std::string::npos) words.erase(0, colon + 2);
    const std::string quoted = "; last read: '" + lastToken + "'";
    if (auto at = words.find(quoted); at != std::string::npos) words.erase(at, quoted.size());
    message = words;
    read = position;
    return false;
  }

  std::string message;
  size_t read = 0;  // characters the parser had read when it stopped, the one it stopped at included
};

// "line 35, column 58" of the character the parser stopped at: a raw line break inside a text is named at the end of
// its own line, where a person looks for it, not at column 0 of the next.
std::string placeOf(std::string_view text, size_t read) {
  const size_t at = std::min(read > 0 ? read - 1 : 0, text.size());
  const std::string_view before = text.substr(0, at);
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t lastBreak = before.rfind('\n');
  const size_t column = lastBreak == std::string_view::npos ? at + 1 : at - lastBreak;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<Value> parseJson(std::string_view text) { return parseJson(text, nullptr); }

std::optional<Value> parseJson(std::string_view text, std::string* why) {
  if (nestsDeeperThan(text, kMaxJsonDepth)) {
    if (why) *why = "it nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  std::string written;
  const std::vector<HugeNumber> huge = takeOutHugeNumbers(text, written);
  if (!huge.empty()) text = written;
  Value v;
  DigitsKeepingBuilder builder(v, huge);
  if (Value::sax_parse(text.begin(), text.end(), &builder) && !builder.is_errored()) return v;
  if (why) {
    SyntaxErrorFinder finder;
    Value::sax_parse(text.begin(), text.end(), &finder);
    *why = finder.message.empty() ? "it is not JSON" : placeOf(text, finder.read) + ": " + finder.message;
  }
  return std::nullopt;
}

std::string toJsonText(const Value& v) {
  std::string out;
  writeJson(v, out);
  return out;
}

bool isJsonNumber(const Value& v) { return v.is_number() || digitsOf(v) != nullptr; }

const Value* getMember(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string getString(const Value& object, std::string_view key, const std::string& fallback) {
  const Value* v = getMember(object, key);
  if (!v || !(v->is_string() || isJsonNumber(*v) || v->is_boolean())) return fallback;
  return textOf(*v);
}

long long getInt(const Value& object, std::string_view key, long long fallback) {
  const Value* v = getMember(object, key);
  if (!v) return fallback;
  return intOf(*v).value_or(fallback);
}

double getDouble(const Value& object, std::string_view key, double fallback) {
  const Value* v = getMember(object, key);
  if (!v) return fallback;
  return doubleOf(*v).value_or(fallback);
}

bool getBool(const Value& object, std::string_view key, bool fallback) {
  const Value* v = getMember(object, key);
  if (!v || !(v->is_string() || isJsonNumber(*v) || v->is_boolean())) return fallback;
  return boolOf(*v);
}

std::string textOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
      return v.get_ref<const std::string&>();
    case Value::value_t::number_integer:
      return std::to_string(v.get<long long>());
    case Value::value_t::number_unsigned:
      return std::to_string(v.get<unsigned long long>());
    case Value::value_t::number_float:
      return plainDecimal(v.get<double>());
    case Value::value_t::boolean:
      return v.get<bool>() ? "1" : "0";
    case Value::value_t::binary:
      if (const auto* digits = digitsOf(v)) return digitsText(*digits);
      return "";
    default:
      return "";
  }
}

std::optional<long long> intOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
      return leadingInteger(v.get_ref<const std::string&>());
    case Value::value_t::number_integer:
      return v.get<long long>();
    case Value::value_t::number_unsigned: {
      auto u = v.get<unsigned long long>();
      return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    case Value::value_t::number_float:
      return saturatingTruncate(v.get<double>());
    case Value::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case Value::value_t::binary:
      if (const auto* digits = digitsOf(v)) return leadingInteger(digitsText(*digits));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<double> doubleOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
      return leadingDouble(v.get_ref<const std::string&>());
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      return v.get<double>();
    case Value::value_t::boolean:
      return v.get<bool>() ? 1.0 : 0.0;
    case Value::value_t::binary:
      if (const auto* digits = digitsOf(v)) return leadingDouble(digitsText(*digits));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool boolOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string: {
      // The platform's boolValue: "Y", "y", "T" or "t" first, or a number whose first significant digit is 1-9.
      const auto& s = v.get_ref<const std::string&>();
      size_t i = skipSpace(s);
      if (i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't')) return true;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      while (i < s.size() && s[i] == '0') ++i;
      return i < s.size() && s[i] >= '1' && s[i] <= '9';
    }
    case Value::value_t::number_integer:
      return v.get<long long>() != 0;
    case Value::value_t::number_unsigned:
      return v.get<unsigned long long>() != 0;
    case Value::value_t::number_float:
      return v.get<double>() != 0.0;
    case Value::value_t::boolean:
      return v.get<bool>();
    case Value::value_t::binary:
      // Any digit but 0: the value is not zero, even where its double would be.
      if (const auto* digits = digitsOf(v)) return digitsText(*digits).find_first_of("123456789") != std::string::npos;
      return false;
    default:
      return false;
  }
}

}  // namespace selvaro
