/*
 * Registers the trip endpoints: the current and older order lists, the order detail, three status
 * changes on the caller's own orders, and a control route that sets an order's status, confirm and
 * guide. The lambdas share one StandinTrips view, built from the data and the catalogue, through a
 * shared pointer. Orders are read from the server's OrderStore on each call. Every handler
 * captures the server by reference, so the server must outlive the endpoints it registers.
 */
#include "standin/TripEndpoints.h"

#include <memory>
#include <string>
#include <utility>

#include "standin/StandinAmount.h"
#include "standin/StandinServer.h"
#include "standin/StandinTrips.h"

namespace selvaro {
namespace {

using Trips = std::shared_ptr<const StandinTrips>;

// Another account's order gets the same answer as a missing one: order ids are not to be probed.
StandinReply noOrder() { return StandinReply::error("1010", "订单不存在"); }
// 1011 answers the caller's own order when it is in the wrong state. 1006 answers a field outside
// its allowed range.
StandinReply wrongState(const std::string& message) { return StandinReply::error("1011", message); }
StandinReply badParameter() { return StandinReply::error("1006", "参数错误"); }

// A whole number from `low` to `high`, written in digits only.
bool inRange(const std::string& text, long long low, long long high) {
  // The text may have at most two digits, so std::stoll cannot overflow, but any `high` above 99
  // is never reached. A sign, a space or an empty text fails.
  if (text.empty() || text.size() > 2 || !allDigits(text)) return false;
  const long long n = std::stoll(text);
  return n >= low && n <= high;
}

void addLists(StandinServer& server, const Trips& trips) {
  // olist answers current orders and clist finished ones.
  for (const auto& [path, older] : {std::pair{"/order/olist", false}, std::pair{"/order/clist", true}}) {
    // Copied into a plain local so the lambda can capture it by value.
    const bool finished = older;
    server.addForm(path, StandinAccess::kSession, [&server, trips, finished](const StandinCall& call) {
      // Only the caller's own orders are grouped, chosen by the session's user name.
      return StandinReply::ok(trips->groups(server.orders().ordersOf(call.session->username), finished));
    });
  }
}

void addDetail(StandinServer& server, const Trips& trips) {
  server.addForm("/order/detail", StandinAccess::kSession, [&server, trips](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    // The lookup takes the session's user name, so another account's id gets the same noOrder
    // answer.
    const auto order = server.orders().find(call.field("id"), call.session->username);
    if (!order) return noOrder();
    return StandinReply::ok(trips->detail(*order, server.baseUrl()));
  });
}

// Moves the owner's order from `from` to `to`; any other state is refused with `refusal` and left as it was.
StandinReply changeStatus(StandinServer& server, const StandinCall& call, const std::string& from,
                          const std::string& to, const std::string& refusal, const Value& extra = nullptr) {
  bool allowed = false;
  // The status test and the change happen in one update callback, so the decision is made on the
  // stored order. `allowed` carries the outcome out, because the order is returned either way.
  const auto order = server.orders().update(call.field("id"), call.session->username, [&](StandinOrder& o) {
    allowed = getString(o.detail, "status") == from;
    if (!allowed) return;
    o.detail["status"] = to;
    // Extra fields are merged only when the move happens.
    if (extra.is_object())
      for (const auto& [key, value] : extra.items()) o.detail[key] = value;
  });
  // A missing order is reported before the state check, so an unknown id never gets the wrongState
  // answer.
  if (!order) return noOrder();
  if (!allowed) return wrongState(refusal);
  server.trace("order " + order->id + " now in status " + to);
  return StandinReply::ok({{"id", order->id}, {"status", to}});
}

void addStateChanges(StandinServer& server) {
  server.addForm("/order/cannel", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    // Only status "0" moves, to "5". confirm moves "21" to "3", and review moves "3" to "4".
    return changeStatus(server, call, "0", "5", "该订单当前不能取消");
  });

  server.addForm("/order/confirm", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    return changeStatus(server, call, "21", "3", "该订单当前不能确认");
  });

  server.addForm("/order/review", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"id", "level", "star", "star2", "star3", "content"})) return *absent;
    // Every field is checked before the change, so a bad level or star leaves the order untouched.
    // level must be 1 to 3, and each star 1 to 5.
    if (!inRange(call.field("level"), 1, 3)) return badParameter();
    for (const char* star : {"star", "star2", "star3"})
      if (!inRange(call.field(star), 1, 5)) return badParameter();
    const Value review = {{"level", call.field("level")},
                          {"star", call.field("star")},
                          {"star2", call.field("star2")},
                          {"star3", call.field("star3")},
                          {"content", call.field("content")}};
    // The review is stored under a single "review" key in the order's detail.
    return changeStatus(server, call, "3", "4", "该订单当前不能评价", {{"review", review}});
  });
}

void writeJson(httplib::Response& res, const Value& body, int status = 200) {
  res.status = status;
  res.set_content(toJsonText(body), "application/json; charset=utf-8");
}

// POST id and any of status (a status code), confirm ("0", "1" or "null") and guide (a guide's id, or "none").
// Under StandinServer::kControlPrefix: the server lets only a program on this machine through.
void addControl(StandinServer& server, const Trips& trips) {
  server.addRoute("POST", "/_standin/order", [&server, trips](const httplib::Request& req, httplib::Response& res) {
    const std::string status = req.get_param_value("status"), confirm = req.get_param_value("confirm");
    const std::string guide = req.get_param_value("guide");
    // All three parameters are checked before the order is touched, so a 400 answer changes
    // nothing.
    if (req.has_param("status") && !inRange(status, 0, 99))
      return writeJson(res, {{"error", "status must be a status code"}}, 400);
    if (req.has_param("confirm") && confirm != "0" && confirm != "1" && confirm != "null")
      return writeJson(res, {{"error", "confirm must be 0, 1 or null"}}, 400);
    if (req.has_param("guide") && guide != "none" && !trips->guide(guide))
      return writeJson(res, {{"error", "no guide " + guide}}, 400);
    const auto order = server.orders().update(req.get_param_value("id"), "", [&](StandinOrder& o) {
      // Writing the status back through std::stoll drops leading zeros, so "07" is stored as "7".
      if (req.has_param("status")) o.detail["status"] = std::to_string(std::stoll(status));
      // "null" stores a JSON null; listEntry passes a null confirm on, while an absent confirm
      // adds no field.
      if (req.has_param("confirm")) o.detail["confirm"] = confirm == "null" ? Value(nullptr) : Value(confirm);
      // "none" stores an empty guide, which guide() never finds, so the order shows as not taken.
      if (req.has_param("guide")) o.detail["guide"] = guide == "none" ? "" : guide;
    });
    // An unknown or absent id gives 404 and changes nothing.
    if (!order) return writeJson(res, {{"error", "no order " + req.get_param_value("id")}}, 404);
    server.log("order " + order->id + " set to status " + getString(order->detail, "status"));
    // The answer is the updated order's list entry.
    writeJson(res, trips->listEntry(*order));
  });
}

}  // namespace

void addTripEndpoints(StandinServer& server) {
  // The catalogue and the trips view are built once from the server's data at registration. The
  // handlers' copies of the pointer keep the view alive.
  auto trips =
      std::make_shared<const StandinTrips>(server.data(), std::make_shared<const StandinCatalogue>(server.data()));
  addLists(server, trips);
  addDetail(server, trips);
  addStateChanges(server);
  addControl(server, trips);
}

}  // namespace selvaro
