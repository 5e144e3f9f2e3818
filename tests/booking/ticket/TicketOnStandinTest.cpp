// Booking the stand-in's sample tickets and food over loopback, one product of each variant: the stand-in checks
// the session signatures of the booking information, the quotes and the new order, and keeps what was sent.

#include <gtest/gtest.h>

#include "TicketFixture.h"
#include "app/util/Selvaro.h"
#include "booking/OnStandin.h"
#include "pay/SLPayViewController.h"
#include "platform/ui/NavigationController.h"

namespace selvaro {
namespace {

class TicketOnStandin : public OnStandin<TicketForm> {};

TEST_F(TicketOnStandin, EachVariantsSampleProductIsBookedAndKeptWithItsFields) {
  // Each case names a sample product, the type its pay screen must show, the (section, row)
  // choices tapped after the date, the plus taps for each counter row, and the fields the kept
  // order must carry.
  struct Case {
    const char* id;
    const char* orderType;
    std::vector<std::pair<int, int>> choices;
    std::vector<int> plus;  // taps on each counter's plus
    std::map<std::string, std::string> own;
  };
  const Case kCases[] = {
      {"10151", "美食娱乐", {}, {0, 1}, {}},
      {"10161", "门票", {{1, 0}}, {1}, {{"mptype", "迪士尼公园"}}},
      {"10162", "门票", {{1, 0}, {2, 1}}, {}, {{"mptype1", "迪士尼公园"}, {"mptype2", "迪士尼海洋"}}},
      {"10163", "门票", {}, {1, 0, 1, 1}, {{"mpadult1", "1"}, {"mpadult2", "1"}}},
      {"10261", "门票", {{1, 2}}, {}, {{"mptime", "11:00"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    f->show(c.id);
    // The booking information comes back from the server asynchronously, so the loop waits for the
    // model before it reads the open days from it.
    ASSERT_TRUE(f->app.runUntil([&] { return f->form->reserveOrderModel() != nullptr; }, 5));
    ASSERT_TRUE(settle());
    auto days = f->form->reserveOrderModel()->open_date();
    ASSERT_TRUE(days.is_array() && !days.empty());
    const std::string day = textOf(days.front());
    ASSERT_TRUE(f->pickDay(day));
    for (const auto& [section, row] : c.choices) ASSERT_TRUE(f->pickChoice(section, row));
    // Counter row r gets plus[r] taps, each settled before the next; for 10163, {1, 0, 1, 1} adds
    // one adult and one on each of rows 2 and 3, which the kept mpadult1 and mpadult2 of "1"
    // reflect.
    for (size_t row = 0; row < c.plus.size(); ++row) {
      for (int i = 0; i < c.plus[row]; ++i) {
        ASSERT_TRUE(f->counter(static_cast<int>(row))->upButtonReal->tap());
        ASSERT_TRUE(settle());
      }
    }
    EXPECT_NE(f->total().find("￥"), std::string::npos);
    f->typeContacts();
    ASSERT_TRUE(f->reserve());
    ASSERT_TRUE(settle());
    // The pay screen is pushed only after kPayDelay, so the clock is moved on before the top
    // controller is read.
    f->app.advance(ReserveOrderSteps::kPayDelay);
    auto pay = std::dynamic_pointer_cast<SLPayViewController>(f->nav->topViewController());
    ASSERT_NE(pay, nullptr) << f->app.lastHud();
    EXPECT_EQ(pay->type(), c.orderType);

    auto order = server->orders().find(pay->orderId(), username);
    ASSERT_TRUE(order);
    std::map<std::string, std::string> sent(order->fields.begin(), order->fields.end());
    EXPECT_EQ(sent["date"], day);
    EXPECT_EQ(sent["uname"], "林");
    for (const auto& [name, value] : c.own) EXPECT_EQ(sent[name], value) << name;

    // Popping back to the catalogue lets the next case push a fresh form onto the same stack.
    f->nav->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(settle());
  }
}

}  // namespace
}  // namespace selvaro
