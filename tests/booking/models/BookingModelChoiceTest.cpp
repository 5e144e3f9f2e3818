/*
 * Checks how an order type name picks a reservation model class, through newOrderModel and
 * decodeOrderModel for the Pay and Detail screens and through newCombinedEntryModel and
 * decodeCombinedEntry for the entries of a combined order. Decoding must keep reply values as they
 * come, drop keys the class does not declare and leave unsent fields at their initial values. A
 * combined list keeps only its transfer and car entries, and decoded models must still update from
 * cell notifications posted on the default NotificationCenter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "booking/models/BookingModelChoice.h"
#include "booking/models/BookingNotificationNames.h"
#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "booking/models/SLReserveServiceModel.h"
#include "booking/models/SlReserveTicketModel.h"
#include "platform/foundation/NotificationCenter.h"

namespace selvaro {
namespace {

using N = BookingNotificationNames;

// Turns a null model into "none", so each case row can expect "no model" as a plain string beside
// the class names.
std::string classOf(const std::shared_ptr<SLBaseReseverModel>& model) {
  return model ? model->classOf().name() : "none";
}

// Matching on the type name is exact: lower-case "wifi", the partial "接机" and the empty name give
// no model on any screen. Only the transfer type and the three car types have a combined entry,
// and "美食娱乐" is the one row whose Pay and Detail classes differ.
TEST(BookingModelChoice, ClassByOrderTypeNameForEachScreenAndCombinedEntries) {
  struct Case {
    const char* type;
    const char* pay;
    const char* detail;
    const char* entry;
  } cases[] = {
      {"接送机", "SLReservePickUpModel", "SLReservePickUpModel", "SLReservePickUpModel"},
      {"包车畅游", "SLReserveBlockModel", "SLReserveBlockModel", "SLReserveBlockModel"},
      {"定制包车", "SLReserveBlockModel", "SLReserveBlockModel", "SLReserveBlockModel"},
      {"结伴拼车", "SLReserveBlockModel", "SLReserveBlockModel", "SLReserveBlockModel"},
      {"WIFI", "SLReserveServiceModel", "SLReserveServiceModel", "none"},
      {"签证", "SLReserveServiceModel", "SLReserveServiceModel", "none"},
      {"保险", "SLReserveServiceModel", "SLReserveServiceModel", "none"},
      {"配套服务", "SLReserveServiceModel", "SLReserveServiceModel", "none"},
      {"门票", "SlReserveTicketModel", "SlReserveTicketModel", "none"},
      {"美食娱乐", "SlReserveTicketModel", "SLReserveServiceModel", "none"},
      {"组合订单", "none", "none", "none"},
      {"自由行套餐", "none", "none", "none"},
      {"行程制定", "none", "none", "none"},
      {"wifi", "none", "none", "none"},
      {"接机", "none", "none", "none"},
      {"", "none", "none", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(classOf(newOrderModel(c.type, OrderScreen::Pay)), c.pay);
    EXPECT_EQ(classOf(newOrderModel(c.type, OrderScreen::Detail)), c.detail);
    EXPECT_EQ(classOf(newCombinedEntryModel(c.type)), c.entry);
    // decodeCombinedEntry takes its class from the entry's own "type" key, so a one-key entry must
    // agree with newCombinedEntryModel.
    EXPECT_EQ(classOf(decodeCombinedEntry({{"type", c.type}})), c.entry);
  }
}

TEST(BookingModelChoice, DecodingStoresRepliedValuesAsTheyCome) {
  const Value reply = {{"type", "包车畅游"},       {"title", "上海一日包车"}, {"uname", nullptr},
                       {"umobile", 13800000000LL}, {"address", "外滩"},       {"ordid", "SL001"},
                       {"field7", "2成人"},        {"no_such_field", "x"},    {"name", "from reply"}};
  // The class comes from the type argument, not from the reply; if another class were chosen the
  // cast would give null and the assertion would stop the test.
  auto model = std::dynamic_pointer_cast<SLReserveBlockModel>(decodeOrderModel("包车畅游", OrderScreen::Pay, reply));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->title(), "上海一日包车");
  // A key sent as null counts as present while its raw value stays null, and the string accessor
  // reads it as empty.
  EXPECT_TRUE(model->has("uname"));
  EXPECT_TRUE(model->raw("uname").is_null());
  EXPECT_EQ(model->uname(), "");
  // The raw value keeps the integer, while umobile() renders it as its decimal digits.
  EXPECT_EQ(model->raw("umobile"), Value(13800000000LL));
  EXPECT_EQ(model->umobile(), "13800000000");
  EXPECT_EQ(model->address(), "外滩");
  EXPECT_EQ(model->field7(), "2成人");
  // A declared field the reply leaves out stays unset, and an undeclared key is not stored at all.
  EXPECT_FALSE(model->has("person"));
  EXPECT_FALSE(model->NSDictionaryFromSelf().contains("no_such_field"));
  // The reply's uname does not fill the form field name; its own key "name" does.
  EXPECT_EQ(model->name(), "from reply");
  // Fields the reply leaves out keep their initial values.
  EXPECT_EQ(model->adult(), "0");
  EXPECT_EQ(model->time(), "");

  // An unknown combined type yields null even when a full reply is given.
  EXPECT_EQ(decodeOrderModel("组合订单", OrderScreen::Pay, reply), nullptr);
}

TEST(BookingModelChoice, FoodOrderDecodesDifferentlyOnTheTwoScreens) {
  const Value reply = {{"type", "美食娱乐"}, {"date", "2026-12-30"}, {"person", "2成人"}, {"nums", "2"}};
  // The Pay screen decodes the food order as a ticket model, which has person but no nums field;
  // the Detail screen decodes it as a service model, which keeps nums and date.
  auto pay = std::dynamic_pointer_cast<SlReserveTicketModel>(decodeOrderModel("美食娱乐", OrderScreen::Pay, reply));
  auto detail =
      std::dynamic_pointer_cast<SLReserveServiceModel>(decodeOrderModel("美食娱乐", OrderScreen::Detail, reply));
  ASSERT_TRUE(pay);
  ASSERT_TRUE(detail);
  EXPECT_EQ(pay->person(), "2成人");
  EXPECT_FALSE(pay->NSDictionaryFromSelf().contains("nums"));
  EXPECT_EQ(detail->nums(), "2");
  EXPECT_EQ(detail->date(), "2026-12-30");
}

TEST(BookingModelChoice, CombinedOrderListDecodesCarAndTransferEntriesOnly) {
  const Value list = Value::parse(R"([
    {"type": "接送机", "otype": null, "airport": "浦东机场", "hotel_name": "和平饭店"},
    {"type": "门票", "title": "乐园门票"},
    "not an entry",
    {"title": "no type"},
    {"type": "结伴拼车", "address": "外滩", "person": ""},
    null
  ])");
  std::vector<std::shared_ptr<SLBaseReseverModel>> models;
  for (const Value& entry : list) {
    // Entries that are not objects, have no type, are null, or name a type without a combined
    // entry (the ticket here) are skipped; the survivors keep their list order.
    if (auto m = decodeCombinedEntry(entry)) models.push_back(m);
  }
  ASSERT_EQ(models.size(), 2u);
  auto fly = std::dynamic_pointer_cast<SLReservePickUpModel>(models[0]);
  auto car = std::dynamic_pointer_cast<SLReserveBlockModel>(models[1]);
  ASSERT_TRUE(fly);
  ASSERT_TRUE(car);
  // A null otype is kept as a present null, and an empty person string still counts as present.
  EXPECT_TRUE(fly->has("otype"));
  EXPECT_TRUE(fly->raw("otype").is_null());
  EXPECT_EQ(fly->airport(), "浦东机场");
  EXPECT_EQ(fly->type(), "接送机");
  EXPECT_EQ(car->address(), "外滩");
  EXPECT_TRUE(car->has("person"));
}

// Decoded models keep listening while their screen owns them.
TEST(BookingModelChoice, DecodedModelStillHearsCellNotifications) {
  // This reply has no type key; the Detail screen and the type argument alone choose the car
  // model.
  auto model = decodeOrderModel("定制包车", OrderScreen::Detail, {{"address", "外滩"}, {"date", "2026-12-30"}});
  auto entry = decodeCombinedEntry({{"type", "接送机"}, {"adult", "2"}});
  ASSERT_TRUE(model);
  ASSERT_TRUE(entry);
  auto& center = NotificationCenter::defaultCenter();
  // Each post must reach both models before the checks below: this text title sets address, date
  // type "0" sets date, and the first real-person counter sets adult.
  center.post(N::kTextCellChangeValue, {}, {{"title", "接送地点"}, {"value", "静安寺"}});
  center.post(N::kDateCellChangeValue, {}, {{"type", "0"}, {"value", "2027-01-02"}});
  center.post(N::kRealPerson1ChangeValue, {}, {{"value", "4"}});
  EXPECT_EQ(model->text("address"), "静安寺");
  EXPECT_EQ(model->date(), "2027-01-02");
  EXPECT_EQ(entry->text("adult"), "4");
  EXPECT_EQ(entry->date(), "2027-01-02");
}

}  // namespace
}  // namespace selvaro
