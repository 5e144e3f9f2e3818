#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/models/LLObjBuilder.h"
#include "app/models/ReplyValue.h"
#include "app/models/SLCancelOrderObj.h"
#include "app/models/SLLoginObj.h"
#include "app/models/SLRandomNumObj.h"

namespace selvaro {
namespace {

TEST(LLObjBuilder, TextPropertiesTakeTheTextFormOfEachValue) {
  struct Case {
    const char* payload;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {R"({"token": "abc"})", "abc"}, {R"({"token": ""})", ""},
      {R"({"token": 5})", "5"},       {R"({"token": 0})", "0"},
      {R"({"token": -12})", "-12"},   {R"({"token": 1.5})", "1.5"},
      {R"({"token": true})", "1"},    {R"({"token": null})", "<null>"},
      {R"({"token": {"a": 1}})", ""}, {R"({"token": [1]})", std::nullopt},
      {R"({})", std::nullopt},        {R"({"Token": "x"})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    ServiceResult result = LLObjBuilder::buildObjWithData(*parseJson(c.payload), "SLLoginObj");
    auto login = result.objectAs<SLLoginObj>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->token, c.token);
  }
}

TEST(LLObjBuilder, BuildsEachReplyClassByName) {
  auto login = LLObjBuilder::buildObjWithData(*parseJson(R"({"avatar": "http://a/1.png", "nonce": "n1",
      "token": "t1", "username": "13800000000", "rongtoken": "r1", "extra": "ignored"})"),
                                              "SLLoginObj")
                   .objectAs<SLLoginObj>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->avatar, "http://a/1.png");
  EXPECT_EQ(login->nonce, "n1");
  EXPECT_EQ(login->token, "t1");
  EXPECT_EQ(login->username, "13800000000");
  EXPECT_EQ(login->rongtoken, "r1");

  auto code = LLObjBuilder::buildObjWithData(Value{{"err_code", "0"}, {"err_msg", "成功"}}, "SLRandomNumObj")
                  .objectAs<SLRandomNumObj>();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->err_code, "0");
  EXPECT_EQ(code->err_msg, "成功");

  auto cancel =
      LLObjBuilder::buildObjWithData(Value{{"backFlag", "0"}}, "SLCancelOrderObj").objectAs<SLCancelOrderObj>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->backFlag, "0");

  ServiceResult unknown = LLObjBuilder::buildObjWithData(Value{{"token", "t"}}, "NoSuchObj");
  EXPECT_EQ(unknown.kind, ServiceResult::Kind::Object);
  EXPECT_EQ(unknown.object, nullptr);
}

TEST(LLObjBuilder, ArraysGiveOneObjectPerElementAndOtherValuesPassThrough) {
  ServiceResult list =
      LLObjBuilder::buildObjWithData(*parseJson(R"([{"token": "a"}, {"token": 2}, "text"])"), "SLLoginObj");
  ASSERT_EQ(list.kind, ServiceResult::Kind::Objects);
  ASSERT_EQ(list.objects.size(), 3u);
  auto first = std::dynamic_pointer_cast<SLLoginObj>(list.objects[0]);
  auto second = std::dynamic_pointer_cast<SLLoginObj>(list.objects[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->token, "a");
  EXPECT_EQ(second->token, "2");
  auto third = std::dynamic_pointer_cast<ReplyValue>(list.objects[2]);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->value, "text");

  EXPECT_EQ(LLObjBuilder::buildObjWithData(Value::array(), "SLLoginObj").kind, ServiceResult::Kind::Objects);

  for (const Value& v : {Value("a text"), Value(5), Value(nullptr), Value(true)}) {
    SCOPED_TRACE(v.dump());
    ServiceResult result = LLObjBuilder::buildObjWithData(v, "SLLoginObj");
    EXPECT_EQ(result.kind, ServiceResult::Kind::Payload);
    EXPECT_EQ(result.payload, v);
    EXPECT_EQ(result.objectAs<SLLoginObj>(), nullptr);
  }
}

// A class declares only its own properties: a subclass built by name leaves the inherited ones unset.
class ExtendedLoginObj : public SLLoginObj {
 public:
  std::optional<std::string> city;
};

TEST(LLObjBuilder, FillsOnlyTheClassesOwnProperties) {
  LLObjBuilder::registerClass(
      LLObjClass::of<ExtendedLoginObj>("ExtendedLoginObj", {{"city", &ExtendedLoginObj::city}}));
  auto built = LLObjBuilder::buildObjWithData(Value{{"city", "北京"}, {"token", "t"}}, "ExtendedLoginObj")
                   .objectAs<ExtendedLoginObj>();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->city, "北京");
  EXPECT_EQ(built->token, std::nullopt);
}

}  // namespace
}  // namespace selvaro
