#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>

#include "platform/foundation/Value.h"

namespace selvaro {
namespace {

TEST(ValueTest, ParseNeverThrows) {
  EXPECT_EQ(parseJson(" {\"a\": [1, 2]}\n"), (Value{{"a", {1, 2}}}));
  EXPECT_EQ(parseJson("null"), Value());
  // A number a double holds as written is an ordinary JSON number.
  EXPECT_EQ(parseJson("[0.5, 1e-3, 2.5e2]"), (Value{0.5, 0.001, 250.0}));
  for (const char* bad : {"", "{", "{\"a\":1} x", "[1,]", "'a'", "{\"a\":1}{}", "nul", "\"\\ud800\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseJson(bad).has_value());
  }
}

// Whether any three characters of the secret in a row stand in the text.
bool quotesPartOf(const std::string& text, const std::string& secret) {
  for (size_t i = 0; i + 3 <= secret.size(); ++i)
    if (text.find(secret.substr(i, 3)) != std::string::npos) return true;
  return false;
}

// A file of secrets is mended from what parseJson says about it, and the library's own words quote what it read
// last: a typing slip inside a key printed the key.
TEST(ValueTest, WhyATextIsNotJsonGivesThePlaceAndWhatIsWrongAndQuotesNothing) {
  const std::string kKey = "Vq3LmT8xNc2RbZ7p";
  struct Case {
    const char* name;
    std::string text;
    std::string place;
    std::string wrong;   // a part of the words that follow the place
    std::string secret;  // no three characters of it in a row may show
  };
  const Case kCases[] = {
      {"tab", "{\"k\": \"Vq3LmT8x\tNc2RbZ7p\"}", "line 1, column 16", "U+0009", kKey},
      {"control character", "{\"k\": \"Vq3LmT8x\x01Nc2RbZ7p\"}", "line 1, column 16", "U+0001", kKey},
      {"bad escape", R"({"k": "Vq3LmT8x\qNc2RbZ7p"})", "line 1, column 17", "after backslash", kKey},
      // A raw line break is named at the end of its own line.
      {"missing quote", "{\n  \"k\": \"Vq3LmT8xNc2RbZ7p,\n  \"j\": 1\n}", "line 2, column 26", "U+000A", kKey},
      {"missing quote at the end", R"({"k": "Vq3LmT8xNc2RbZ7p)", "line 1, column 24", "missing closing quote", kKey},
      {"wrapped PEM",
       "{\n  \"alipay_private_key\": \"-----BEGIN PRIVATE KEY-----\nMIICeAIBADAN\n-----END PRIVATE KEY-----\"\n}",
       "line 2, column 53", "U+000A", "BEGIN PRIVATE KEY MIICeAIBADAN"},
      // A number past the largest double before the slip leaves its place as it is.
      {"after a huge number", "[1e1000, \"Vq3LmT8x\tNc2RbZ7p\"]", "line 1, column 19", "U+0009", kKey},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(parseJson(c.text, &why).has_value());
    EXPECT_TRUE(why.starts_with(c.place + ": ")) << why;
    EXPECT_NE(why.find(c.wrong), std::string::npos) << why;
    EXPECT_FALSE(quotesPartOf(why, c.secret)) << why;
    // The place once, in these words, and none of the library's own marks.
    EXPECT_EQ(why.find("line", 1), std::string::npos) << why;
    EXPECT_EQ(why.find("exception"), std::string::npos) << why;
  }
}

// Nesting deeper than the limit would make copying, comparing or printing the value recurse off the stack.
TEST(ValueTest, ParseRefusesNestingPastTheDepthLimit) {
  auto nested = [](size_t depth, const std::string& open, const std::string& close, const std::string& inner = "") {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  struct Case {
    std::string name;
    std::string json;
    bool parses;
  };
  const Case kCases[] = {
      {"arrays at the limit", nested(kMaxJsonDepth, "[", "]"), true},
      {"objects at the limit", nested(kMaxJsonDepth, "{\"a\":", "}", "1"), true},
      {"arrays one past the limit", nested(kMaxJsonDepth + 1, "[", "]"), false},
      {"three hundred thousand deep", "{\"err_code\":\"0\",\"data\":" + nested(300000, "[", "]") + "}", false},
      {"mixed, cut short", nested(300000, "{\"a\":[", ""), false},
      {"deep inside a long array", "[" + nested(kMaxJsonDepth, "[", "]") + "]", false},
      {"brackets inside texts do not count", "[\"" + std::string(100000, '[') + "\\\"{\"]", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto parsed = parseJson(c.json);
    EXPECT_EQ(parsed.has_value(), c.parses);
    if (parsed) {
      Value copy = *parsed;  // copying and printing what parsed stays within the stack
      EXPECT_EQ(toJsonText(copy).size(), c.json.size());
    }
  }
}

TEST(ValueTest, DumpReplacesInvalidUtf8) {
  EXPECT_EQ(toJsonText(Value{{"k",
                              "a\xff"
                              "b"}}),
            "{\"k\":\"a\xef\xbf\xbd"
            "b\"}");
  EXPECT_EQ(toJsonText(Value{{"t", "青枞"}}), "{\"t\":\"青枞\"}");
}

// One row per stored value: how each lenient getter reads it.
TEST(ValueTest, LenientGetters) {
  struct Case {
    const char* json;
    std::string text;
    long long integer;
    double real;
    bool boolean;
  };
  const Case kCases[] = {
      {R"("12")", "12", 12, 12, true},
      {R"(" -12abc")", " -12abc", -12, -12, true},
      {R"("abc")", "abc", -1, -1, false},  // not a number: the fallback
      {R"("1.75")", "1.75", 1, 1.75, true},
      {R"("0.5")", "0.5", 0, 0.5, false},
      {R"("2e3")", "2e3", 2, 2000, true},
      {R"("00")", "00", 0, 0, false},
      {R"("YES")", "YES", -1, -1, true},
      {R"("true")", "true", -1, -1, true},
      {R"("no")", "no", -1, -1, false},
      {R"("")", "", -1, -1, false},
      {R"("99999999999999999999")", "99999999999999999999", LLONG_MAX, 1e20, true},
      {"12", "12", 12, 12, true},
      {"12.0", "12", 12, 12, true},
      {"1.5", "1.5", 1, 1.5, true},
      {"-1.9", "-1.9", -1, -1.9, true},
      {"0.1", "0.1", 0, 0.1, true},
      {"0", "0", 0, 0, false},
      {"1e22", "10000000000000000000000", LLONG_MAX, 1e22, true},
      {"18446744073709551615", "18446744073709551615", LLONG_MAX, 18446744073709551615.0, true},
      // More digits than a double keeps: read as text as written, as numbers by their value.
      {"123456789012345678901234567890", "123456789012345678901234567890", LLONG_MAX, 1.2345678901234568e29, true},
      {"-123456789012345678901234567890", "-123456789012345678901234567890", LLONG_MIN, -1.2345678901234568e29, true},
      {"1e300", "1" + std::string(300, '0'), LLONG_MAX, 1e300, true},
      {"0.10000000000000000000001", "0.10000000000000000000001", 0, 0.1, true},
      {"-7.50000000000000000000001", "-7.50000000000000000000001", -7, -7.5, true},
      {"1e-400", "0." + std::string(399, '0') + "1", 0, 0, true},  // not zero, though its double is
      {"true", "1", 1, 1, true},
      {"false", "0", 0, 0, false},
      {"null", "fb", -1, -1, false},
      {"[1]", "fb", -1, -1, false},
      {R"({"a":1})", "fb", -1, -1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    Value object = {{"k", *parseJson(c.json)}};
    EXPECT_EQ(getString(object, "k", "fb"), c.text);
    EXPECT_EQ(getInt(object, "k", -1), c.integer);
    EXPECT_DOUBLE_EQ(getDouble(object, "k", -1), c.real);
    EXPECT_EQ(getBool(object, "k"), c.boolean);
  }
}

// A number read as text is read again by its leading digits (the pay total takes the integer part of one), so it
// never carries an exponent: "1e+20" would read as 1. And it shows the digits the server wrote, never digits a
// double made up on the way.
TEST(ValueTest, NumbersReadAsTextKeepAllTheirDigits) {
  struct Case {
    const char* json;
    std::string text;
  };
  const Case kCases[] = {
      {"1e15", "1000000000000000"},
      {"1e+20", "100000000000000000000"},
      {"-1e16", "-10000000000000000"},
      {"1.5e3", "1500"},
      {"1.50", "1.5"},
      {"1E2", "100"},
      {"9007199254740993", "9007199254740993"},
      {"9007199254740993.0", "9007199254740993"},
      {"1e23", "100000000000000000000000"},
      {"18446744073709551617", "18446744073709551617"},
      {"-18446744073709551617", "-18446744073709551617"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1.2345678901234567890123e29", "123456789012345678901230000000"},
      {"1e300", "1" + std::string(300, '0')},
      {"1.5e-330", "0." + std::string(329, '0') + "15"},
      {"199.5", "199.5"},
      {"0.1", "0.1"},
      {"1e-7", "0.0000001"},
      {"-2.5e-5", "-0.000025"},
      {"1234567.891", "1234567.891"},
      {"0.1000000000000000000000001", "0.1000000000000000000000001"},
      {"-0.0", "0"},
      {"0e999999999999999999999", "0"},
      // An exponent that would spell out into more zeros than any double needs stays a double: here infinity,
      // which has no text. The bound itself still spells out.
      {"1e1000", "1" + std::string(1000, '0')},
      {"1e1001", ""},
      {"1e5000", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    Value object = {{"k", *parseJson(c.json)}};
    EXPECT_EQ(getString(object, "k"), c.text);
  }
  // The longest fixed forms there are still come out whole and read back as the same double.
  for (double extreme : {DBL_MAX, -DBL_MAX, DBL_TRUE_MIN, -DBL_TRUE_MIN}) {
    SCOPED_TRACE(extreme);
    const std::string text = textOf(Value(extreme));
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), extreme);
  }
}

// The parser refuses a number past the largest double, and with it the whole reply: such a number is taken out
// before and put back after, wherever it stands, and only where the text is JSON all the same.
TEST(ValueTest, NumbersPastTheLargestDoubleParseWhereverTheyStand) {
  const std::string k1000 = "1" + std::string(1000, '0');
  struct Case {
    std::string json;
    std::string written;  // toJsonText of what parsed; empty: it does not parse
  };
  const Case kCases[] = {
      {"[1e1000]", "[" + k1000 + "]"},
      {"[1e1001]", "[null]"},  // infinity: no digits to keep
      {"[-1e1000, 1E+999, 1.5e999, 0.5e1000]", "[-" + k1000 + ",1" + std::string(999, '0') + ",15" +
                                                   std::string(998, '0') + ",5" + std::string(999, '0') + "]"},
      {"[7, 2.5, 1e1000, 8]", "[7,2.5," + k1000 + ",8]"},
      {R"(["\"1e1000", 2, "x", 1e1000])", R"(["\"1e1000",2,"x",)" + k1000 + "]"},
      {"{\"a\": 1e1000}", "{\"a\":" + k1000 + "}"},
      // Not JSON, and no more so for the huge number in it.
      {"[1.e999]", ""},
      {"[01e999]", ""},
      {"1" + std::string(400, '0') + "ex5", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json.substr(0, 40));
    const auto parsed = parseJson(c.json);
    ASSERT_EQ(parsed.has_value(), !c.written.empty());
    if (parsed) {
      EXPECT_EQ(toJsonText(*parsed), c.written);
    }
  }
}

// Replies are stored, archived and sent on as JSON text; a number keeps its digits and stays a number through that.
TEST(ValueTest, NumbersKeepTheirDigitsThroughJsonText) {
  const std::string json = R"({"a":[123456789012345678901234567890,-0.10000000000000000000001],"b":1e300,"c":"7"})";
  const auto parsed = parseJson(json);
  ASSERT_TRUE(parsed);
  const std::string text = toJsonText(*parsed);
  EXPECT_EQ(text, R"({"a":[123456789012345678901234567890,-0.10000000000000000000001],"b":1)" + std::string(300, '0') +
                      R"(,"c":"7"})");
  EXPECT_EQ(parseJson(text), parsed);
  for (const Value& number : {(*parsed)["a"][0], (*parsed)["a"][1], (*parsed)["b"]}) {
    EXPECT_TRUE(isJsonNumber(number)) << text;
    EXPECT_FALSE(number.is_string());
  }
  EXPECT_FALSE(isJsonNumber((*parsed)["c"]));
  EXPECT_FALSE(isJsonNumber(Value("123456789012345678901234567890")));
}

TEST(ValueTest, MissingMembersAndNonObjectsGiveTheFallback) {
  for (const Value& holder : {Value{{"other", 1}}, Value(), Value::array({1}), Value("k")}) {
    SCOPED_TRACE(holder.dump());
    EXPECT_EQ(getMember(holder, "k"), nullptr);
    EXPECT_EQ(getString(holder, "k", "fb"), "fb");
    EXPECT_EQ(getInt(holder, "k", 7), 7);
    EXPECT_EQ(getDouble(holder, "k", 0.5), 0.5);
    EXPECT_TRUE(getBool(holder, "k", true));
  }
  EXPECT_EQ(textOf(Value()), "");
  EXPECT_EQ(textOf(Value::object()), "");
  EXPECT_FALSE(intOf(Value()).has_value());
  EXPECT_FALSE(doubleOf(Value::array()).has_value());
}

}  // namespace
}  // namespace selvaro
