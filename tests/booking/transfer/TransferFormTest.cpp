// The airport transfer form: the advance through date, hour and persons, the counters within the total cap, a
// quote per count change, the pick-up / drop-off switch (confirmed or cancelled), the checks in their order, and
// the sixteen order fields with their signature.

#include <gmock/gmock.h>

#include "TransferFixture.h"
#include "pay/SLPayViewController.h"
#include "platform/ui/AlertView.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;

using Form = SLReserveSpliceViewController;

// Reads the titles of the hour rows; a row whose cell is not an SLTimeCell gives "?", so a wrong
// cell type fails the comparison instead of dereferencing null.
std::vector<std::string> hourRows(TransferForm& f) {
  std::vector<std::string> out;
  for (int r = 0; r < f.rows(Form::kTimeSection); ++r) {
    auto cell = std::dynamic_pointer_cast<SLTimeCell>(f.table()->cellForRowAtIndexPath({Form::kTimeSection, r}));
    out.push_back(cell ? cell->title() : "?");
  }
  return out;
}

// The date pick closes everything. After 0.5 s the hour section opens with first_date_open_hour,
// because 2026-12-20 is the first open day. An hour pick then opens the persons with adults at
// min_people and sends one quote. After that the advance is over.
TEST_F(TransferFormTest, DateThenHourThenPersonsOpenOneAfterTheOther) {
  open();
  EXPECT_TRUE(inspector.hasText("请选择时间")) << "the hour header's prompt";
  EXPECT_EQ(form->pickupModel()->type(), "接机") << "pick-up is the first kind";
  // For a pick-up the flight section has three rows: flight, hotel name and hotel address, the
  // rows typeFlight fills.
  EXPECT_EQ(rows(Form::kFlightSection), 3);

  ASSERT_TRUE(pickDay("2026-12-20", false));
  EXPECT_EQ(form->currSection(), Form::kNoSection);
  app.advance(0.5);
  EXPECT_EQ(form->currSection(), Form::kTimeSection);
  EXPECT_THAT(hourRows(*this), ElementsAre("14:00", "15:00")) << "the first open day has its own hours";

  ASSERT_TRUE(pickHour(1, false));
  EXPECT_EQ(form->pickupModel()->time(), "15:00");
  app.advance(0.5);
  EXPECT_EQ(form->currSection(), Form::kPersonSection);
  EXPECT_EQ(form->pickupModel()->adult(), "1") << "the adults start at the product's minimum";
  // Exactly one quote, the one sent when the persons open at the minimum.
  EXPECT_EQ(countOf("/order/price"), 1u);

  // The advance has ended: another date keeps the calendar open.
  form->sectionHeaderAction(100);
  app.runUntilIdle();
  ASSERT_TRUE(pickDay("2026-12-22"));
  EXPECT_EQ(form->currSection(), Form::kDateSection);
  // While the calendar is open the hour section is closed and has no rows.
  EXPECT_THAT(hourRows(*this), ElementsAre());
  form->sectionHeaderAction(101);
  // 2026-12-22 is not the first open day, so open_hour is used; the hours are shown without zero
  // padding.
  EXPECT_THAT(hourRows(*this), ElementsAre("9:00", "10:00", "11:00"));
}

