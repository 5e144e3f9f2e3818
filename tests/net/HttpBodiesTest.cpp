#include <gtest/gtest.h>

#include "net/HttpBodies.h"

namespace selvaro {
namespace {

TEST(HttpBodiesTest, FormEncodingEscapesAllButUnreservedCharacters) {
  struct Case {
    FormFields fields;
    std::string encoded;
  };
  const Case kCases[] = {
      {{}, ""},
      {{{"a", "b"}}, "a=b"},
      {{{"b", "1"}, {"a", "2"}}, "b=1&a=2"},  // the caller's order, not sorted
      {{{"empty", ""}}, "empty="},
      {{{"text", "hello world"}}, "text=hello%20world"},
      {{{"k&=", "a+b=c&d"}}, "k%26%3D=a%2Bb%3Dc%26d"},
      {{{"city", "北京"}}, "city=%E5%8C%97%E4%BA%AC"},
      {{{"name", "张三 Li"}}, "name=%E5%BC%A0%E4%B8%89%20Li"},
      {{{"safe", "AZaz09-._~"}}, "safe=AZaz09-._~"},
      {{{"url", "http://x.cn/a?b=c#d"}}, "url=http%3A%2F%2Fx.cn%2Fa%3Fb%3Dc%23d"},
      {{{"misc", "*'()!@$,;%\n"}}, "misc=%2A%27%28%29%21%40%24%2C%3B%25%0A"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(formEncode(c.fields), c.encoded);
    EXPECT_EQ(formDecode(c.encoded), c.fields);
  }
}

TEST(HttpBodiesTest, DecodingToleratesWhatOtherWritersSend) {
  EXPECT_EQ(formDecode("a+b=c+d"), (FormFields{{"a b", "c d"}}));
  EXPECT_EQ(formDecode("flag&x=1&&y="), (FormFields{{"flag", ""}, {"x", "1"}, {"y", ""}}));
  EXPECT_EQ(formDecode("x=a=b"), (FormFields{{"x", "a=b"}}));
  EXPECT_EQ(percentDecode("%e5%8c%97"), "北");
  EXPECT_EQ(percentDecode("100%"), "100%");
  EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(percentDecode("a+b"), "a+b");  // '+' is a space only in a form body
}

TEST(HttpBodiesTest, RequestMakersSetMethodBodyAndContentType) {
  auto form = makeFormPost("http://h/p", {{"a", "1 2"}});
  EXPECT_EQ(form.method, "POST");
  EXPECT_EQ(form.url, "http://h/p");
  EXPECT_EQ(form.body, "a=1%202");
  EXPECT_EQ(form.headers,
            (decltype(form.headers){{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}}));

  auto json = makeJsonPost("http://h/j", R"({"k":"v"})");
  EXPECT_EQ(json.method, "POST");
  EXPECT_EQ(json.body, R"({"k":"v"})");
  EXPECT_EQ(json.headers, (decltype(json.headers){{"Content-Type", "application/json"}}));

  auto multipart =
      makeMultipartPost("http://h/u", {{"avatar", "avatar.png", "image/png", "PNG"}, {"token", "", "", "t"}});
  EXPECT_EQ(multipart.method, "POST");
  EXPECT_TRUE(multipart.headers.empty());  // the transport writes the boundary
  ASSERT_EQ(multipart.parts.size(), 2u);
  EXPECT_EQ(multipart.parts[0].fileName, "avatar.png");

  auto get = makeGet("http://h/g?x=1");
  EXPECT_EQ(get.method, "GET");
  EXPECT_TRUE(get.body.empty());
  EXPECT_TRUE(get.headers.empty());
  EXPECT_EQ(get.timeoutSeconds, 60.0);
}

TEST(HttpBodiesTest, MediaTypeDropsParametersAndCase) {
  struct Case {
    std::string contentType;
    std::string media;
  };
  const Case kCases[] = {
      {"Text/HTML; charset=utf-8", "text/html"},
      {"application/json", "application/json"},
      {"  application/json ;charset=UTF-8", "application/json"},
      {"text/plain;", "text/plain"},
      {"", ""},
      {"; charset=utf-8", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.contentType);
    EXPECT_EQ(mediaType(c.contentType), c.media);
  }
}

TEST(HttpBodiesTest, ContentTypeAcceptedComparesMediaTypesOnly) {
  const std::vector<std::string> accepted = {"application/json", "text/html", "text/plain"};
  struct Case {
    std::string contentType;
    bool ok;
  };
  const Case kCases[] = {
      {"application/json", true},   {"application/json; charset=utf-8", true},
      {"TEXT/PLAIN", true},         {"text/html;charset=GBK", true},
      {"application/xml", false},   {"text/javascript", false},
      {"application/jsonx", false}, {"", false},
      {"text/plain-extra", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.contentType);
    EXPECT_EQ(contentTypeAccepted(c.contentType, accepted), c.ok);
  }
}

}  // namespace
}  // namespace selvaro
