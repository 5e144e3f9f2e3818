#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/models/BaseModelClass.h"
#include "app/models/RunTime.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLHomeHotCarModel.h"
#include "app/models/SLProListItemModel.h"

namespace selvaro {
namespace {

class Inner : public BaseModelClass {
 public:
  static const ModelClass& modelClass() {
    static const ModelClass cls("Inner", &BaseModelClass::modelClass,
                                {ModelMember::text("name"), ModelMember::scalar("count", 'i')},
                                [] { return std::make_shared<Inner>(); });
    return cls;
  }
  const ModelClass& classOf() const override { return modelClass(); }
};

// One member of every kind; scalar members are named by their type code.
class Probe : public BaseModelClass {
 public:
  static const ModelClass& modelClass() {
    static const ModelClass cls("Probe", &BaseModelClass::modelClass,
                                {
                                    ModelMember::text("title"),
                                    ModelMember::text("price"),
                                    ModelMember::list("tags"),
                                    ModelMember::dictionary("extra"),
                                    ModelMember::model("inner", &Inner::modelClass),
                                    ModelMember::modelList("items", &Inner::modelClass),
                                    ModelMember::scalar("c", 'c'),
                                    ModelMember::scalar("C", 'C'),
                                    ModelMember::scalar("s", 's'),
                                    ModelMember::scalar("S", 'S'),
                                    ModelMember::scalar("i", 'i'),
                                    ModelMember::scalar("I", 'I'),
                                    ModelMember::scalar("l", 'l'),
                                    ModelMember::scalar("L", 'L'),
                                    ModelMember::scalar("q", 'q'),
                                    ModelMember::scalar("Q", 'Q'),
                                    ModelMember::scalar("f", 'f'),
                                    ModelMember::scalar("d", 'd'),
                                    ModelMember::boolean("first"),
                                },
                                [] { return std::make_shared<Probe>(); });
    return cls;
  }
  const ModelClass& classOf() const override { return modelClass(); }
};

class ProbeChild : public Probe {
 public:
  static const ModelClass& modelClass() {
    static const ModelClass cls("ProbeChild", &Probe::modelClass, {ModelMember::text("note")},
                                [] { return std::make_shared<ProbeChild>(); });
    return cls;
  }
  const ModelClass& classOf() const override { return modelClass(); }
};

TEST(BaseModelClass, SetAttributesStoresEachPayloadShape) {
  struct Case {
    const char* payload;
    const char* member;
    Value expected;
  };
  const Case cases[] = {
      // Object members keep the value as it came.
      {R"({"price": 120})", "price", 120},
      {R"({"price": "120"})", "price", "120"},
      {R"({"title": null})", "title", nullptr},
      {R"({"title": [1, "a"]})", "title", Value::array({1, "a"})},
      {R"({"tags": [1, "a", null]})", "tags", Value::array({1, "a", nullptr})},
      {R"({"tags": "x"})", "tags", "x"},
      {R"({"extra": {"k": "v"}})", "extra", Value{{"k", "v"}}},
      {R"({"extra": 3})", "extra", 3},
      // A dictionary becomes a fresh instance of the declared type.
      {R"({"title": {"a": 1}})", "title", ""},
      {R"({"tags": {"a": 1}})", "tags", Value::array()},
      // Scalars narrow as a C cast does.
      {R"({"c": 300})", "c", 44},
      {R"({"c": -129})", "c", 127},
      {R"({"C": -1})", "C", 255u},
      {R"({"s": 70000})", "s", 4464},
      {R"({"S": -1})", "S", 65535u},
      {R"({"i": 3.9})", "i", 3},
      {R"({"i": -3.9})", "i", -3},
      {R"({"i": 10000000000})", "i", 1410065408},
      {R"({"I": -1})", "I", 4294967295u},
      {R"({"l": 10000000000})", "l", 10000000000LL},
      {R"({"L": 18446744073709551615})", "L", UINT64_MAX},
      {R"({"q": -9223372036854775808})", "q", INT64_MIN},
      {R"({"Q": -1})", "Q", UINT64_MAX},
      {R"({"Q": 1e30})", "Q", UINT64_MAX},
      {R"({"f": 0.1})", "f", static_cast<double>(0.1f)},
      {R"({"d": 0.1})", "d", 0.1},
      {R"({"i": true})", "i", 1},
      // Texts read as their number, as the platform's intValue and doubleValue read them.
      {R"({"i": "12"})", "i", 12},
      {R"({"i": " -7 apples"})", "i", -7},
      {R"({"i": "3.9"})", "i", 3},
      {R"({"i": "abc"})", "i", 0},
      {R"({"c": "300"})", "c", 44},
      {R"({"d": "2.5"})", "d", 2.5},
      {R"({"f": "x"})", "f", 0.0},
      // Booleans read numbers and texts as the platform's boolValue.
      {R"({"first": true})", "first", true},
      {R"({"first": 2})", "first", true},
      {R"({"first": 0})", "first", false},
      {R"({"first": "YES"})", "first", true},
      {R"({"first": "true"})", "first", true},
      {R"({"first": "0"})", "first", false},
      {R"({"first": "no"})", "first", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    Probe model;
    model.setAttributes(*parseJson(c.payload));
    const Value& got = model.raw(c.member);
    EXPECT_EQ(got, c.expected);
    // 120 stays a number, "120" stays a text.
    EXPECT_EQ(got.is_number(), c.expected.is_number());
    EXPECT_EQ(got.is_string(), c.expected.is_string());
  }
}

TEST(BaseModelClass, ValuesAScalarCannotTakeLeaveItAlone) {
  for (const char* payload :
       {R"({"i": {"a": 1}, "first": {"a": 1}})", R"({"i": null, "first": null})", R"({"i": [1], "first": [true]})"}) {
    SCOPED_TRACE(payload);
    Probe model;
    model.set("i", 7);
    model.set("first", true);
    model.setAttributes(*parseJson(payload));
    EXPECT_EQ(model.raw("i"), 7);
    EXPECT_EQ(model.raw("first"), true);
  }
}

TEST(BaseModelClass, IgnoresUnknownKeysAndPayloadsThatAreNotDictionaries) {
  Probe model;
  model.setAttributes(*parseJson(R"({"nope": 1, "_title": "x", "title": "kept"})"));
  EXPECT_EQ(model.text("title"), "kept");
  EXPECT_FALSE(model.has("nope"));
  EXPECT_FALSE(model.NSDictionaryFromSelf().contains("nope"));
  EXPECT_FALSE(model.set("nope", 1));

  for (const char* payload : {R"("title")", "12", "null", R"([{"title": "x"}])"}) {
    SCOPED_TRACE(payload);
    model.setAttributes(*parseJson(payload));
    EXPECT_EQ(model.text("title"), "kept");
  }
}

TEST(BaseModelClass, NestedDictionariesBecomeModels) {
  Probe model;
  model.setAttributes(*parseJson(R"({
      "inner": {"name": "n", "count": "4", "zzz": 1},
      "items": [{"name": "a"}, {"name": "b", "count": 2}, "junk"]})"));

  auto inner = model.modelAs<Inner>("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->text("name"), "n");
  EXPECT_EQ(inner->raw("count"), 4);
  EXPECT_TRUE(model.raw("inner").is_null());  // held as a model, not as the reply's dictionary

  auto items = model.models("items");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->text("name"), "a");
  EXPECT_EQ(items[1]->raw("count"), 2);
  EXPECT_FALSE(items[2]->has("name"));  // an element that is no dictionary fills nothing

  Value dictionary = model.NSDictionaryFromSelf();
  EXPECT_EQ(dictionary["inner"], (Value{{"name", "n"}, {"count", 4}}));
  EXPECT_EQ(dictionary["items"][1], (Value{{"name", "b"}, {"count", 2}}));

  // A model member given something else than a dictionary keeps it as it came.
  model.setAttributes(*parseJson(R"({"inner": "plain", "items": {"a": 1}})"));
  EXPECT_EQ(model.model("inner"), nullptr);
  EXPECT_EQ(model.raw("inner"), "plain");
  EXPECT_TRUE(model.models("items").empty());
}

TEST(BaseModelClass, DictionaryLeavesUnsetMembersOut) {
  SLProListItemModel item;
  item.setAttributes(*parseJson(R"({"id": "7", "price": 99, "star": null})"));
  EXPECT_EQ(item.NSDictionaryFromSelf(), (Value{{"id", "7"}, {"price", 99}, {"star", nullptr}}));
  EXPECT_EQ(item.price(), "99");
  EXPECT_EQ(item.title(), "");
  EXPECT_FALSE(item.has("title"));
  EXPECT_TRUE(item.has("star"));
  EXPECT_EQ(item.star(), "");

  // Scalars always hold a number, zero until set.
  Probe probe;
  Value dictionary = probe.NSDictionaryFromSelf();
  EXPECT_EQ(dictionary["i"], 0);
  EXPECT_EQ(dictionary["Q"], 0u);
  EXPECT_EQ(dictionary["f"], 0.0);
  EXPECT_EQ(dictionary["first"], false);
  EXPECT_FALSE(dictionary.contains("title"));
  EXPECT_FALSE(dictionary.contains("inner"));
}

TEST(BaseModelClass, SubclassesInheritTheTableOfTheirSuperclass) {
  const ModelClass& child = ProbeChild::modelClass();
  ASSERT_EQ(RunTime::getIvarList(child).size(), 1u);
  EXPECT_TRUE(RunTime::getIvarList(BaseModelClass::modelClass()).empty());
  const auto& all = RunTime::getAllIvarList(child);
  ASSERT_EQ(all.size(), 1 + Probe::modelClass().allMembers().size());
  EXPECT_EQ(all.front().name, "note");
  EXPECT_EQ(all[1].ivarName(), "_title");
  EXPECT_EQ(all.back().name, "first");

  ProbeChild model;
  model.setAttributes(*parseJson(R"({"note": "n", "title": "t", "c": 300, "inner": {"name": "x"}})"));
  EXPECT_EQ(model.text("note"), "n");
  EXPECT_EQ(model.text("title"), "t");
  EXPECT_EQ(model.raw("c"), 44);
  ASSERT_NE(model.modelAs<Inner>("inner"), nullptr);
  // The raw value of each kind of member: the nested object itself for a nested model.
  RunTime::IvarValue inner = RunTime::getIvarValue(model, "inner");
  auto nested = std::get_if<std::shared_ptr<BaseModelClass>>(&inner);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(*nested, model.model("inner"));
  EXPECT_EQ(std::get<Value>(RunTime::getIvarValue(model, "title")), "t");
  EXPECT_EQ(std::get<Value>(RunTime::getIvarValue(model, "c")), 44);
  EXPECT_TRUE(std::get<Value>(RunTime::getIvarValue(model, "tags")).is_null());
  model.setAttributes(*parseJson(R"({"items": [{"name": "a"}]})"));
  RunTime::IvarValue list = RunTime::getIvarValue(model, "items");
  auto items = std::get_if<std::vector<std::shared_ptr<BaseModelClass>>>(&list);
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0]->text("name"), "a");

