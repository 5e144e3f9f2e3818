// The service and WiFi form: the sections of each variant, the outbound and return dates derived from the booking
// date and the quantity (also across a daylight-saving change), the accordion's advance and its end, the checks
// of each variant in order, the order fields and their signature, and the pay screen's type.

#include <gmock/gmock.h>

#include "ServiceFixture.h"
#include "pay/SLPayViewController.h"
#include "platform/foundation/Dates.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using Kind = SLReserveWifiViewController::SectionKind;

// Rented WiFi shows the seven booking and flight headers, SIM-card WiFi adds only the postal
// address to date and quantity, and other services show only date and quantity; every variant ends
// with the contact and coupon sections.
TEST(ServiceFormVariants, TheSubTypeChoosesTheSections) {
  struct Case {
    std::string stype, type;
    std::vector<Kind> sections;
    std::vector<std::string> shown;  // texts on screen with nothing entered
  };
  const Case kCases[] = {
      {kRented,
       "WIFI",
       {Kind::Date, Kind::Quantity, Kind::PickUpAndReturn, Kind::GoDate, Kind::GoFlight, Kind::BackDate,
        Kind::BackFlight, Kind::Contact, Kind::Coupon},
       {"预约日期", "数量", "取/还件信息", "出行时间", "出行航班号", "返回时间", "返回航班号"}},
      {kSimCard, "WIFI", {Kind::Date, Kind::Quantity, Kind::Address, Kind::Contact, Kind::Coupon}, {"寄送地址"}},
      {"签证(单次)", "签证", {Kind::Date, Kind::Quantity, Kind::Contact, Kind::Coupon}, {"预约日期", "数量"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stype);
    ServiceForm f;
    f.open(serviceOf(c.stype, c.type));
    EXPECT_EQ(SLReserveWifiViewController::sectionsOf(f.form->variant()), c.sections);
    ASSERT_EQ(f.table()->numberOfSections(), static_cast<int>(c.sections.size()));
    EXPECT_EQ(f.rows(0), 1) << "the calendar is open";
    f.form->sectionHeaderAction(100);
    for (const auto& text : c.shown) EXPECT_TRUE(f.inspector.hasText(text)) << text;
    // The coupon section comes last in every variant, so scrolling to it puts the contact header
    // and the coupon placeholder on screen.
    f.table()->scrollToRowAtIndexPath({f.sectionOf(Kind::Coupon), 0}, TableViewScrollPosition::Bottom, false);
    f.app.runUntilIdle();
    EXPECT_TRUE(f.inspector.hasText("出行联系人信息"));
    EXPECT_TRUE(f.inspector.hasText("请输入优惠券"));
  }
}

TEST_F(ServiceFormTest, TheReturnDateIsTheQuantityInDaysAfterTheBookingDateAndFollowsTheQuantity) {
  // Opening sends one price request, answered here at 30 per unit.
  open();
  EXPECT_EQ(form->reserveModel()->count(), "1") << "the quantity starts at the minimum";
  EXPECT_EQ(countOf("/order/price"), 1u);
  answerQuotes("30");

  // Before any date only the quote follows a quantity change.
  countTo(3);
  EXPECT_EQ(form->reserveModel()->backDate(), "");
  EXPECT_EQ(lastForm()["pnum"], "3");

  ASSERT_TRUE(pickDay("2026-12-20"));
  // In the rented section list header 3 is GoDate and header 5 is BackDate; BackDate is the
  // booking day plus the quantity, 3 days here.
  EXPECT_EQ(headerText(3), "2026-12-20");
  EXPECT_EQ(headerText(5), "2026-12-23");
  const auto& m = *form->reserveModel();
  EXPECT_EQ(m.date(), "2026-12-20");
  EXPECT_EQ(m.yuyueDate(), "2026-12-20");

  size_t quotes = countOf("/order/price");
  // One plus tap raises the quantity to 4 and sends one quote, whose signature covers username,
  // token, a fixed "nc", sid, pnum and pnum2 in that order.
  ASSERT_TRUE(tapCounter({1, 0}));
  EXPECT_EQ(countOf("/order/price"), quotes + 1) << "one quote per change";
  EXPECT_EQ(lastForm(),
            (std::map<std::string, std::string>{{"username", "lin"},
                                                {"token", "tk"},
                                                {"sid", "8"},
                                                {"pnum", "4"},
                                                {"pnum2", "0"},
                                                {"signature", signatureOf({"lin", "tk", "nc", "8", "4", "0"})}}));
  // The quote is answered at 120 and the total shows it; the return date moves to the booking day
  // plus 4, while the booking date stays.
  answerQuotes("120");
  EXPECT_EQ(total(), "￥120");
  EXPECT_EQ(m.goDate(), "2026-12-20");
  EXPECT_EQ(m.backDate(), "2026-12-24");
  EXPECT_EQ(m.date(), "2026-12-20") << "the booking date stays";
  EXPECT_EQ(headerText(5), "2026-12-24");
}

// Central European rules: UTC+2 from the last Sunday of March to the last Sunday of October (01:00 UTC), else +1.
class DaylightSavingZone : public TimeZone {
 public:
  // Returns the offset in seconds: 7200 inside the summer window and 3600 outside it, with both
  // bounds at 01:00 UTC on the changeover Sundays.
  long offsetAt(std::chrono::sys_seconds instant) const override {
    using namespace std::chrono;
    auto summerStart = sys_days{year{2026} / March / 29} + hours{1};
    auto summerEnd = sys_days{year{2026} / October / 25} + hours{1};
    return instant >= summerStart && instant < summerEnd ? 7200 : 3600;
  }
  std::string name() const override { return "Europe/Test"; }
};

class ServiceFormInSummerTime : public ServiceFormTest {
 protected:
  // Installs the zone for every test of this fixture; TearDown passes nullptr so that the zone
  // does not stay set for later tests.
  void SetUp() override { Dates::setDeviceTimeZone(std::make_shared<DaylightSavingZone>()); }
  void TearDown() override { Dates::setDeviceTimeZone(nullptr); }
};

TEST_F(ServiceFormInSummerTime, ADaylightSavingChangeNeverMovesTheReturnDateADayEarly) {
  // The clocks go back on 2026-10-25: 3 × 86400 s from the start of the 24th end on the evening of the 26th.
  open();
  answerQuotes("30");
  countTo(3);
  ASSERT_TRUE(pickDay("2026-10-24"));
  EXPECT_EQ(form->reserveModel()->goDate(), "2026-10-24");
  // Quantity 3 must give the third calendar day after the booking day, and lowering it to 2 must
  // give the second, even across the 25-hour day of the change.
  EXPECT_EQ(form->reserveModel()->backDate(), "2026-10-27");
  ASSERT_TRUE(tapCounter({1, 0}, false));
  EXPECT_EQ(form->reserveModel()->backDate(), "2026-10-26");
}

TEST(ServiceFormAdvance, TheCalendarClosesAndOnlySomeProductsOpenTheQuantityAfterIt) {
  struct Case {
    std::string name;
    ServiceInfo info;
    bool advances;
  };
  const Case kCases[] = {
      {"rented wifi", serviceOf(kRented), false},
      {"sim-card wifi", serviceOf(kSimCard), false},
      {"visa", serviceOf("单次签证", "签证"), false},
      {"insurance", serviceOf("旅行险", "保险"), false},
      {"no type", serviceOf("其他", "null"), false},
      {"wifi of another sub-type", serviceOf("随身WIFI", "WIFI"), true},
      {"another service", serviceOf("接送卡", "配套服务"), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ServiceForm f;
    f.open(c.info);
    f.answerQuotes("30");
    ASSERT_TRUE(f.pickDay("2026-12-21", false));
    // 100 is what currSection reports right after the pick, before any advance.
    EXPECT_EQ(f.form->currSection(), 100) << "the calendar closes at once";
    f.app.advance(0.5);
    // After half a second, only the WiFi of another sub-type and the supporting service have moved
    // on to section 1, the quantity; the other rows stay at 100 and show endAnimationFade 1.
    EXPECT_EQ(f.form->currSection(), c.advances ? 1 : 100);
    EXPECT_EQ(f.form->endAnimationFade(), c.advances ? 0 : 1);

    // Once more, after another screen covered the form.
    f.nav->pushViewController(ViewController::create<ViewController>(), false);
    f.app.runUntilIdle();
    f.nav->popViewControllerAnimated(false);
    f.app.runUntilIdle();
    // The header action opens the calendar again as section 0 for the second pick.
    f.form->sectionHeaderAction(100);
    ASSERT_EQ(f.form->currSection(), 0);
    ASSERT_TRUE(f.pickDay("2026-12-22"));
    EXPECT_EQ(f.form->currSection(), c.advances ? 1 : 0) << "an ended advance never comes back";
    // Either way, the second day replaces the booking date.
    EXPECT_EQ(f.form->reserveModel()->date(), "2026-12-22");
  }
}

// GoDate and BackDate are derived from the booking date and the quantity, so tapping their headers
// must neither change the open section nor reopen the calendar, whose row count stays 0.
TEST_F(ServiceFormTest, TheDerivedDatesHeadersIgnoreTaps) {
  open();
  ASSERT_TRUE(pickDay("2026-12-20"));
  int open = form->currSection();
  for (const char* header : {"出行时间", "返回时间"}) {
    ASSERT_TRUE(inspector.tap(header)) << header;
    app.runUntilIdle();
    EXPECT_EQ(form->currSection(), open) << header;
    EXPECT_EQ(rows(0), 0) << header;
  }
}

// Rented checks date, quantity, outbound flight, return flight, name and mobile; SIM card checks
// date, quantity, address, name and mobile; other services check date, quantity, name and mobile.
// Text made only of spaces counts as missing.
TEST(ServiceFormChecks, EachVariantChecksInItsOrder) {
  struct Case {
    std::string name;
    std::string stype;
    bool date;
    std::string minPeople;  // "0": quantity left at 0
    std::string go, back, address, contact, mobile;
    std::string message;
  };
  const Case kCases[] = {
      {"rented, nothing", kRented, false, "1", "", "", "", "", "", "请输入预约日期"},
      {"rented, quantity 0", kRented, true, "0", "NH1", "NH2", "", "林", "138", "请输入数量"},
      {"rented, outbound flight of spaces", kRented, true, "1", "   ", "NH2", "", "林", "138", "请输入出行航班号"},
      {"rented, no return flight", kRented, true, "1", "NH1", "", "", "林", "138", "请输入返回航班号"},
      {"rented, no name", kRented, true, "1", "NH1", "NH2", "", "", "138", "请输入联系人姓名"},
      {"rented, no mobile", kRented, true, "1", "NH1", "NH2", "", "林", "", "请输入联系人手机号"},
      {"sim, no date", kSimCard, false, "1", "", "", "东京", "林", "138", "请输入预约日期"},
      {"sim, quantity 0", kSimCard, true, "0", "", "", "东京", "林", "138", "请输入数量"},
      {"sim, no address", kSimCard, true, "1", "", "", "", "林", "138", "请输入寄送地点"},
      {"sim, address of spaces", kSimCard, true, "1", "", "", "  ", "林", "138", "请输入寄送地点"},
      {"sim, name of spaces", kSimCard, true, "1", "", "", "东京", "  ", "138", "请输入联系人姓名"},
      {"other, quantity 0", "单次签证", true, "0", "", "", "", "林", "138", "请输入数量"},
      {"other, no name", "单次签证", true, "1", "", "", "", "", "138", "请输入联系人姓名"},
      {"other, mobile of spaces", "单次签证", true, "1", "", "", "", "林", "  ", "请输入联系人手机号"},
      // Two entries missing side by side: the earlier check speaks.
      {"rented, no date nor quantity", kRented, false, "0", "NH1", "NH2", "", "林", "138", "请输入预约日期"},
      {"rented, no quantity nor outbound flight", kRented, true, "0", "", "NH2", "", "林", "138", "请输入数量"},
      {"rented, no flights", kRented, true, "1", "", "", "", "林", "138", "请输入出行航班号"},
      {"rented, no return flight nor name", kRented, true, "1", "NH1", "", "", "", "138", "请输入返回航班号"},
      {"rented, no name nor mobile", kRented, true, "1", "NH1", "NH2", "", "", "", "请输入联系人姓名"},
      {"sim, no date nor quantity", kSimCard, false, "0", "", "", "东京", "林", "138", "请输入预约日期"},
      {"sim, no quantity nor address", kSimCard, true, "0", "", "", "", "林", "138", "请输入数量"},
      {"sim, no address nor name", kSimCard, true, "1", "", "", "", "", "138", "请输入寄送地点"},
      {"sim, no name nor mobile", kSimCard, true, "1", "", "", "东京", "", "", "请输入联系人姓名"},
      {"other, no date nor quantity", "单次签证", false, "0", "", "", "", "林", "138", "请输入预约日期"},
      {"other, no quantity nor name", "单次签证", true, "0", "", "", "", "", "138", "请输入数量"},
      {"other, no name nor mobile", "单次签证", true, "1", "", "", "", "", "", "请输入联系人姓名"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ServiceForm f;
    // Only the visa sub-type is opened with type "签证"; the others are WiFi.
    ServiceInfo info = serviceOf(c.stype, c.stype == "单次签证" ? "签证" : "WIFI");
    info.minPeople = c.minPeople;
    f.open(info);
    f.answerQuotes("30");
    // Leaving the date unpicked makes the date check the first one to fail.
    if (c.date) f.pickDay("2026-12-21");
    if (c.stype == kRented) {
      EXPECT_TRUE(f.typeFlights(c.go, c.back));
    }
    if (c.stype == kSimCard) {
      EXPECT_TRUE(f.typeAddress(c.address));
    }
    EXPECT_TRUE(f.typeContacts(c.contact, c.mobile));
    // A failed check sends no request: the count is unchanged and only the message of the first
    // failing check is toasted.
    size_t before = f.app.fake().requestCount();
    ASSERT_TRUE(f.reserve());
    EXPECT_EQ(f.app.fake().requestCount(), before);
    EXPECT_EQ(f.lastToast(), "toast:" + c.message);
  }
}

TEST(ServiceFormOrder, EachVariantSendsItsFieldsTrimmedAndSigned) {
  struct Case {
    std::string stype, type;
    std::map<std::string, std::string> extra;  // the variant's own fields
  };
  const Case kCases[] = {
      {kRented,
       "WIFI",
       {{"wifidate1", "2026-12-21"}, {"wififno1", "NH 1"}, {"wifidate2", "2026-12-23"}, {"wififno2", "NH 2"}}},
      {kSimCard, "WIFI", {{"address", "东京都新宿区1-1"}}},
      {"旅行险", "保险", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stype);
    ServiceForm f;
    f.open(serviceOf(c.stype, c.type));
    f.answerQuotes("30");
    // Quantity 2 is set before the date, so the rented variant's return date is two days after the
    // booking day.
    f.countTo(2);
    ASSERT_TRUE(f.pickDay("2026-12-21"));
    // Answers the pending quotes at 60, twice the unit price.
    f.answerQuotes("60");
    if (c.stype == kRented) {
      EXPECT_TRUE(f.typeFlights(" NH 1 ", "NH 2  "));
    }
    if (c.stype == kSimCard) {
      EXPECT_TRUE(f.typeAddress("  东京都新宿区1-1 "));
    }
    EXPECT_TRUE(f.typeContacts(" 林 ", " 13800000000 ", " lin_wx"));
    EXPECT_TRUE(f.typeCoupon(" SAVE10 "));
    ASSERT_TRUE(f.reserve());
    ASSERT_EQ(f.lastPath(), "/order/add");
    // Name, weixin, coupon, flights and address arrive trimmed at both ends with inner spaces
    // kept, while the mobile is sent exactly as typed; nums carries the quantity and pcode the
    // coupon.
    std::map<std::string, std::string> fields{
        {"id", "8"},   {"uname", "林"},    {"umobile", " 13800000000 "}, {"uweixin", "lin_wx"}, {"date", "2026-12-21"},
        {"nums", "2"}, {"pcode", "SAVE10"}};
    // The variant's own fields are added to the shared ones before signedOrder signs the whole
    // set.
    fields.insert(c.extra.begin(), c.extra.end());
    EXPECT_EQ(f.lastForm(), ServiceForm::signedOrder(fields));
  }
}

// A reply whose type is null or absent opens the pay screen with type "配套服务", a type given in the
// reply is passed on unchanged, and the order id comes from the reply's id.
TEST(ServiceFormOrder, AReplyWithoutATypeOpensThePayScreenAsASupportingService) {
  struct Case {
    std::string reply;
    std::string type;
  };
  const Case kCases[] = {
      {R"({"id":"8001","type":null})", "配套服务"},
      {R"({"id":"8001"})", "配套服务"},
      {R"({"id":"8001","type":"签证"})", "签证"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reply);
    ServiceForm f;
    f.open(serviceOf("单次签证", "签证"));
    f.answerQuotes("30");
    ASSERT_TRUE(f.pickDay("2026-12-21"));
    EXPECT_TRUE(f.typeContacts("林", "13800000000"));
    ASSERT_TRUE(f.reserve());
    auto pay = f.payScreenAfter<SLPayViewController>(c.reply);
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->orderId(), "8001");
    EXPECT_EQ(pay->type(), c.type);
  }
}

}  // namespace
}  // namespace selvaro