// Only the total cap stops the counters. With 1 adult and 2 of 4 places taken, every plus stays
// on. With 1 + 3 = 4 the cap is reached and every plus, the adults' included, turns off. With
// bounds 2..2 the starting adults already fill it.
TEST(TransferFormCounters, TheTotalCapAloneLimitsChildrenAndInfants) {
  struct Case {
    std::string min, max;
    int children;           // plus taps on the child counter
    bool plusOnAfterwards;  // every counter's plus button
  };
  const Case kCases[] = {
      {"1", "4", 2, true},   // 1 + 2 of 4
      {"1", "4", 3, false},  // 1 + 3 of 4: the cap is reached
      {"2", "2", 0, false},  // fixed bounds: the adults fill it
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.min + ".." + c.max + " +" + std::to_string(c.children));
    TransferForm f;
    f.open(transferInfo(c.min, c.max));
    f.pickDateAndHour();
    for (int i = 0; i < c.children; ++i) {
      // Row 1 is the child counter: pickupModel()->child() follows these taps.
      ASSERT_TRUE(f.count(1));
      // Each quote is answered before the next tap, so that no request is still pending when the
      // counts are read.
      f.answerQuotes("300");
    }
    EXPECT_EQ(f.form->pickupModel()->child(), std::to_string(c.children));
    // Rows 0, 1 and 2 are the adult, child and infant counters.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(f.counterAt(row)->upBtn->enabled(), c.plusOnAfterwards) << row;
  }
}

// Bounds 2..2: the switch leaves adults at 0. One child plus one infant then reach the cap of 2,
// so every plus turns off while the infant's minus stays on. The adult minimum does not force the
// adults back.
TEST_F(TransferFormTest, FixedBoundsStillLetChildrenAndInfantsMoveWithinTheCap) {
  open(transferInfo("2", "2"));
  pickDateAndHour();
  // A confirmed switch sets every count to 0: the places are free again.
  ASSERT_TRUE(tapTab("送机"));
  ASSERT_TRUE(inspector.pressAlertButton("更改"));
  app.runUntilIdle();
  answerQuotes("0");
  ASSERT_TRUE(count(1));
  ASSERT_TRUE(count(2));
  // One answer value for the quotes that both taps sent.
  answerQuotes("600");
  EXPECT_EQ(form->pickupModel()->child(), "1");
  EXPECT_EQ(form->pickupModel()->baby(), "1");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(counterAt(row)->upBtn->enabled()) << row;
  EXPECT_TRUE(counterAt(2)->downBtn->enabled());
}

// Each tap sends one /order/price request. pnum is the total of all three counters (1 adult + 1
// child + 1 infant = 3), and the signature is signatureOf over username, token, the value given,
// sid, pnum and pnum2, in that order.
TEST_F(TransferFormTest, EachCountChangeAsksForOneSignedQuoteOfAllPersons) {
  open();
  pickDateAndHour();
  size_t before = countOf("/order/price");
  ASSERT_TRUE(count(1));
  ASSERT_TRUE(count(2));
  EXPECT_EQ(countOf("/order/price"), before + 2);
  EXPECT_EQ(lastForm(),
            (std::map<std::string, std::string>{{"username", "lin"},
                                                {"token", "tk"},
                                                {"sid", "3"},
                                                {"pnum", "3"},
                                                {"pnum2", "0"},
                                                {"signature", signatureOf({"lin", "tk", "nc", "3", "3", "0"})}}));
  answer("900");
  // The total shows the answered price with the currency sign.
  EXPECT_EQ(total(), "￥900");
  auto header = personsHeader();
  ASSERT_NE(header, nullptr);
  // The header's three counts read 1, 1 and 1, joined here as "111".
  EXPECT_EQ(header->realPerson1->text() + header->realPerson2->text() + header->realPerson3->text(), "111");
}