  const ModelMember* type = RunTime::getIvarType(model, "c");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->kind, MemberKind::Scalar);
  EXPECT_EQ(type->code, 'c');
  EXPECT_EQ(RunTime::getIvarType(model, "nope"), nullptr);
  EXPECT_EQ(RunTime::getModelName(child, "items"), &Inner::modelClass());
  EXPECT_EQ(RunTime::getModelName(child, "inner"), nullptr);

  EXPECT_TRUE(RunTime::isSuperClass(Probe::modelClass(), child));
  EXPECT_TRUE(RunTime::isSuperClass(BaseModelClass::modelClass(), child));
  EXPECT_FALSE(RunTime::isSuperClass(child, Probe::modelClass()));
  EXPECT_FALSE(RunTime::isSuperClass(child, child));
  EXPECT_FALSE(RunTime::isSuperClass(Inner::modelClass(), child));
}

TEST(BaseModelClass, SetModelChecksTheDeclaredClass) {
  Probe model;
  EXPECT_TRUE(model.setModel("inner", std::make_shared<Inner>()));
  EXPECT_FALSE(model.setModel("inner", std::make_shared<Probe>()));
  EXPECT_FALSE(model.setModel("title", std::make_shared<Inner>()));
  EXPECT_NE(model.model("inner"), nullptr);
  EXPECT_TRUE(model.setModel("inner", nullptr));
  EXPECT_FALSE(model.has("inner"));
}

