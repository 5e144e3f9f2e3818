// The coupon row of every booking form: a coupon typed there stays in the form's model and is what the row shows
// again whenever the table builds the row anew, after scrolling away and back or after a reload.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FormFixture.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/service/ServiceFixture.h"
#include "booking/ticket/TicketFixture.h"
#include "booking/transfer/TransferFixture.h"
#include "platform/ui/TextField.h"

namespace selvaro {
namespace {

// One opened form, as the checks below need it.
struct CouponForm {
  AppHarness& app;
  Inspector& inspector;
  std::shared_ptr<TableView> table;
  IndexPath row;
  std::function<bool(const std::string&)> type;  // into the coupon row, scrolled into view as a person would
  std::function<std::string()> stored;           // the coupon the form's model holds
};

std::string shownIn(const CouponForm& f) {
  f.table->scrollToRowAtIndexPath(f.row, TableViewScrollPosition::Middle, false);
  f.app.runUntilIdle();
  auto cell = std::dynamic_pointer_cast<SLIconHeadCell>(f.table->cellForRowAtIndexPath(f.row));
  return cell ? cell->textField->text() : "no coupon row";
}

void checkCouponKept(const CouponForm& f) {
  ASSERT_TRUE(f.type("SAVE10"));
  EXPECT_EQ(f.stored(), "SAVE10");

  f.table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
  f.app.runUntilIdle();
  ASSERT_FALSE(f.inspector.hasText("SAVE10")) << "the coupon row is out of view";
  EXPECT_EQ(shownIn(f), "SAVE10") << "scrolled back";
  EXPECT_TRUE(f.inspector.hasText("SAVE10"));

  f.table->reloadData();
  f.app.runUntilIdle();
  EXPECT_EQ(shownIn(f), "SAVE10") << "reloaded";
  EXPECT_EQ(f.stored(), "SAVE10");
}

TEST(CouponRow, TheCouponTypedIsShownAgainWheneverItsRowIsBuilt) {
  using Check = std::function<void(const CouponForm&)>;
  struct Case {
    const char* form;
    std::function<void(const Check&)> openAndCheck;
  };
  const Case kCases[] = {
      {"chartered car",
       [](const Check& check) {
         BlockForm f;
         f.open();
         check({f.app,
                f.inspector,
                f.table(),
                {SLReserveBlockViewController::kCouponSection, 0},
                [&](const std::string& t) { return f.typeInto("请输入优惠劵", t); },
                [&] { return f.form->blockModel()->youhuiquan(); }});
       }},
      {"ticket with six counters",  // tall enough for the coupon row to leave the view
       [](const Check& check) {
         TicketForm f;
         f.open(infoOf(kSexSplit));
         check({f.app,
                f.inspector,
                f.table(),
                {f.sectionOf(TicketForm::Kind::Coupon), 0},
                [&](const std::string& t) { return f.typeInto("请输入优惠劵", t); },
                [&] { return f.form->ticketModel()->youhuiquan(); }});
       }},
      {"airport transfer",
       [](const Check& check) {
         TransferForm f;
         f.open();
         check({f.app,
                f.inspector,
                f.table(),
                {TransferForm::Form::kCouponSection, 0},
                [&](const std::string& t) { return f.typeCoupon(t); },
                [&] { return f.form->pickupModel()->youhuiquan(); }});
       }},
      {"service and WiFi",
       [](const Check& check) {
         ServiceForm f;
         f.open();
         check({f.app,
                f.inspector,
                f.table(),
                {f.sectionOf(ServiceForm::Kind::Coupon), 0},
                [&](const std::string& t) { return f.typeCoupon(t); },
                [&] { return f.form->reserveModel()->youhuiquan(); }});
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.form);
    c.openAndCheck(checkCouponKept);
  }
}

}  // namespace
}  // namespace selvaro
