// The stand-in's sample rented WiFi, SIM-card WiFi and visa booked over loopback: the stand-in checks the
// signatures and each variant's own fields, and keeps the dates, flights and address sent.

#include "ServiceFixture.h"
#include "booking/OnStandin.h"
#include "pay/SLPayViewController.h"

namespace selvaro {
namespace {

using ServiceOnStandin = OnStandin<ServiceForm>;

TEST_F(ServiceOnStandin, EachVariantsSampleProductIsBookedAndKeptWithItsFields) {
  struct Case {
    const char* id;
    const char* orderType;
    std::map<std::string, std::string> own;  // besides the dates of rented WiFi
  };
  const Case kCases[] = {
      {"10171", "WIFI", {{"wififno1", "NH 909"}, {"wififno2", "NH 910"}}},
      {"10172", "WIFI", {{"address", "东京都新宿区1-1"}}},
      {"10173", "签证", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const std::string day = load(c.id);
    ASSERT_FALSE(day.empty());
    ASSERT_TRUE(f->pickDay(day));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(f->tapCounter({1, 0}));
    ASSERT_TRUE(settle());
    const int count = f->counter({1, 0})->number();
    EXPECT_NE(f->total().find("￥"), std::string::npos);
    if (c.own.count("wififno1")) {
      ASSERT_TRUE(f->typeFlights("NH 909", "NH 910"));
    }
    if (c.own.count("address")) {
      ASSERT_TRUE(f->typeAddress("东京都新宿区1-1"));
    }
    ASSERT_TRUE(f->typeContacts("林", "13800000000"));
    ASSERT_TRUE(f->reserve());
    ASSERT_TRUE(settle());
    f->app.advance(ReserveOrderSteps::kPayDelay);
    auto pay = std::dynamic_pointer_cast<SLPayViewController>(f->nav->topViewController());
    ASSERT_NE(pay, nullptr) << f->lastToast();
    EXPECT_EQ(pay->type(), c.orderType);

    auto sent = kept(pay->orderId());
    EXPECT_EQ(sent["date"], day);
    EXPECT_EQ(sent["nums"], std::to_string(count));
    for (const auto& [name, value] : c.own) EXPECT_EQ(sent[name], value) << name;
    if (c.own.count("wififno1")) {
      EXPECT_EQ(sent["wifidate1"], day);
      EXPECT_EQ(sent["wifidate2"], SLReserveWifiViewController::dayAfter(day, count));
    }

    f->nav->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(settle());
  }
}

}  // namespace
}  // namespace selvaro
