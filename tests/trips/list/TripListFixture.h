/*
 * Sets up a signed-in session, the simulated chat client and the start screen inside a navigation
 * controller before each test. A test then pushes the trip list and drives its two list requests,
 * /order/olist and then /order/clist, through the fake transport. The request helpers forward to
 * fake_requests with this harness. The static builders produce date groups and orders in the reply
 * shape the list reads. TearDown fails every request still pending so none outlives the test.
 */
#pragma once
// The trip list pushed over the start screen, signed in, over the fake transport; helpers to answer its two list
// requests and to build date groups of orders.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLMainViewController.h"
#include "net/HttpBodies.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TableView.h"
#include "sdk/OutsideServices.h"
#include "sdk/im/SimulatedImClient.h"
#include "support/AppHarness.h"
#include "support/FakeRequests.h"
#include "support/StartScreen.h"
#include "trips/list/SLCheckTravelMainViewController.h"

namespace selvaro {

class TripListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The login is written before the main screen exists. The list signs its requests with this
    // username, token and nonce, and the chat test expects the connection to use the rongtoken.
    SessionRecord::writeLogin(Value{{"username", "traveller"},
                                    {"token", "tok-1"},
                                    {"nonce", "nonce-1"},
                                    {"avatar", ""},
                                    {"rongtoken", "rong-1"}},
                              true);
    // Chat login status starts at 0. The chat test expects the list's first display to connect and
    // raise it to 1.
    UserDefaults::standard().setInteger(keys::kChatLoginStatus, 0);
    // As the application delegate does at launch.
    im().init("im-key");
    // The main screen is shown first so the list is pushed over the start screen, which the
    // empty-card shortcut checks against.
    main = ViewController::create<SLMainViewController>();
    nav = start_screen::showInNav(app, main);
  }

  void TearDown() override { fake_requests::failPending(app); }

 public:
  // Pushes without animation and runs the loop until idle. By then the first /order/olist request
  // is on record, and answering it is left to the test.
  void open() {
    list = ViewController::create<SLCheckTravelMainViewController>();
    nav->pushViewController(list, false);
    app.runUntilIdle();
  }
  // Opened, with both lists answered.
  void openWith(const Value& current, const Value& older) {
    // Current is answered before older, because the older request is only sent once the current
    // reply has arrived.
    open();
    answer("/order/olist", current);
    answer("/order/clist", older);
  }

  std::vector<size_t> requestsTo(const std::string& path) { return fake_requests::requestsTo(app, path); }
  std::map<std::string, std::string> formOf(size_t index) { return fake_requests::formOf(app, index); }
  // reply takes a whole envelope so a test can send an error code, while answer takes only the
  // data of a successful reply.
  void reply(const std::string& path, const Value& envelope) { fake_requests::reply(app, path, envelope); }
  void answer(const std::string& path, const Value& data) { fake_requests::answer(app, path, data); }

  // A date group of the given orders.
  static Value group(const std::string& date, Value orders, Value cities = Value::array({"京都"})) {
    return Value{{"date", date}, {"citys", std::move(cities)}, {"list", std::move(orders)}};
  }
  // The defaults describe an order with no guide and chat not allowed. The entries of `extra` are
  // applied after them, replacing or adding keys, so a test states only what it varies.
  static Value order(const std::string& id, const std::string& status, Value extra = Value::object()) {
    Value o{{"id", id},
            {"type", "包车畅游"},
            {"title", "订单" + id},
            {"date", "2026-05-01 09:00"},
            {"status", status},
            {"confirm", "0"},
            {"bidding", "0"},
            {"allowchat", 0},
            {"guid", ""},
            {"ltime", ""},
            {"service_mobile", "4000000000"}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
  }
  // Ids are prefix plus index, so orders(3, "a") gives a0, a1 and a2, all with the same status.
  static Value orders(int count, const std::string& prefix, const std::string& status = "1") {
    Value out = Value::array();
    for (int i = 0; i < count; ++i) out.push_back(order(prefix + std::to_string(i), status));
    return out;
  }

  // Scrolls the row into view and lays out first, so the cell exists even far down a 150-row
  // group. The cast gives nullptr when the row is not a trip card.
  std::shared_ptr<SLTravelListCell> cardAt(int section, int row) {
    auto table = list->tableView();
    table->scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<SLTravelListCell>(table->cellForRowAtIndexPath({section, row}));
  }
  SimulatedImClient& im() { return *OutsideServices::shared().simulatedIm(); }
  // Matches huds entries exactly against "toast:" followed by the text, so a partial match does
  // not count.
  bool hasToast(const std::string& text) const {
    for (const auto& h : app.huds())
      if (h == "toast:" + text) return true;
    return false;
  }

  // Declared first, so it is destroyed last, after the screens that use it.
  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLCheckTravelMainViewController> list;
};

}  // namespace selvaro
