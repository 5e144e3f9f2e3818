// The stand-in's sample airport transfer booked over loopback as a pick-up and, after a confirmed switch, as a
// drop-off: the stand-in checks the signatures of the booking information, the quotes and the order, and keeps
// the kind, flight and hotel sent.

#include "TransferFixture.h"
#include "booking/OnStandin.h"
#include "pay/SLPayViewController.h"

namespace selvaro {
namespace {

using TransferOnStandin = OnStandin<TransferForm>;

TEST_F(TransferOnStandin, PickUpAndDropOffAreBookedWithTheirKindFlightAndHotel) {
  for (const std::string kind : {"接机", "送机"}) {
    SCOPED_TRACE(kind);
    const std::string day = load("10131");
    ASSERT_FALSE(day.empty());
    if (kind == "送机") {
      ASSERT_TRUE(f->tapTab("送机"));
      ASSERT_TRUE(f->inspector.pressAlertButton("更改"));
      ASSERT_TRUE(settle());
    }
    ASSERT_TRUE(f->pickDay(day));
    ASSERT_TRUE(f->pickHour(0));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(f->count(1));
    ASSERT_TRUE(settle());
    EXPECT_NE(f->total().find("￥"), std::string::npos);
    ASSERT_TRUE(f->typeFlight("NH 910", "新宿酒店 03-1234", "新宿区1-1"));
    ASSERT_TRUE(f->typeContacts("林", "13800000000"));
    ASSERT_TRUE(f->reserve());
    ASSERT_TRUE(settle());
    f->app.advance(ReserveOrderSteps::kPayDelay);
    auto pay = std::dynamic_pointer_cast<SLPayViewController>(f->nav->topViewController());
    ASSERT_NE(pay, nullptr) << f->lastToast();
    EXPECT_EQ(pay->type(), "接送机");

    auto sent = kept(pay->orderId());
    EXPECT_EQ(sent["type"], kind);
    EXPECT_EQ(sent["date"], day);
    EXPECT_EQ(sent["time"], f->form->pickupModel()->time());
    EXPECT_EQ(sent["fno"], "NH 910");
    EXPECT_EQ(sent["hname"], "新宿酒店 03-1234");
    EXPECT_EQ(sent["haddress"], "新宿区1-1");
    EXPECT_EQ(sent["adult"] + sent["children"] + sent["baby"], "110");

    f->nav->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(settle());
  }
}

}  // namespace
}  // namespace selvaro
