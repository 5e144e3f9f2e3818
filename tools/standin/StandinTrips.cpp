/*
 * Turns stored orders into the shapes the trip calls answer with: list entries, date groups of
 * those entries and the full order detail. The constructor copies the guides and the standards for
 * each order type out of the data's "orders" section. listEntry and detail both take the guide
 * fields from bidderOf, whose result is an object only while the order names a known guide. groups
 * calls listEntry and cityOf for each order it keeps. Nothing changes after construction.
 */
#include "standin/StandinTrips.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Dates.h"
#include "standin/StandinAmount.h"

namespace selvaro {
namespace {

// Statuses in which the traveller has paid and the money was not given back before the service.
bool paid(const std::string& status) {
  // detail uses this test to decide whether it reports a payfee; any status not listed here gives
  // "0".
  return status == "1" || status == "3" || status == "4" || status == "11" || status == "12" || status == "21";
}

// The day of an order's "yyyy-MM-dd[ HH:mm]" date.
std::string dayOf(const StandinOrder& order) { return getString(order.detail, "date").substr(0, 10); }

// Counts the forms send, summed into the quantity the detail reads when the order names none.
constexpr const char* kCountFields[] = {"adult", "children", "baby", "people", "people2"};

Value withBase(Value value, const std::string& baseUrl) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (!text.empty() && text.front() == '/') return baseUrl + text;
  }
  return value;
}

}  // namespace

StandinTrips::StandinTrips(const Value& data, std::shared_ptr<const StandinCatalogue> catalogue)
    : catalogue_(std::move(catalogue)) {
  const Value* section = getMember(data, "orders");
  // Without an object "orders" section, the service mobile stays empty and there are no guides or
  // standards, so every order shows as not taken.
  if (!section || !section->is_object()) return;
  serviceMobile_ = getString(*section, "service_mobile");
  if (const Value* guides = getMember(*section, "guides"); guides && guides->is_array()) {
    for (const auto& g : *guides)
      if (g.is_object() && !getString(g, "id").empty()) guides_.push_back(g);
  }
  if (const Value* standards = getMember(*section, "standards"); standards && standards->is_object()) {
    for (const auto& [type, standard] : standards->items())
      if (standard.is_object()) standards_[type] = standard;
  }
}

bool StandinTrips::finished(const std::string& status) {
  // Statuses are compared as exact text, so a status written with a leading zero does not count as
  // finished.
  static const char* const kOver[] = {"4", "5", "8", "9", "10", "11"};
  return std::any_of(std::begin(kOver), std::end(kOver), [&](const char* s) { return status == s; });
}

const Value* StandinTrips::guide(const std::string& id) const {
  // An empty id means no guide; the control route stores an empty guide for "none".
  if (id.empty()) return nullptr;
  for (const auto& g : guides_)
    if (getString(g, "id") == id) return &g;
  return nullptr;
}

std::string StandinTrips::cityOf(const StandinOrder& order) const {
  if (std::string city = getString(order.detail, "city"); !city.empty()) return city;
  // A city stored on the order wins. Otherwise the product's city id is looked up among the
  // catalogue's cities. Any missing link gives an empty name, which groups leaves out.
  const StandinProduct* product = catalogue_ ? catalogue_->product(order.productId) : nullptr;
  if (!product) return "";
  for (const auto& city : catalogue_->cities())
    if (city.cityId == product->cityId) return city.name;
  return "";
}

Value StandinTrips::bidderOf(const StandinOrder& order) const {
  const Value* g = guide(getString(order.detail, "guide"));
  // No guide is shown as an empty array, not null. Callers test is_object() to learn whether the
  // order was taken.
  if (!g) return Value::array();
  return {{"id", getString(*g, "id")},
          {"name", getString(*g, "name")},
          {"mobile", getString(*g, "mobile")},
          {"wechat", getString(*g, "wechat")}};
}