// SetUp takes adults from min_people 1 to 2 with count(0) and adds 1 infant with count(2), the
// "201" checked below. It also types the flight, hotel, contact and coupon, so that a test can see
// which entries a switch clears.
class TransferSwitch : public TransferFormTest {
 protected:
  // Everything entered, the persons section open with 2 adults and 1 infant.
  void SetUp() override {
    open();
    pickDateAndHour();
    ASSERT_TRUE(count(0));
    ASSERT_TRUE(count(2));
    answerQuotes("900");
    ASSERT_TRUE(typeFlight("NH 910", "新宿酒店 03-1234", "新宿区1-1"));
    ASSERT_TRUE(typeContacts("林", "13800000000", "lin_wx"));
    ASSERT_TRUE(typeCoupon("SAVE10"));
  }
  // The entries that a switch leaves alone whether it is confirmed or cancelled; the hour "9:00"
  // is the first open_hour, because 2026-12-21 is not the first open day.
  void expectKept() {
    const auto& m = *form->pickupModel();
    EXPECT_EQ(m.date(), "2026-12-21");
    EXPECT_EQ(m.time(), "9:00");
    EXPECT_EQ(m.name(), "林");
    EXPECT_EQ(m.telephone(), "13800000000");
    EXPECT_EQ(m.weixin(), "lin_wx");
    EXPECT_EQ(m.youhuiquan(), "SAVE10");
  }
};

// Tapping the tab of the current kind opens no alert and keeps the flight entry.
TEST_F(TransferSwitch, TheCurrentKindsTabAsksNothing) {
  ASSERT_TRUE(tapTab("接机"));
  EXPECT_TRUE(inspector.alerts().empty());
  EXPECT_EQ(form->pickupModel()->flightNumber(), "NH 910");
}

// Cancelling the switch alert changes nothing: the kind, flight, hotel, counts, the line under the
// pick-up tab and the request count stay as they were.
TEST_F(TransferSwitch, CancelKeepsTheKindAndEveryEntry) {
  ASSERT_TRUE(tapTab("送机"));
  ASSERT_EQ(inspector.alerts().size(), 1u);
  EXPECT_EQ(inspector.alerts()[0]->title(), Form::kSwitchTitle);
  EXPECT_EQ(inspector.alerts()[0]->message(), Form::kSwitchMessage);
  size_t before = app.fake().requestCount();
  ASSERT_TRUE(inspector.pressAlertButton("取消"));
  app.runUntilIdle();
  const auto& m = *form->pickupModel();
  EXPECT_EQ(m.type(), "接机");
  EXPECT_EQ(m.flightNumber(), "NH 910");
  EXPECT_EQ(m.hotelName(), "新宿酒店 03-1234");
  EXPECT_EQ(m.hotelDress(), "新宿区1-1");
  // Adults, children and infants, joined as text.
  EXPECT_EQ(m.adult() + m.child() + m.baby(), "201");
  expectKept();
  EXPECT_TRUE(personsHeader()->lineUnderPickUp());
  EXPECT_EQ(app.fake().requestCount(), before) << "no quote";
}

// Confirming makes the order a drop-off. It empties flight, hotel and address, sets every counter
// to 0 with its plus on, and sends a quote per counter. Reserve then stops at the persons check
// until a person is counted, and the order carries the new kind and flight.
TEST_F(TransferSwitch, ConfirmClearsFlightHotelAndCountsThenTheOrderIsADropOff) {
  ASSERT_TRUE(tapTab("送机"));
  size_t before = countOf("/order/price");
  ASSERT_TRUE(inspector.pressAlertButton("更改"));
  app.runUntilIdle();
  const auto& m = *form->pickupModel();
  EXPECT_EQ(m.type(), "送机");
  EXPECT_EQ(m.flightNumber() + m.hotelName() + m.hotelDress(), "");
  EXPECT_EQ(m.adult() + m.child() + m.baby(), "000");
  EXPECT_FALSE(personsHeader()->lineUnderPickUp());
  EXPECT_EQ(personsHeader()->realPerson1->text(), "0");
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(counterAt(row)->numberLabel->text(), "0") << row;
    EXPECT_TRUE(counterAt(row)->upBtn->enabled()) << row;
  }
  // At least one request per counter; the last of them carries pnum 0.
  EXPECT_GE(countOf("/order/price"), before + 3) << "a quote for each counter's zero";
  EXPECT_EQ(lastForm()["pnum"], "0");
  answerQuotes("0");
  expectKept();
  EXPECT_FALSE(inspector.hasText("NH 910")) << "the flight row is cleared on screen";

  // reserve() only taps; with no persons it shows the persons toast instead of sending the order.
  ASSERT_TRUE(reserve());
  EXPECT_EQ(lastToast(), "toast:人数不可为0");
  // From 0, one plus on the adult counter gives a single adult.
  ASSERT_TRUE(count(0));
  answerQuotes("300");
  ASSERT_TRUE(typeFlight("NH 911", "新宿酒店", "新宿区2-2"));
  ASSERT_TRUE(reserve());
  ASSERT_EQ(lastPath(), "/order/add");
  EXPECT_EQ(lastForm()["type"], "送机");
  EXPECT_EQ(lastForm()["fno"], "NH 911");
}

