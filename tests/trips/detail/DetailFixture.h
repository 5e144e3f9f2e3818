/*
 * A fixture for the order detail screen that fakes the trip list's path to it. SetUp pins the
 * device zone and clock, signs a traveller in and shows the start screen in a navigation
 * controller. open builds the detail from DetailInputs through Screens::make and pushes it, and
 * openWith also answers the detail request that open causes. requestsTo, formOf and answer reach
 * the fake transport. TearDown fails pending requests, drains the run loop and unpins the clock
 * and zone.
 */
#pragma once
// The order detail pushed over the start screen as the trip list pushes it, signed in, over the fake transport,
// with the wall clock and the device zone pinned (UTC+8).

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/Screens.h"
#include "catalogue/SLMainViewController.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Dates.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"
#include "support/FakeRequests.h"
#include "support/StartScreen.h"
#include "trips/detail/SLTravelDetailsViewController.h"

namespace selvaro {

// What the trip list hands the detail.
struct DetailInputs {
  // These defaults apply when a test passes {}. Designated initializers override single fields.
  std::string id = "42";
  std::string type = "包车畅游";
  std::string title = "京都一日包车";
  std::string status = "已付款";
  std::string bidding = "1";
  std::string confirm = "0";
  int enterState = 0;
};

class DetailFixture : public ::testing::Test {
 protected:
  // 2026-05-01 12:00 in UTC+8.
  static constexpr long long kNow = 1777564800 + 12 * 3600;

  // fake_ records the transport, so TearDown fails pending requests only on the fake one.
  explicit DetailFixture(AppHarness::Transport transport = AppHarness::Transport::Fake)
      : app(transport), fake_(transport == AppHarness::Transport::Fake) {}

  void SetUp() override {
    // Both zone and clock are pinned, so date-based rules give the same result on every run.
    Dates::setDeviceTimeZone(std::make_shared<FixedTimeZone>(8 * 3600));
    Dates::setNowForTesting(std::chrono::sys_seconds{std::chrono::seconds{kNow}});
    start_screen::signInTraveller();
    main = ViewController::create<SLMainViewController>();
    nav = start_screen::showInNav(app, main);
  }

  void TearDown() override {
    // Pending requests are failed before draining, so no callback is left waiting into the next
    // test.
    if (fake_) fake_requests::failPending(app);
    app.runUntilIdle();
    // nullopt and nullptr hand time and zone back to the device.
    Dates::setNowForTesting(std::nullopt);
    Dates::setDeviceTimeZone(nullptr);
  }

 public:
  using Inputs = DetailInputs;

  void open(const Inputs& in) {
    // Opened as the trip list opens it.
    detail = std::dynamic_pointer_cast<SLTravelDetailsViewController>(
        Screens::make(screens::TripDetail{in.id, in.type, in.title, in.status, in.bidding, in.confirm, in.enterState}));
    ASSERT_TRUE(detail);
    nav->pushViewController(detail, false);
    app.runUntilIdle();
  }
  void openWith(const Value& data, const Inputs& in = {}) {
    open(in);
    // This answers the detail request that the push in open sent.
    answer("/order/detail", data);
  }

  std::vector<size_t> requestsTo(const std::string& path) { return fake_requests::requestsTo(app, path); }
  std::map<std::string, std::string> formOf(size_t index) { return fake_requests::formOf(app, index); }
  void answer(const std::string& path, const Value& data) { fake_requests::answer(app, path, data); }

  // The row scrolled to the top of the table, since only rows in view have cells.
  std::shared_ptr<TableViewCell> showRow(int row) {
    auto table = detail->tableDetails();
    if (!table) return nullptr;
    // The table is scrolled without animation and laid out, so the row's cell exists. The result
    // is null when the table is missing or no cell was made.
    table->scrollToRowAtIndexPath({0, row}, TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath({0, row});
  }

  // A chartered-car order with a guide, as "/order/detail" sends it.
  static Value charter() {
    // The reply's status "1" differs from the inputs' default status. The number contains spaces,
    // quitcon holds an escaped "\\n", and the travel entries use "<br />" forms.
    return Value{{"id", "42"},
                 {"ordid", "SL0501"},
                 {"type", "包车畅游"},
                 {"title", "京都一日包车"},
                 {"date", "2026-05-01"},
                 {"time", "2026-04-20 10:00"},
                 {"status", "1"},
                 {"address", "京都站"},
                 {"person", "2人"},
                 {"price", "199.5"},
                 {"prfprice", "20"},
                 {"payfee", "179.5"},
                 {"pic", "http://127.0.0.1:9/car.png"},
                 {"service_mobile", "+86 138 0000 0000"},
                 {"allowchat", 1},
                 {"bidder", {{"id", "g7"}, {"name", "李导"}, {"mobile", "139 0000 0000"}, {"wechat", "li_guide"}}},
                 {"travel", {"第一天<br />京都", "第二天<br/>奈良"}},
                 {"service",
                  {{"field1", "舒适型"},
                   {"field2", "丰田埃尔法"},
                   {"field3", "司机兼导游"},
                   {"field4", "5年"},
                   {"field5", "油费"},
                   {"field6", "10小时"},
                   {"field7", "100元/时"},
                   {"cost_include", {"油费", "过路费"}},
                   {"cost_uninclude", Value::array()},
                   {"quitcon", "提前一天\\n全额退款"}}}};
  }
  // data is taken by value, so the caller's reply stays unchanged.
  static Value with(Value data, const std::string& key, Value value) {
    data[key] = std::move(value);
    return data;
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
  // Null until open sets it.
  std::shared_ptr<SLTravelDetailsViewController> detail;

 private:
  bool fake_;
};

}  // namespace selvaro