Value StandinTrips::listEntry(const StandinOrder& order) const {
  const Value& d = order.detail;
  const std::string status = getString(d, "status");
  const Value bidder = bidderOf(order);
  const bool taken = bidder.is_object();
  // allowchat defaults to 1 when a guide took the order and is forced to 0 otherwise; guid follows
  // the same rule.
  Value entry = {{"id", order.id},
                 {"ordid", getString(d, "ordid")},
                 {"type", getString(d, "type")},
                 {"title", getString(d, "title")},
                 {"date", getString(d, "date")},
                 {"status", status},
                 {"bidding", taken ? "1" : "0"},
                 {"allowchat", taken ? getInt(d, "allowchat", 1) : 0},
                 {"guid", taken ? getString(bidder, "id") : ""},
                 {"ltime", ""},
                 {"price", getString(d, "price")},
                 {"service_mobile", serviceMobile_}};
  // Absent and null mean different things to the list ("0" and "1"), so either is passed on as stored.
  if (const Value* confirm = getMember(d, "confirm")) entry["confirm"] = *confirm;
  // Only orders of this one type pass otype and flight_no on, and only when those fields are
  // stored.
  if (getString(d, "type") == "接送机") {
    for (const char* key : {"otype", "flight_no"})
      if (const Value* v = getMember(d, key)) entry[key] = *v;
  }
  // An unpaid order (status "0") shows a payment deadline in local time, one day (24 * 60 * 60
  // seconds) after placedAt. Every other status leaves ltime empty.
  if (status == "0")
    entry["ltime"] = "请于" + Dates::systemLocalText(order.placedAt + 24 * 60 * 60, "%Y-%m-%d %H:%M") + "前完成付款";
  return entry;
}

Value StandinTrips::groups(const std::vector<StandinOrder>& orders, bool older) const {
  struct Group {
    std::string date;
    std::vector<std::string> cities;
    Value list = Value::array();
  };
  std::vector<Group> groups;
  for (const auto& order : orders) {
    // A finished() result equal to `older` picks the list: false keeps current orders, true keeps
    // finished ones.
    if (finished(getString(order.detail, "status")) != older) continue;
    const std::string day = dayOf(order);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.date == day; });
    // Groups are created in the order their days first appear, so each list keeps the input order
    // of its orders.
    if (group == groups.end()) group = groups.insert(groups.end(), Group{day, {}, Value::array()});
    group->list.push_back(listEntry(order));
    // Each city is added once per group, and empty names are left out.
    if (const std::string city = cityOf(order);
        !city.empty() && std::find(group->cities.begin(), group->cities.end(), city) == group->cities.end())
      group->cities.push_back(city);
  }
  // The zero-padded yyyy-MM-dd form sorts as text in calendar order. No two groups share a day, so
  // the sort only orders the groups: soonest first for current orders, latest first for older
  // ones.
  std::stable_sort(groups.begin(), groups.end(),
                   [older](const Group& a, const Group& b) { return older ? a.date > b.date : a.date < b.date; });
  Value out = Value::array();
  for (auto& g : groups) out.push_back({{"date", g.date}, {"citys", g.cities}, {"list", std::move(g.list)}});
  return out;
}

Value StandinTrips::detail(const StandinOrder& order, const std::string& baseUrl) const {
  const std::string type = getString(order.detail, "type");
  Value d = Value::object();
  // The standard for the order's type gives the defaults, and every stored field overrides them.
  // guide and city are internal and are removed from the answer.
  if (const Value* standard = getMember(standards_, type)) d = *standard;
  for (const auto& [key, value] : order.detail.items()) d[key] = value;
  d.erase("guide");
  d.erase("city");

  const std::string status = getString(d, "status");
  const Value bidder = bidderOf(order);
  const bool taken = bidder.is_object();
  d["id"] = order.id;
  d["time"] = Dates::systemLocalText(order.placedAt, "%Y-%m-%d %H:%M:%S");
  d["bidder"] = bidder;
  d["bidding"] = taken ? "1" : "0";
  d["allowchat"] = taken ? getInt(order.detail, "allowchat", 1) : 0;
  d["guid"] = taken ? getString(bidder, "id") : "";
  d["service_mobile"] = serviceMobile_;
  // A missing pic becomes "" before withBase, so the field is always present.
  d["pic"] = withBase(d.contains("pic") ? d["pic"] : Value(""), baseUrl);
  // A service or travel value of the wrong kind is replaced with an empty one, so the answer
  // always has an object and an array there.
  if (!d.contains("service") || !d["service"].is_object()) d["service"] = Value::object();
  if (!d.contains("travel") || !d["travel"].is_array()) d["travel"] = Value::array();
  if (!d.contains("nums")) {
    long long nums = 0;
    // Each count is read through centsOf and divided by 100 to get the whole number back; an
    // unreadable count adds 0. For example, adult "2" and children "1" give nums "3". A total of
    // zero leaves nums out.
    for (const char* field : kCountFields) nums += centsOf(getString(d, field)).value_or(0) / 100;
    if (nums > 0) d["nums"] = std::to_string(nums);
  }
  const long long price = centsOf(getString(d, "price")).value_or(0);
  const long long discount = centsOf(getString(d, "prfprice")).value_or(0);
  // Only paid statuses report a payfee: price less prfprice, never below zero. An unreadable
  // amount counts as 0.
  d["payfee"] = paid(status) ? amountText(std::max(price - discount, 0LL)) : "0";
  return d;
}

}  // namespace selvaro
