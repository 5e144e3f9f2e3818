#pragma once
// Payloads of replies and notifications: JSON values, read leniently so that no reply can throw.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace selvaro {

using Value = nlohmann::json;

// Arrays and objects nested deeper than this do not parse: copying, comparing, printing or freeing such a value
// recurses once per level, and a reply nested a few hundred thousand deep would run off the stack.
inline constexpr size_t kMaxJsonDepth = 512;
// A few bytes of exponent must not spell out into gigabytes of zeros; every double's plain form needs fewer.
inline constexpr size_t kMaxPlainZeros = 1000;

// Parses without throwing; nullopt when the text is not one JSON value (surrounding white space allowed) or nests
// deeper than kMaxJsonDepth. Every parse of outside bytes goes through here.
// A number that names more digits than a double keeps (123456789012345678901234567890, 1e300, 0.1000000000000000001)
// parses into a value that keeps the digits it names, since an amount is shown and charged as the server wrote it:
// isJsonNumber() holds for it, textOf() gives those digits, doubleOf() and intOf() its value, and toJsonText() writes
// it back as the same number. Every other number is an ordinary JSON number.
std::optional<Value> parseJson(std::string_view text);
// The same, with *why saying where the text stops being JSON when it does not parse and what is wrong there ("line 2,
// column 5: syntax error while parsing object - ..."), for a person to mend a file. It never quotes the text: a file
// of secrets is mended from its line and column alone.
std::optional<Value> parseJson(std::string_view text, std::string* why);
// Compact JSON text; invalid UTF-8 is replaced rather than thrown on.
std::string toJsonText(const Value& v);

// A JSON number, or a number parsed with more digits than a double keeps (see parseJson); is_number() is false for
// the latter, so a reply's values are asked this instead.
bool isJsonNumber(const Value& v);

// Lenient reads of a member of an object (a non-object or missing key gives the fallback).
// Texts and numbers convert into each other the way the phone platform's value getters do:
// "12" reads as 12, 12 reads as "12", true reads as 1 and "1".
std::string getString(const Value& object, std::string_view key, const std::string& fallback = "");
long long getInt(const Value& object, std::string_view key, long long fallback = 0);
double getDouble(const Value& object, std::string_view key, double fallback = 0);
bool getBool(const Value& object, std::string_view key, bool fallback = false);
const Value* getMember(const Value& object, std::string_view key);  // null when absent

// The same conversions for a value itself.
// "" for null, objects and arrays. Numbers in plain decimal, never with an exponent. A parsed number gives the
// digits it was written with (123456789012345678901234567890 as itself, 1e20 as a 1 and 20 zeros, 1.50 as "1.5");
// one built in code from a double gives the fewest digits that read back as it (0.1, 0.0000001), a whole double
// every digit of its value. A number whose plain form would need more than kMaxPlainZeros zeros (1e5000) is
// parsed as the nearest double, and an infinite one gives "".
std::string textOf(const Value& v);
std::optional<long long> intOf(const Value& v);
std::optional<double> doubleOf(const Value& v);
bool boolOf(const Value& v);  // the platform's boolValue: numbers non-zero, texts "YES"/"true"/non-zero number

}  // namespace selvaro
