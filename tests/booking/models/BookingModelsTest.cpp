/*
 * Checks the reservation model classes on their own: the dictionary each starts with, how each
 * class maps a cell notification to its fields, that a later post overwrites an earlier one, and
 * that every live model hears it. It also checks that a model updates before observers added after
 * it run, that releasing a model and its copy removes all their observers, and that mutableCopy
 * and archive keep class and values. A model starts observing the default NotificationCenter when
 * built, so each case builds a fresh model and diffs its dictionary around a single post.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "booking/models/BookingNotificationNames.h"
#include "booking/models/SLBaseReseverModel.h"
#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "booking/models/SLReserveServiceModel.h"
#include "booking/models/SlReserveTicketModel.h"
#include "platform/foundation/NotificationCenter.h"

namespace selvaro {
namespace {

using N = BookingNotificationNames;
using Make = std::function<std::shared_ptr<SLBaseReseverModel>()>;

// Each call of the returned factory constructs a new model, which starts observing at once, so
// every case gets its own fresh listener.
template <typename T>
Make maker() {
  return [] { return std::make_shared<T>(); };
}

// Pairs the class name a model must report with a factory that builds one.
struct Kind {
  const char* name;
  Make make;
};
const Kind kBase{"SLBaseReseverModel", maker<SLBaseReseverModel>()};
const Kind kTicket{"SlReserveTicketModel", maker<SlReserveTicketModel>()};
const Kind kPickUp{"SLReservePickUpModel", maker<SLReservePickUpModel>()};
const Kind kBlock{"SLReserveBlockModel", maker<SLReserveBlockModel>()};
const Kind kService{"SLReserveServiceModel", maker<SLReserveServiceModel>()};

// Posts on the default center with an empty second argument; every model alive at that moment
// hears it.
void post(const char* name, Value userInfo) { NotificationCenter::defaultCenter().post(name, {}, std::move(userInfo)); }

// The members that differ between two dictionaries of the same model, with their new values.
std::map<std::string, Value> changes(const Value& before, const Value& after) {
  std::map<std::string, Value> out;
  for (auto it = after.begin(); it != after.end(); ++it) {
    // A key that is new in after, or has a different value there, gets its new value; before
    // {date: ""} and after {date: "x"} give {date: "x"}.
    if (!before.contains(it.key()) || before[it.key()] != it.value()) out[it.key()] = it.value();
  }
  for (auto it = before.begin(); it != before.end(); ++it) {
    // A key that disappeared is marked with the string "<removed>", so a removal also shows up in
    // the map compared with the case tables.
    if (!after.contains(it.key())) out[it.key()] = "<removed>";
  }
  return out;
}

TEST(BookingModels, StartWithTheirInitialValuesAndLeaveOrderFieldsUnset) {
  // The six members every class starts with; each case merges its own initial members over these.
  const Value base = {{"first", false},  {"date", ""},   {"name", ""},
                      {"telephone", ""}, {"weixin", ""}, {"youhuiquan", ""}};
  struct Case {
    Kind kind;
    Value own;                       // set fields besides the base's
    std::vector<const char*> unset;  // fields only a decoded order fills
  } cases[] = {
      {kBase, Value::object(), {"title", "uname", "umobile", "uweixin"}},
      {kTicket,
       {{"people", "0"},
        {"people2", "0"},
        {"mpadult1", "0"},
        {"mpadult2", "0"},
        {"mpchildren1", "0"},
        {"mpchildren2", "0"},
        {"mptype", ""},
        {"mptype1", ""},
        {"mptype2", ""},
        {"mptime", ""},
        {"person", ""}},
       {"title", "uname"}},
      {kPickUp,
       {{"time", ""},
        {"adult", "0"},
        {"child", "0"},
        {"baby", "0"},
        {"flightNumber", ""},
        {"hotelName", ""},
        {"hotelDress", ""},
        {"type", ""}},
       {"ordid", "person", "otype", "hotel_name", "hotel_address", "airport", "uname"}},
      {kBlock,
       {{"time", ""}, {"adult", "0"}, {"child", "0"}, {"baby", "0"}, {"address", ""}},
       {"person", "ordid", "field7", "umobile"}},
      {kService,
       {{"yuyueDate", ""},
        {"count", "0"},
        {"goDate", ""},
        {"goFlightNum", ""},
        {"backDate", ""},
        {"backFlightNum", ""},
        {"postDress", ""}},
       {"nums", "person", "uweixin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind.name);
    auto model = c.kind.make();
    EXPECT_EQ(model->classOf().name(), c.kind.name);
    // update lays own over base, so the whole starting dictionary must match, not only the listed
    // members.
    Value expected = base;
    expected.update(c.own);
    EXPECT_EQ(model->NSDictionaryFromSelf(), expected);
    EXPECT_FALSE(model->isFirst());
    for (const char* field : c.unset) {
      // Unset means absent and null together, unlike a decoded null, which is present.
      EXPECT_FALSE(model->has(field)) << field;
      EXPECT_TRUE(model->raw(field).is_null()) << field;
    }
  }
}

// Every rule of every class: after one notification on a new model, exactly the listed fields have changed.
TEST(BookingModels, NotificationTable) {
  // changed holds every member the one post altered; an empty map means the class ignores that
  // notification.
  struct Case {
    Kind kind;
    const char* notification;
    Value userInfo;
    std::map<std::string, Value> changed;
  };
  // Base rows: both coupon titles set youhuiquan; text titles must match exactly, so a longer
  // title or a trailing space changes nothing; date types "0" and "1" set date and other types do
  // nothing. Tickets fill counters by exact title and park kinds by time-cell types "1" to "3".
  // Transfers and cars take adult, child and baby from the three real-person notifications.
  // Services send date type "1" to date and yuyueDate, "2" to goDate, "3" to backDate and "0" to
  // date alone.
  const Case cases[] = {
      // Base rules, heard by every class.
      {kBase, N::kIconCellChangeValue, {{"title", "优惠券"}, {"value", "Q7"}}, {{"youhuiquan", "Q7"}}},
      {kBase, N::kIconCellChangeValue, {{"title", "输入优惠券码"}, {"value", "Q7"}}, {{"youhuiquan", "Q7"}}},
      {kBase, N::kIconCellChangeValue, {{"title", "联系人"}, {"value", "Q7"}}, {}},
      {kBase, N::kTextCellChangeValue, {{"title", "姓名"}, {"value", "张三"}}, {{"name", "张三"}}},
      {kBase, N::kTextCellChangeValue, {{"title", "手机"}, {"value", "13800000000"}}, {{"telephone", "13800000000"}}},
      {kBase, N::kTextCellChangeValue, {{"title", "微信"}, {"value", "wx1"}}, {{"weixin", "wx1"}}},
      {kBase, N::kTextCellChangeValue, {{"title", "联系人姓名"}, {"value", "张三"}}, {}},
      {kBase, N::kTextCellChangeValue, {{"title", "手机 "}, {"value", "1"}}, {}},
      {kBase, N::kDateCellChangeValue, {{"type", "0"}, {"value", "2026-12-20"}}, {{"date", "2026-12-20"}}},
      {kBase, N::kDateCellChangeValue, {{"type", "1"}, {"value", "2026-12-20"}}, {{"date", "2026-12-20"}}},
      {kBase, N::kDateCellChangeValue, {{"type", "2"}, {"value", "2026-12-20"}}, {}},
      {kBase, N::kDateCellChangeValue, {{"type", "3"}, {"value", "2026-12-20"}}, {}},
      {kBase, N::kTicketPersonChangeValue, {{"title", "成人"}, {"value", "2"}}, {}},
      {kBase, N::kRealPerson1ChangeValue, {{"value", "2"}}, {}},

      // Tickets: counters by exact title, the hour slot whatever its type, park kinds by type.
      {kTicket, N::kTicketPersonChangeValue, {{"title", "成人"}, {"value", "2"}}, {{"people", "2"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "儿童"}, {"value", "1"}}, {{"people2", "1"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "成人男"}, {"value", "3"}}, {{"mpadult1", "3"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "成人女"}, {"value", "4"}}, {{"mpadult2", "4"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "儿童男"}, {"value", "5"}}, {{"mpchildren1", "5"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "儿童女"}, {"value", "6"}}, {{"mpchildren2", "6"}}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "成人(12岁以上)"}, {"value", "2"}}, {}},
      {kTicket, N::kTicketPersonChangeValue, {{"title", "数量"}, {"value", "2"}}, {}},
      {kTicket,
       N::kTimeCellChangeValue,
       {{"title", "11:00"}, {"value", "11:00"}, {"type", "2"}},
       {{"mptime", "11:00"}}},
      {kTicket,
       N::kTimeCellChangeValue,
       {{"title", "迪士尼乐园"}, {"value", "迪士尼乐园"}, {"type", "1"}},
       {{"mptype", "迪士尼乐园"}}},
      {kTicket,
       N::kTimeCellChangeValue,
       {{"title", "迪士尼海洋"}, {"value", "迪士尼海洋"}, {"type", "2"}},
       {{"mptype1", "迪士尼海洋"}}},
      {kTicket,
       N::kTimeCellChangeValue,
       {{"title", "迪士尼海洋"}, {"value", "迪士尼海洋"}, {"type", "3"}},
       {{"mptype2", "迪士尼海洋"}}},
      {kTicket, N::kTimeCellChangeValue, {{"title", "迪士尼海洋"}, {"value", "迪士尼海洋"}, {"type", "4"}}, {}},
      {kTicket, N::kTimeCellChangeValue, {{"title", "迪士尼海洋"}, {"value", "迪士尼海洋"}, {"type", "0"}}, {}},
      {kTicket, N::kRealPerson1ChangeValue, {{"value", "2"}}, {}},
      {kTicket, N::kTextCellChangeValue, {{"title", "姓名"}, {"value", "李四"}}, {{"name", "李四"}}},
      {kTicket, N::kDateCellChangeValue, {{"type", "1"}, {"value", "2026-12-21"}}, {{"date", "2026-12-21"}}},

      // Transfers: counters by notification name, hour slot by ":", flight exact, hotel rows by containment.
      {kPickUp, N::kRealPerson1ChangeValue, {{"value", "2"}}, {{"adult", "2"}}},
      {kPickUp, N::kRealPerson2ChangeValue, {{"value", "1"}}, {{"child", "1"}}},
      {kPickUp, N::kRealPerson3ChangeValue, {{"value", "1"}}, {{"baby", "1"}}},
      {kPickUp, N::kTicketPersonChangeValue, {{"title", "成人"}, {"value", "2"}}, {}},
      {kPickUp, N::kTimeCellChangeValue, {{"title", "09:30"}, {"value", "09:30"}, {"type", "0"}}, {{"time", "09:30"}}},
      {kPickUp, N::kTimeCellChangeValue, {{"title", "迪士尼乐园"}, {"value", "迪士尼乐园"}, {"type", "1"}}, {}},
      {kPickUp, N::kTextCellChangeValue, {{"title", "航班号"}, {"value", "MU5101"}}, {{"flightNumber", "MU5101"}}},
      {kPickUp, N::kTextCellChangeValue, {{"title", "返回航班号"}, {"value", "MU5101"}}, {}},
      {kPickUp,
       N::kTextCellChangeValue,
       {{"title", "酒店名称(及电话)"}, {"value", "和平饭店"}},
       {{"hotelName", "和平饭店"}}},
      {kPickUp, N::kTextCellChangeValue, {{"title", "酒店地址"}, {"value", "南京东路"}}, {{"hotelDress", "南京东路"}}},
      {kPickUp, N::kTextCellChangeValue, {{"title", "接送地点"}, {"value", "外滩"}}, {}},
      {kPickUp, N::kTextCellChangeValue, {{"title", "姓名"}, {"value", "王五"}}, {{"name", "王五"}}},
      {kPickUp, N::kDateCellChangeValue, {{"type", "0"}, {"value", "2026-12-22"}}, {{"date", "2026-12-22"}}},

      // Charters and carpools.
      {kBlock, N::kRealPerson1ChangeValue, {{"value", "3"}}, {{"adult", "3"}}},
      {kBlock, N::kRealPerson2ChangeValue, {{"value", "2"}}, {{"child", "2"}}},
      {kBlock, N::kRealPerson3ChangeValue, {{"value", "1"}}, {{"baby", "1"}}},
      {kBlock, N::kTicketPersonChangeValue, {{"title", "成人(12岁以上)"}, {"value", "3"}}, {}},
      {kBlock, N::kTimeCellChangeValue, {{"title", "11:00"}, {"value", "11:00"}, {"type", "0"}}, {{"time", "11:00"}}},
      {kBlock, N::kTextCellChangeValue, {{"title", "接送地点"}, {"value", "外滩"}}, {{"address", "外滩"}}},
      {kBlock, N::kTextCellChangeValue, {{"title", "接送地点:"}, {"value", "外滩"}}, {}},
      {kBlock, N::kTextCellChangeValue, {{"title", "酒店名称"}, {"value", "和平饭店"}}, {}},
      {kBlock, N::kTextCellChangeValue, {{"title", "手机"}, {"value", "13900000000"}}, {{"telephone", "13900000000"}}},
      {kBlock, N::kIconCellChangeValue, {{"title", "优惠券"}, {"value", "Q8"}}, {{"youhuiquan", "Q8"}}},
      {kBlock, N::kDateCellChangeValue, {{"type", "0"}, {"value", "2026-12-23"}}, {{"date", "2026-12-23"}}},

      // Services: three dates kept apart, the booked date following the reservation date only.
      {kService,
       N::kDateCellChangeValue,
       {{"type", "1"}, {"value", "2026-12-24"}},
       {{"date", "2026-12-24"}, {"yuyueDate", "2026-12-24"}}},
      {kService, N::kDateCellChangeValue, {{"type", "2"}, {"value", "2026-12-24"}}, {{"goDate", "2026-12-24"}}},
      {kService, N::kDateCellChangeValue, {{"type", "3"}, {"value", "2026-12-27"}}, {{"backDate", "2026-12-27"}}},
      {kService, N::kDateCellChangeValue, {{"type", "0"}, {"value", "2026-12-24"}}, {{"date", "2026-12-24"}}},
      {kService, N::kDateCellChangeValue, {{"type", "4"}, {"value", "2026-12-24"}}, {}},
      {kService, N::kTicketPersonChangeValue, {{"title", "数量"}, {"value", "3"}}, {{"count", "3"}}},
      {kService, N::kTicketPersonChangeValue, {{"title", "成人"}, {"value", "3"}}, {}},
      {kService, N::kRealPerson1ChangeValue, {{"value", "3"}}, {}},
      {kService, N::kTimeCellChangeValue, {{"title", "11:00"}, {"value", "11:00"}, {"type", "0"}}, {}},
      {kService, N::kTextCellChangeValue, {{"title", "出行航班号"}, {"value", "CA1"}}, {{"goFlightNum", "CA1"}}},
      {kService, N::kTextCellChangeValue, {{"title", "返回航班号"}, {"value", "CA2"}}, {{"backFlightNum", "CA2"}}},
      {kService,
       N::kTextCellChangeValue,
       {{"title", "寄送地址"}, {"value", "长安街1号"}},
       {{"postDress", "长安街1号"}}},
      {kService, N::kTextCellChangeValue, {{"title", "航班号"}, {"value", "CA3"}}, {}},
  };
  // Each row builds its own model, released at the end of the iteration, so it sees only its own
  // post.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind.name) + " " + c.notification + " " + c.userInfo.dump());
    auto model = c.kind.make();
    const Value before = model->NSDictionaryFromSelf();
    post(c.notification, c.userInfo);
    // Comparing the whole difference, not one field, also catches side effects: a service date of
    // type "1" must change exactly date and yuyueDate.
    EXPECT_EQ(changes(before, model->NSDictionaryFromSelf()), c.changed);
  }
}

TEST(BookingModels, LaterNotificationsOverwriteAndEveryLiveModelHearsThem) {
  // Two models of different classes live at once; both must hear each post, and the second post of
  // a name overwrites the first.
  auto block = std::make_shared<SLReserveBlockModel>();
  auto pickUp = std::make_shared<SLReservePickUpModel>();
  post(N::kRealPerson1ChangeValue, {{"value", "2"}});
  post(N::kRealPerson1ChangeValue, {{"value", "1"}});
  post(N::kTextCellChangeValue, {{"title", "接送地点"}, {"value", "外"}});
  post(N::kTextCellChangeValue, {{"title", "接送地点"}, {"value", ""}});
  EXPECT_EQ(block->adult(), "1");
  EXPECT_EQ(pickUp->adult(), "1");
  EXPECT_EQ(block->address(), "");
  // An empty text is stored as an empty string rather than clearing the field.
  EXPECT_TRUE(block->raw("address").is_string());
}

// A form begins observing after its model, so its handler already reads the new value.
TEST(BookingModels, ModelHoldsTheNewValueBeforeLaterObserversRun) {
  auto model = std::make_shared<SLReserveBlockModel>();
  std::string seen;
  // This observer is added after the model was built; reading child() inside it shows that the
  // model's own handler has already run.
  auto token = NotificationCenter::defaultCenter().addObserver(N::kRealPerson2ChangeValue,
                                                               [&](const Notification&) { seen = model->child(); });
  post(N::kRealPerson2ChangeValue, {{"value", "4"}});
  EXPECT_EQ(seen, "4");
}

TEST(BookingModels, ReleaseStopsObserving) {
  auto& center = NotificationCenter::defaultCenter();
  const char* names[] = {N::kIconCellChangeValue,    N::kTextCellChangeValue,     N::kDateCellChangeValue,
                         N::kTimeCellChangeValue,    N::kTicketPersonChangeValue, N::kRealPerson1ChangeValue,
                         N::kRealPerson2ChangeValue, N::kRealPerson3ChangeValue};
  std::map<std::string, size_t> before;
  // Counts are compared against baselines taken here rather than against zero.
  for (const char* n : names) before[n] = center.observerCount(n);
  for (const Kind& kind : {kBase, kTicket, kPickUp, kBlock, kService}) {
    SCOPED_TRACE(kind.name);
    {
      // Inside this scope a model and its mutableCopy both observe; leaving the scope releases
      // both.
      auto model = kind.make();
      auto copy = model->mutableCopy();
      EXPECT_GT(center.observerCount(N::kTextCellChangeValue), before[N::kTextCellChangeValue]);
    }
    // Once both are gone, each of the eight names is back at its baseline, so neither model nor
    // copy leaves an observer behind.
    for (const char* n : names) EXPECT_EQ(center.observerCount(n), before[n]) << n;
    // Nothing is left to run on the released model (the sanitizer would see it).
    post(N::kTextCellChangeValue, {{"title", "姓名"}, {"value", "x"}});
    post(N::kRealPerson1ChangeValue, {{"value", "1"}});
    post(N::kDateCellChangeValue, {{"type", "1"}, {"value", "2026-12-20"}});
  }
}

TEST(BookingModels, CopyKeepsClassAndValuesAndListensOnItsOwn) {
  SLReserveBlockModel model;
  post(N::kRealPerson1ChangeValue, {{"value", "2"}});
  post(N::kTextCellChangeValue, {{"title", "接送地点"}, {"value", "外滩"}});
  // Values come first from posts and then from setAttributes, which also records person as a
  // present null.
  model.setAttributes({{"ordid", "A1"}, {"person", nullptr}});

  // mutableCopy keeps the class, so the cast succeeds; it also carries the present-null person,
  // while field7, never set, stays absent.
  auto copy = std::dynamic_pointer_cast<SLReserveBlockModel>(model.mutableCopy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->NSDictionaryFromSelf(), model.NSDictionaryFromSelf());
  EXPECT_TRUE(copy->has("person"));
  EXPECT_FALSE(copy->has("field7"));

  // The copy has its own subscription, so the same post updates both copy and original.
  post(N::kRealPerson1ChangeValue, {{"value", "5"}});
  EXPECT_EQ(copy->adult(), "5");
  EXPECT_EQ(model.adult(), "5");

  // archive and unarchive round-trip values set by notification and by setAttributes alike.
  auto back = BaseModelClass::unarchive<SLReserveBlockModel>(model.archive());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->address(), "外滩");
  EXPECT_EQ(back->ordid(), "A1");
}

}  // namespace
}  // namespace selvaro
