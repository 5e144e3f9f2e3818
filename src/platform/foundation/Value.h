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

// Parses without throwing; nullopt when the text is not one JSON value (surrounding white space allowed) or nests
// deeper than kMaxJsonDepth. Every parse of outside bytes goes through here.
std::optional<Value> parseJson(std::string_view text);
// The same, with *why saying where the text stops being JSON when it does not parse ("line 2, column 5: syntax error
// while parsing object - ..."), for a person to mend a file.
std::optional<Value> parseJson(std::string_view text, std::string* why);
// Compact JSON text; invalid UTF-8 is replaced rather than thrown on.
std::string toJsonText(const Value& v);

// Lenient reads of a member of an object (a non-object or missing key gives the fallback).
// Texts and numbers convert into each other the way the phone platform's value getters do:
// "12" reads as 12, 12 reads as "12", true reads as 1 and "1".
std::string getString(const Value& object, std::string_view key, const std::string& fallback = "");
long long getInt(const Value& object, std::string_view key, long long fallback = 0);
double getDouble(const Value& object, std::string_view key, double fallback = 0);
bool getBool(const Value& object, std::string_view key, bool fallback = false);
const Value* getMember(const Value& object, std::string_view key);  // null when absent

// The same conversions for a value itself.
// "" for null, objects and arrays. Numbers in plain decimal, never with an exponent: a whole number with all the
// digits of its value (1e20 as "100000000000000000000"), a fraction with the fewest digits that read back as it
// (0.1, 0.0000001). An integer too long for 64 bits was parsed as the nearest double, so it shows that double's
// exact value: 18446744073709551617 reads as "18446744073709551616".
std::string textOf(const Value& v);
std::optional<long long> intOf(const Value& v);
std::optional<double> doubleOf(const Value& v);
bool boolOf(const Value& v);  // the platform's boolValue: numbers non-zero, texts "YES"/"true"/non-zero number

}  // namespace selvaro
