/*
 * Holds the trip list's group arrays and the rules for one order's card. setCurrent only stores
 * the current groups; setOlder stores the older ones and rebuilds the merged list, so the merged
 * list changes only when the second reply of a fetch arrives. The accessors check group and row
 * bounds and return null for any position outside them. The travel functions read an order's
 * fields; the current time is passed in, so the results depend only on their arguments.
 */
#include "trips/list/TravelListData.h"

#include "platform/foundation/Dates.h"

namespace selvaro {

// merged_ is left alone here until the older groups come.
void TravelListData::setCurrent(const Value& reply) { now_ = groupsOf(reply); }

void TravelListData::setOlder(const Value& reply) {
  old_ = groupsOf(reply);
  // If the current first group holds orders, the result is current then older, e.g. [X] and [A]
  // give [X, A]; otherwise only the older groups are shown, and any current groups are dropped.
  if (firstGroupHoldsOrders(now_)) {
    merged_ = now_;
    for (const auto& g : old_) merged_.push_back(g);
  } else {
    merged_ = old_;
  }
}

// A reply that is not an array, such as null or an object, counts as no groups.
Value TravelListData::groupsOf(const Value& reply) { return reply.is_array() ? reply : Value::array(); }

bool TravelListData::firstGroupHoldsOrders(const Value& groups) {
  if (!groups.is_array() || groups.empty()) return false;
  const Value* list = getMember(groups.front(), "list");
  return list && list->is_array() && !list->empty();
}

bool TravelListData::ordersMode() const { return firstGroupHoldsOrders(merged_); }

const Value* TravelListData::group(int group) const {
  if (group < 0 || group >= groupCount()) return nullptr;
  return &merged_[static_cast<size_t>(group)];
}

int TravelListData::ordersIn(int g) const {
  const Value* entry = group(g);
  const Value* list = entry ? getMember(*entry, "list") : nullptr;
  return list && list->is_array() ? static_cast<int>(list->size()) : 0;
}

const Value* TravelListData::order(OrderPosition position) const {
  // ordersIn is 0 for a missing group or list, so no row passes this check then; the dereferences
  // below run only once the group and its list array exist.
  if (position.row < 0 || position.row >= ordersIn(position.group)) return nullptr;
  return &(*getMember(*group(position.group), "list"))[static_cast<size_t>(position.row)];
}

namespace travel {

std::string statusTextOfCode(const std::string& code) {
  // Any code outside the table, e.g. "2", maps to "".
  static const std::pair<const char*, const char*> kTexts[] = {
      {"0", "待付款"}, {"1", "已付款"},    {"3", "待评价"},  {"4", "已评价"},  {"5", "已取消"},      {"8", "已关闭"},
      {"9", "已过期"}, {"10", "客服取消"}, {"11", "已退款"}, {"12", "退款中"}, {"21", "服务确认中"},
  };
  for (const auto& [c, text] : kTexts)
    if (code == c) return text;
  return "";
}

bool waitsForConfirmation(const Value& order) {
  const Value* confirm = getMember(order, "confirm");
  if (!confirm) return false;
  // A null confirm or one whose text is "1" means waiting; "0" or a missing field does not.
  return confirm->is_null() || textOf(*confirm) == "1";
}

std::string statusText(const Value& order) {
  if (waitsForConfirmation(order)) return "客服确认中";
  return statusTextOfCode(getString(order, "status"));
}

std::string statusForDetail(const Value& order) {
  std::string text = statusText(order);
  // For example, status "2" has no text in the table, so the detail receives "2".
  return text.empty() ? getString(order, "status") : text;
}

TypeStyle typeStyle(const std::string& type) {
  // Any type not named here, including an empty one, gets the last style.
  if (type == "包车畅游") return {"baoche#F18434", "baoche", "出发时间："};
  if (type == "配套服务") return {"fuwu#B1007C", "fuwu", "出行时间："};
  if (type == "接送机") return {"jiesongji#5291E7", "jiesongji", "预计到达当地时间："};
  if (type == "美食娱乐") return {"meishi#FF5A5F", "meishi", "出行时间："};
  if (type == "门票") return {"menpiao#22C2CD", "menpiao", "出行时间："};
  return {"pinche#68B415", "pinche", "出发时间："};
}

std::optional<std::string> typeText(const Value& order) {
  const std::string type = getString(order, "type");
  if (type != "接送机") return type;
  const Value* kind = getMember(order, "otype");
  if (!kind) return std::nullopt;
  // A transfer with a null otype reads as "接机"; a missing otype gives nullopt.
  return kind->is_null() ? std::string("接机") : textOf(*kind);
}

std::string cardTitle(const Value& order) {
  if (getString(order, "type") == "接送机") {
    const Value* flight = getMember(order, "flight_no");
    if (flight && !flight->is_null()) return textOf(*flight);
  }
  return getString(order, "title");
}

std::string biddingFor(const Value& order) {
  const std::string type = getString(order, "type");
  // Only these three types pass their own bidding on; every other type gets "3".
  if (type == "接送机" || type == "包车畅游" || type == "结伴拼车") return getString(order, "bidding");
  return "3";
}

bool inConfirmWindow(const std::string& groupDate, std::chrono::sys_seconds now) {
  const auto day = Dates::parse(groupDate);
  if (!day) return false;
  // Seconds since the group day's start: exactly 86400 is still inside, one more is not, and any
  // time before that day is negative and outside.
  const auto elapsed = (now - Dates::startOf(*day)).count();
  return elapsed >= 0 && elapsed <= 86400;
}

CardAction cardAction(const Value& order, const std::string& groupDate, std::chrono::sys_seconds now) {
  // The checks run in order, so waiting for confirmation beats every status, and "服务确认中" outside
  // its window falls through to the checks below.
  if (waitsForConfirmation(order)) return CardAction::Details;
  const std::string status = statusText(order);
  if (status == "待付款") return CardAction::PayOrCancel;
  if (status == "服务确认中" && inConfirmWindow(groupDate, now)) return CardAction::ConfirmService;
  if (status == "待评价") return CardAction::Review;
  // The chat button needs bidding "1", a nonzero allowchat, and an order not yet reviewed.
  if (getString(order, "bidding") == "1" && getInt(order, "allowchat") != 0 && status != "已评价")
    return CardAction::ChatDriver;
  return CardAction::Details;
}

std::string citiesText(const Value& group) {
  std::string text;
  const Value* cities = getMember(group, "citys");
  if (!cities || !cities->is_array()) return text;
  // For example, ["A", "B"] gives " A B"; a missing or non-array field gives "".
  for (const auto& city : *cities) text += " " + textOf(city);
  return text;
}

}  // namespace travel
}  // namespace selvaro
