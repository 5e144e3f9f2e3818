#pragma once
// The orders of one stand-in run: those of the sample data ("orders" section) and those "/order/add" places, each
// owned by one account. Nothing is written to disk. Every member may be called from any server thread.

#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/HttpBodies.h"
#include "platform/foundation/Value.h"

namespace selvaro {

struct StandinOrder {
  std::string id;
  std::string username;      // the owner
  std::string productId;     // empty for the sample orders
  FormFields fields;         // the order fields as sent, without `token` and `signature`
  Value detail;              // what "/order/payment" answers: id, ordid, type, title, price, prfprice, confirm, ...
  std::time_t placedAt = 0;  // when it was placed; add() stamps the current time on an order without one
};

struct StandinCoupon {
  std::string code;
  std::string amount;  // the discount, as "20" or "9.5"
};

// What "/order/pay" charges, in cents: the price less the discount, and never less than a cent.
long long chargedCents(const StandinOrder& order);

class OrderStore {
 public:
  // Reads the "orders" section: "coupons" and the sample orders of "list" (dates given as days from today; one
  // without a `time` takes its date as its booking time, as a placed order without an hour of its own does).
  explicit OrderStore(const Value& data);

  // Gives the order a new id and, when its detail has none, an order number; returns the stored order.
  StandinOrder add(StandinOrder order);
  // Only the owner's: another account's order is as unknown as a missing one.
  std::optional<StandinOrder> find(const std::string& id, const std::string& username) const;
  // By order number (`ordid`), whoever owns it: for the payment providers' notifications.
  std::optional<StandinOrder> findByNumber(const std::string& ordid) const;
  std::vector<StandinOrder> ordersOf(const std::string& username) const;  // in the order placed
  // Applies `change` to the owner's order under the store's lock and returns the changed order; nullopt, and no
  // change, when the account has no such order. An empty `username` reaches any account's order (control only).
  std::optional<StandinOrder> update(const std::string& id, const std::string& username,
                                     const std::function<void(StandinOrder&)>& change);

  std::optional<StandinCoupon> coupon(const std::string& code) const;

 private:
  mutable std::mutex mutex_;
  std::vector<StandinOrder> orders_;
  std::vector<StandinCoupon> coupons_;
  long long nextId_ = 900001;
};

}  // namespace selvaro
