#include "standin/OrderStore.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "standin/StandinAmount.h"
#include "standin/StandinCatalogue.h"

namespace selvaro {
namespace {

bool isNumber(std::string_view text) {
  return !text.empty() && text.size() <= 12 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Sample dates are days from today ("days_from_today", with an optional "at" hour): "date" = "yyyy-MM-dd[ HH:mm]".
void placeDate(Value& entry, const StandinCalendar& calendar) {
  if (!entry.is_object() || !getMember(entry, "days_from_today")) return;
  std::string date = calendar.date(getInt(entry, "days_from_today"));
  if (const std::string at = getString(entry, "at"); !at.empty()) date += " " + at;
  entry["date"] = date;
  entry.erase("days_from_today");
  entry.erase("at");
}

}  // namespace

long long chargedCents(const StandinOrder& order) {
  const long long price = centsOf(getString(order.detail, "price")).value_or(0);
  const long long discount = centsOf(getString(order.detail, "prfprice")).value_or(0);
  return std::max(price - discount, 1LL);
}

OrderStore::OrderStore(const Value& data) {
  const Value* section = getMember(data, "orders");
  if (!section || !section->is_object()) return;
  if (const Value* coupons = getMember(*section, "coupons"); coupons && coupons->is_array()) {
    for (const auto& c : *coupons) {
      StandinCoupon coupon{getString(c, "code"), getString(c, "amount")};
      if (!coupon.code.empty() && !coupon.amount.empty()) coupons_.push_back(std::move(coupon));
    }
  }
  const Value* list = getMember(*section, "list");
  if (!list || !list->is_array()) return;
  const StandinCalendar calendar;
  const std::time_t now = std::time(nullptr);
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    StandinOrder order;
    order.id = getString(entry, "id");
    order.username = getString(entry, "username");
    const bool taken = std::any_of(orders_.begin(), orders_.end(), [&](const auto& o) { return o.id == order.id; });
    if (!isNumber(order.id) || order.username.empty() || taken) continue;
    order.detail = entry;
    order.detail.erase("username");
    // An hour before the run began, or whole days before that (a negative number) for an order placed earlier.
    order.placedAt = now - 60 * 60 + getInt(entry, "placed_days_from_today") * 24 * 60 * 60;
    order.detail.erase("placed_days_from_today");
    placeDate(order.detail, calendar);
    // As "/order/add" keeps an order whose booking sends no hour of its own: its booking time is its date. The pay
    // screen's header of a food or package order shows it.
    if (!order.detail.contains("time")) order.detail["time"] = getString(order.detail, "date");
    if (Value* subOrders = order.detail.contains("list") ? &order.detail["list"] : nullptr;
        subOrders && subOrders->is_array()) {
      for (auto& sub : *subOrders) placeDate(sub, calendar);
    }
    nextId_ = std::max(nextId_, std::stoll(order.id) + 1);
    orders_.push_back(std::move(order));
  }
}

StandinOrder OrderStore::add(StandinOrder order) {
  std::lock_guard<std::mutex> lock(mutex_);
  order.id = std::to_string(nextId_++);
  if (order.placedAt == 0) order.placedAt = std::time(nullptr);
  if (!order.detail.is_object()) order.detail = Value::object();
  order.detail["id"] = order.id;
  if (getString(order.detail, "ordid").empty()) order.detail["ordid"] = "SL" + order.id;
  orders_.push_back(order);
  return order;
}

std::optional<StandinOrder> OrderStore::find(const std::string& id, const std::string& username) const {
  if (id.empty() || username.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& o : orders_)
    if (o.id == id && o.username == username) return o;
  return std::nullopt;
}

std::optional<StandinOrder> OrderStore::findByNumber(const std::string& ordid) const {
  if (ordid.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& o : orders_)
    if (getString(o.detail, "ordid") == ordid) return o;
  return std::nullopt;
}

std::vector<StandinOrder> OrderStore::ordersOf(const std::string& username) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<StandinOrder> found;
  for (const auto& o : orders_)
    if (o.username == username) found.push_back(o);
  return found;
}

std::optional<StandinOrder> OrderStore::update(const std::string& id, const std::string& username,
                                               const std::function<void(StandinOrder&)>& change) {
  if (id.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& o : orders_) {
    if (o.id != id || (!username.empty() && o.username != username)) continue;
    change(o);
    return o;
  }
  return std::nullopt;
}

std::optional<StandinCoupon> OrderStore::coupon(const std::string& code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& c : coupons_)
    if (c.code == code) return c;
  return std::nullopt;
}

}  // namespace selvaro