// Bounds 2..6: the persons are closed before a confirmed switch. The switch zeroes the adults and
// sets isFirst, so the next opening of the persons puts the adults back at min_people and sends
// one quote for them.
TEST_F(TransferFormTest, AfterASwitchWithThePersonsClosedTheirNextOpeningTakesTheBoundsAgain) {
  open(transferInfo("2", "6"));
  pickDateAndHour();
  ASSERT_TRUE(count(1));
  answerQuotes("900");
  // A header action takes 100 plus the section index; this one closes the open persons section.
  form->sectionHeaderAction(100 + Form::kPersonSection);  // closes the persons
  app.runUntilIdle();
  ASSERT_EQ(form->currSection(), Form::kNoSection);
  ASSERT_TRUE(tapTab("送机"));
  ASSERT_TRUE(inspector.pressAlertButton("更改"));
  app.runUntilIdle();
  answerQuotes("0");
  EXPECT_EQ(form->pickupModel()->adult(), "0");
  // isFirst is what makes the next opening apply min_people again.
  EXPECT_TRUE(form->isFirst());

  size_t before = countOf("/order/price");
  form->sectionHeaderAction(100 + Form::kPersonSection);
  app.runUntilIdle();
  EXPECT_EQ(counterAt(0)->numberLabel->text(), "2");
  EXPECT_EQ(form->pickupModel()->adult(), "2");
  EXPECT_EQ(countOf("/order/price"), before + 1);
  EXPECT_EQ(lastForm()["pnum"], "2");
}

