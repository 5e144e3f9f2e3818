#pragma once
// How the trip calls show an order: the entries and date groups of the current and older lists, and the order
// detail with the service standard of its type and its guide. Reads the "orders" section's service_mobile, guides
// and standards once; never changes, so any thread may use it.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "standin/OrderStore.h"
#include "standin/StandinCatalogue.h"

namespace selvaro {

class StandinTrips {
 public:
  StandinTrips(const Value& data, std::shared_ptr<const StandinCatalogue> catalogue);

  // Cancelled, closed, expired, refunded and reviewed orders are over; the older list holds them.
  static bool finished(const std::string& status);

  // The date groups {date, citys, list} of the owner's current orders (soonest day first) or finished ones (latest
  // day first); orders of one day keep the order in which they were placed. No orders: no group.
  Value groups(const std::vector<StandinOrder>& orders, bool older) const;
  Value listEntry(const StandinOrder& order) const;
  // Picture paths of the data become addresses on `baseUrl`.
  Value detail(const StandinOrder& order, const std::string& baseUrl) const;

  // A guide of the data by id, or null.
  const Value* guide(const std::string& id) const;

 private:
  std::string cityOf(const StandinOrder& order) const;
  Value bidderOf(const StandinOrder& order) const;  // the guide object, or an empty array while none took it

  std::shared_ptr<const StandinCatalogue> catalogue_;
  std::string serviceMobile_;
  Value guides_ = Value::array();
  Value standards_ = Value::object();  // by order type: tip, pic, travel, service
};

}  // namespace selvaro