// A model holding every kind of member, nulls and extreme scalars included.
std::shared_ptr<ProbeChild> filledProbe() {
  auto model = std::make_shared<ProbeChild>();
  model->setAttributes(*parseJson(R"({
      "note": "备注", "title": null, "price": 120, "tags": ["a", 1, null], "extra": {"k": [1, 2]},
      "inner": {"name": "n", "count": -3}, "items": [{"name": "a"}, {"count": 9}],
      "c": -5, "C": 250, "s": -300, "S": 60000, "i": -100000, "I": 4000000000, "l": -1, "L": 18446744073709551615,
      "q": -9223372036854775808, "Q": 18446744073709551615, "f": 0.1, "d": 1e-300, "first": true})"));
  return model;
}

TEST(BaseModelClass, MutableCopyIsADeepEqualCopy) {
  auto original = filledProbe();
  auto copy = std::dynamic_pointer_cast<ProbeChild>(original->mutableCopy());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(copy->NSDictionaryFromSelf(), original->NSDictionaryFromSelf());
  EXPECT_TRUE(copy->has("title"));  // a stored null stays a stored null
  EXPECT_TRUE(copy->raw("price").is_number());

  auto inner = copy->modelAs<Inner>("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, original->model("inner"));
  ASSERT_EQ(copy->models("items").size(), 2u);
  EXPECT_NE(dynamic_cast<Inner*>(copy->models("items")[1].get()), nullptr);

  inner->set("name", "changed");
  EXPECT_EQ(original->modelAs<Inner>("inner")->text("name"), "n");
}

TEST(BaseModelClass, ArchivesRoundTripAndRejectForeignBytes) {
  auto original = filledProbe();
  const std::string bytes = original->archive();
  Value archived = *parseJson(bytes);
  EXPECT_EQ(archived["class"], "ProbeChild");
  EXPECT_EQ(archived["members"]["_note"], "备注");
  EXPECT_EQ(archived["members"]["_inner"], (Value{{"name", "n"}, {"count", -3}}));

  auto back = BaseModelClass::unarchive<ProbeChild>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->NSDictionaryFromSelf(), original->NSDictionaryFromSelf());
  EXPECT_NE(back->modelAs<Inner>("inner"), nullptr);

  EXPECT_EQ(BaseModelClass::unarchive<Probe>(bytes), nullptr);  // another class's archive
  Probe target;
  target.set("title", "untouched");
  for (const std::string& bad : {std::string(""), std::string("not json"), std::string("[]"), std::string("{}"),
                                 std::string(R"({"class": "Probe"})"), std::string(R"({"class": 1, "members": {}})"),
                                 std::string(R"({"class": "Probe", "members": []})"), std::string("\xff\xfe")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(target.initWithCoder(bad));
    EXPECT_EQ(target.text("title"), "untouched");
  }
}

TEST(CatalogueModels, KeepReplyValuesAsTheyCame) {
  SLHomeHotCarModel group;
  group.setAttributes(*parseJson(R"({"name": "东海岸", "nums": 3, "product": [{"id": "1", "price": 99}]})"));
  EXPECT_EQ(group.name(), "东海岸");
  EXPECT_EQ(group.nums(), "3");
  ASSERT_TRUE(group.product().is_array());
  ASSERT_FALSE(group.product().empty());

  SLProListItemModel item;
  item.setAttributes(group.product()[0]);
  EXPECT_EQ(item.raw("price"), 99);
  EXPECT_TRUE(item.raw("price").is_number());

  // A price with more digits than a double keeps shows them, also from a copy, which goes through an archive.
  SLProListItemModel dear;
  dear.setAttributes(*parseJson(R"({"price": 123456789012345678901234567890})"));
  EXPECT_EQ(dear.price(), "123456789012345678901234567890");
  auto copy = std::dynamic_pointer_cast<SLProListItemModel>(dear.mutableCopy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->price(), "123456789012345678901234567890");
  EXPECT_TRUE(isJsonNumber(copy->raw("price")));

  SLCountryInfoModel city;
  city.setName("正在定位..");
  EXPECT_EQ(city.name(), "正在定位..");
  EXPECT_FALSE(city.has("city_id"));
  EXPECT_EQ(city.description(), R"({"name":"正在定位.."})");
}

}  // namespace
}  // namespace selvaro
