#pragma once
// The trip list's orders: the date groups of the current and older lists, merged as the list shows them, and the
// rules that say what a card shows and offers for one order. No screen here, so the rules are tested as a table.

#include <chrono>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

// Where an order sits in the merged list; a card's buttons carry it.
struct OrderPosition {
  int group = 0;
  int row = 0;
  bool operator==(const OrderPosition&) const = default;
};

// What the right side of a card offers, the first rule that matches.
enum class CardAction { Details, PayOrCancel, ConfirmService, Review, ChatDriver };

// The style of an order's type: the card's top and title images and the prefix of its date line.
struct TypeStyle {
  const char* topImage;
  const char* titleImage;
  const char* datePrefix;
};

class TravelListData {
 public:
  // A reply of "/order/olist": the current groups, held until the older ones come. The merged list changes only
  // with a complete pair, so a table drawn from it never sees half of a fetch, and a fetch whose older orders
  // fail or are dropped leaves the list as it was.
  void setCurrent(const Value& reply);
  // A reply of "/order/clist": the older groups, appended to the current ones when those are shown, else alone.
  void setOlder(const Value& reply);

  const Value& current() const { return now_; }
  const Value& older() const { return old_; }
  const Value& merged() const { return merged_; }

  int groupCount() const { return static_cast<int>(merged_.size()); }
  // Orders mode: at least one group and the first holds orders; otherwise the empty card shows.
  bool ordersMode() const;
  int ordersIn(int group) const;
  // Null unless the position names an order of the list as it is now.
  const Value* order(OrderPosition position) const;
  // The group's dictionary; null when out of range.
  const Value* group(int group) const;

  // The groups a reply holds: its array, or none when it is something else.
  static Value groupsOf(const Value& reply);
  static bool firstGroupHoldsOrders(const Value& groups);

 private:
  Value now_ = Value::array();
  Value old_ = Value::array();
  Value merged_ = Value::array();
};

namespace travel {

// The text of a status code; "" for a code outside the table.
std::string statusTextOfCode(const std::string& code);
// A null confirm counts as "1", a missing one as "0".
bool waitsForConfirmation(const Value& order);
// "客服确认中" while customer service confirms, else the code's text.
std::string statusText(const Value& order);
// What the order detail receives as the status: the card's text, or the code itself when the table lacks it.
std::string statusForDetail(const Value& order);
TypeStyle typeStyle(const std::string& type);
// The type text of a card: the type, or for a transfer its kind ("接机" when null); nullopt for a transfer
// without a kind at all.
std::optional<std::string> typeText(const Value& order);
// The card's title: a transfer's flight number when it has one, else the title; null reads as "".
std::string cardTitle(const Value& order);
// bidding for the types with drivers or guides, "3" for the others.
std::string biddingFor(const Value& order);
// The confirm window: from the group's day at 00:00 local time to 86400 s later, both ends included. A group
// date that is not "yyyy-MM-dd" has no window.
bool inConfirmWindow(const std::string& groupDate, std::chrono::sys_seconds now);
CardAction cardAction(const Value& order, const std::string& groupDate, std::chrono::sys_seconds now);
// The group header's cities, each preceded by one space.
std::string citiesText(const Value& group);

}  // namespace travel
}  // namespace selvaro