// Each case leaves out some entries and taps reserve. The checks run in this order: date, hour,
// persons, flight, hotel name, hotel address, contact name, mobile. Only the first failing one
// shows its toast, an entry of only spaces or tabs counts as empty, and no request is sent.
TEST(TransferFormChecks, TheFirstFailingCheckSpeaksAndNothingIsSent) {
  struct Case {
    std::string name;
    bool date, hour;
    // With min_people "0" the adults start at zero, which fails the persons check.
    std::string minPeople;  // "0": nobody counted
    std::string flight, hotel, address, contact, mobile;
    std::string message;
  };
  const Case kCases[] = {
      {"nothing entered", false, false, "1", "", "", "", "", "", "请输入用车日期"},
      {"date only", true, false, "1", "NH", "H", "A", "林", "138", "请输入用车时间"},
      {"no persons", true, true, "0", "NH", "H", "A", "林", "138", "人数不可为0"},
      {"no flight", true, true, "1", "", "H", "A", "林", "138", "请输入航班号"},
      {"flight of spaces", true, true, "1", "  ", "H", "A", "林", "138", "请输入航班号"},
      {"no hotel", true, true, "1", "NH", "", "A", "林", "138", "请输入酒店名称"},
      {"no hotel address", true, true, "1", "NH", "H", "", "林", "138", "请输入酒店地址"},
      {"hotel address of spaces", true, true, "1", "NH", "H", " \t ", "林", "138", "请输入酒店地址"},
      {"no name", true, true, "1", "NH", "H", "A", "", "138", "请输入联系人姓名"},
      {"name of spaces", true, true, "1", "NH", "H", "A", "   ", "138", "请输入联系人姓名"},
      {"no mobile", true, true, "1", "NH", "H", "A", "林", "", "请输入联系人手机号"},
      {"mobile of spaces", true, true, "1", "NH", "H", "A", "林", "  ", "请输入联系人手机号"},
      // Two entries missing side by side: the earlier check speaks.
      {"no date nor hour", false, false, "1", "NH", "H", "A", "林", "138", "请输入用车日期"},
      {"no hour nor persons", true, false, "0", "NH", "H", "A", "林", "138", "请输入用车时间"},
      {"no persons nor flight", true, true, "0", "", "H", "A", "林", "138", "人数不可为0"},
      {"no flight nor hotel", true, true, "1", "", "", "A", "林", "138", "请输入航班号"},
      {"no hotel nor its address", true, true, "1", "NH", "", "", "林", "138", "请输入酒店名称"},
      {"no hotel address nor name", true, true, "1", "NH", "H", "", "", "138", "请输入酒店地址"},
      {"no name nor mobile", true, true, "1", "NH", "H", "A", "", "", "请输入联系人姓名"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TransferForm f;
    f.open(transferInfo(c.minPeople, "4"));
    if (c.date) f.pickDay("2026-12-21");
    if (c.hour) {
      // The hour pick opens the persons, which sends a quote; it is answered so that no request is
      // still pending when the count is taken.
      f.pickHour(0);
      f.answerQuotes("300");
    }
    f.typeFlight(c.flight, c.hotel, c.address);
    f.typeContacts(c.contact, c.mobile);
    size_t before = f.app.fake().requestCount();
    ASSERT_TRUE(f.reserve());
    // The request count taken just before reserve must not change.
    EXPECT_EQ(f.app.fake().requestCount(), before);
    EXPECT_EQ(f.lastToast(), "toast:" + c.message);
  }
}

// The order form holds the trimmed entries, with inner spaces kept ("林 小姐"), plus the signature
// that signedOrder adds. The trimmed hotel address is also kept in the model. Answering the order
// opens the pay screen with the reply's id and type.
TEST_F(TransferFormTest, TheOrderCarriesSixteenTrimmedFieldsSignedWithTheNonceThenThePayScreenOpens) {
  open();
  pickDateAndHour();
  ASSERT_TRUE(count(1));
  answerQuotes("600");
  ASSERT_TRUE(typeFlight(" NH 910 ", " 新宿酒店 ", "  新宿区1-1 "));
  ASSERT_TRUE(typeContacts(" 林 小姐 ", " 13800000000", " lin_wx "));
  ASSERT_TRUE(typeCoupon(" SAVE10 "));
  ASSERT_TRUE(reserve());
  ASSERT_EQ(lastPath(), "/order/add");
  // A spinner is shown while the order request runs.
  EXPECT_EQ(app.lastHud(), "spinner:正在下单");
  EXPECT_EQ(lastForm(), signedOrder({{"id", "3"},
                                     {"uname", "林 小姐"},
                                     {"umobile", " 13800000000"},
                                     {"uweixin", "lin_wx"},
                                     {"date", "2026-12-21"},
                                     {"adult", "1"},
                                     {"children", "1"},
                                     {"baby", "0"},
                                     {"type", "接机"},
                                     {"fno", "NH 910"},
                                     {"hname", "新宿酒店"},
                                     {"haddress", "新宿区1-1"},
                                     {"time", "9:00"},
                                     {"pcode", "SAVE10"}}));
  EXPECT_EQ(form->pickupModel()->hotelDress(), "新宿区1-1") << "kept trimmed";

  // payScreenAfter answers the order with this reply and returns the pay screen it opens.
  auto pay = payScreenAfter<SLPayViewController>(R"({"id":"7001","type":"接送机"})");
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->orderId(), "7001");
  EXPECT_EQ(pay->type(), "接送机");
}

}  // namespace
}  // namespace selvaro
