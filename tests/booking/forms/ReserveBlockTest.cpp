// The chartered car and carpool form: the automatic advance, the counters' bounds, the quote on every count
// change, the checks in their order, the new order's fields and signature, and the pay screen after it.

#include <gmock/gmock.h>

#include "FormFixture.h"
#include "booking/cells/SLTravelPersonView.h"
#include "pay/SLPayViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads each row of section 1 as an hour cell's title, putting "?" where a row is no SLTimeCell so
// that a mismatch shows up in the list.
std::vector<std::string> hourRows(BlockForm& f) {
  std::vector<std::string> out;
  for (int r = 0; r < f.rows(1); ++r) {
    auto cell = std::dynamic_pointer_cast<SLTimeCell>(f.table()->cellForRowAtIndexPath({1, r}));
    out.push_back(cell ? cell->title() : "?");
  }
  return out;
}

// With wait false, the test drives the clock itself: the calendar closes at once and the hours
// open only after 0.5 seconds, so 0.49 shows none and 0.01 more opens them. 2026-12-20, the first
// open day, takes first_date_open_hour; 2026-12-22 takes open_hour.
TEST_F(BlockFormTest, ADatePickOpensTheHoursOfThatDayHalfASecondLater) {
  open();
  ASSERT_TRUE(pickDay("2026-12-20", false));
  EXPECT_EQ(form->currSection(), 100) << "the calendar closes at once";
  EXPECT_EQ(rows(0), 0);
  app.advance(0.49);
  EXPECT_EQ(rows(1), 0);
  app.advance(0.01);
  EXPECT_EQ(form->currSection(), 1);
  EXPECT_THAT(hourRows(*this), ElementsAre("14:00", "15:00")) << "the first open day has its own hours";
  EXPECT_TRUE(inspector.hasText("2026-12-20")) << "the date header shows the pick";

  // The calendar is reopened by its header before the second pick, which then waits the default
  // delay.
  form->sectionHeaderAction(100);
  ASSERT_TRUE(pickDay("2026-12-22"));
  EXPECT_THAT(hourRows(*this), ElementsAre("9:00", "10:00", "11:00"));
}

TEST_F(BlockFormTest, AnHourPickOpensThePersonsAndEndsTheAdvanceUntilTheFormIsShownAgain) {
  open();
  pickDay("2026-12-21");
  // Row 1 of the hours for 2026-12-21 is 10:00, taken from open_hour.
  ASSERT_TRUE(pickHour(1, false));
  EXPECT_EQ(form->currSection(), 100);
  app.advance(0.5);
  EXPECT_EQ(form->currSection(), 2);
  EXPECT_EQ(form->blockModel()->time(), "10:00");
  EXPECT_TRUE(inspector.hasText("10:00")) << "the hour header shows the pick";

  // Picking another date now keeps the calendar open: no more automatic advance.
  form->sectionHeaderAction(100);
  app.runUntilIdle();
  // The calendar was reopened first, so currSection 0 afterwards shows that the pick did not close
  // it.
  ASSERT_TRUE(pickDay("2026-12-22"));
  EXPECT_EQ(form->currSection(), 0);
  EXPECT_EQ(form->blockModel()->date(), "2026-12-22");
  EXPECT_EQ(form->blockModel()->time(), "10:00") << "the hour stays when the date changes";

  // After a visit to another screen the advance works again.
  nav->pushViewController(ViewController::create<ViewController>(), false);
  app.runUntilIdle();
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  ASSERT_TRUE(pickDay("2026-12-21"));
  EXPECT_EQ(form->currSection(), 1);
}

TEST_F(BlockFormTest, TheHourHeaderAsksForAnHourUntilOneIsChosen) {
  open();
  EXPECT_TRUE(inspector.hasText("请选择时间"));
}

TEST(BlockFormCounters, TheFirstOpeningTakesTheProductsBoundsAndQuotesTheMinimum) {
  struct Case {
    std::string min, max;
    std::string adult;  // in the model afterwards
    size_t quotes;      // sent on opening the persons section
    bool othersLocked;  // child and infant counters without buttons
  };
  // Worked cases: bounds 2..6 set two adults and send one quote with pnum 2; a minimum of 0 sets
  // no adults and sends no quote; 3..3 fills the maximum with adults, so the child and infant plus
  // buttons are disabled.
  const Case kCases[] = {
      {"2", "6", "2", 1, false},
      {"0", "6", "0", 0, false},
      {"3", "3", "3", 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.min + ".." + c.max);
    BlockForm f;
    f.open(bookingInfo(c.min, c.max));
    f.pickDay("2026-12-21");
    f.pickHour(0);
    EXPECT_EQ(f.countOf("/order/price"), c.quotes);
    EXPECT_EQ(f.form->blockModel()->adult(), c.adult);
    // isFirst reads false once the persons section has opened.
    EXPECT_FALSE(f.form->isFirst());
    auto adult = f.counter(0);
    ASSERT_NE(adult, nullptr);
    EXPECT_EQ(adult->numberLabel->text(), c.adult);
    EXPECT_FALSE(adult->downBtn->enabled()) << "the minimum cannot be undercut";
    if (c.quotes > 0) {
      EXPECT_EQ(f.lastForm()["pnum"], c.adult);
      EXPECT_EQ(f.lastForm()["pnum2"], "0");
    }
    for (int row : {1, 2}) {
      auto other = f.counter(row);
      ASSERT_NE(other, nullptr);
      EXPECT_EQ(other->upBtn->enabled(), !c.othersLocked) << row;
    }
  }
}

TEST_F(BlockFormTest, ThePlusButtonsStopAtTheProductsMaximumAndTheHeaderFollows) {
  // With a maximum of 4, two adults plus one child plus one infant reach it, so every plus button
  // turns off and the header shows 2, 1 and 1. Taking the infant away turns them back on and
  // leaves baby "0". Each count change has its quote answered before the next tap.
  open(bookingInfo("2", "4"));
  pickDay("2026-12-21");
  pickHour(0);
  answer("1600");
  ASSERT_TRUE(counter(1)->upButtonReal->tap());
  answer("2400");
  ASSERT_TRUE(counter(2)->upButtonReal->tap());
  answer("2400");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(counter(row)->upBtn->enabled()) << row;
  auto header = std::dynamic_pointer_cast<SLTravelPersonView>(form->viewForHeaderInSection(*table(), 2));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->realPerson1->text(), "2");
  EXPECT_EQ(header->realPerson2->text(), "1");
  EXPECT_EQ(header->realPerson3->text(), "1");

  ASSERT_TRUE(counter(2)->downButtonReal->tap());
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(counter(row)->upBtn->enabled()) << row;
  EXPECT_EQ(form->blockModel()->baby(), "0");
}

TEST_F(BlockFormTest, EachCountChangeAsksForOneSignedQuote) {
  open();
  pickDay("2026-12-21");
  pickHour(0);
  EXPECT_THAT(app.huds(), ElementsAre("spinner:计算价格"));
  answer("800");
  size_t before = countOf("/order/price");
  ASSERT_TRUE(counter(1)->upButtonReal->tap());
  EXPECT_EQ(countOf("/order/price"), before + 1);
  // One adult and one child give pnum 2 with pnum2 0. This signature takes username, token and the
  // nonce first, then sid and the counts, an order unlike the booking-information request's.
  EXPECT_EQ(lastForm(),
            (std::map<std::string, std::string>{{"username", "lin"},
                                                {"token", "tk"},
                                                {"sid", "7"},
                                                {"pnum", "2"},
                                                {"pnum2", "0"},
                                                {"signature", signatureOf({"lin", "tk", "nc", "7", "2", "0"})}}));
  answer("1500");
  // Quotes print in shortest form, so 1500 shows without a decimal.
  EXPECT_EQ(total(), "￥1500");
}

TEST_F(BlockFormTest, AnEarlierQuoteArrivingLateDoesNotReplaceTheLatest) {
  open();
  pickDateAndHour();
  ASSERT_TRUE(counter(0)->upButtonReal->tap());  // 2 persons
  // requestCount minus one is the index of the request just sent, so each quote can be answered on
  // its own.
  size_t two = app.fake().requestCount() - 1;
  ASSERT_TRUE(counter(0)->upButtonReal->tap());  // 3 persons
  size_t three = app.fake().requestCount() - 1;
  // The newer request is answered first and the older one after, and the total must keep the newer
  // 2400.
  answerAt(three, "2400");
  answerAt(two, "1600");
  EXPECT_EQ(total(), "￥2400");
}

TEST_F(BlockFormTest, TheLatestQuoteIsDroppedWhileTheFormIsCovered) {
  open();
  pickDateAndHour();
  ASSERT_TRUE(counter(0)->upButtonReal->tap());
  nav->pushViewController(ViewController::create<ViewController>(), false);
  app.runUntilIdle();
  answer("1600");
  // The total stays at the earlier quote's ￥800, printed in shortest form, because the reply came
  // while another screen covered the form.
  EXPECT_EQ(total(), "￥800");
}

TEST(BlockFormChecks, TheFirstFailingCheckSpeaksAndNothingIsSent) {
  struct Case {
    std::string name;
    bool date, hour;
    std::string minPeople;  // "0": nobody counted
    std::string address, contact, mobile;
    std::string message;
  };
  // Checks run in the order date, hour, persons, address, name, mobile, and blank texts of ASCII
  // spaces or a full-width space fail like empty ones. A minimum of "0" leaves nobody counted.
  const Case kCases[] = {
      {"nothing entered", false, false, "1", "", "", "", "请输入用车日期"},
      {"date only", true, false, "1", "新宿", "林", "138", "请输入用车时间"},
      {"no persons", true, true, "0", "新宿", "林", "138", "人数不可为0"},
      {"no address", true, true, "1", "", "林", "138", "请输入接送地址"},
      {"address of spaces", true, true, "1", "   ", "林", "138", "请输入接送地址"},
      {"address of full-width spaces", true, true, "1", " \u3000 ", "林", "138", "请输入接送地址"},
      {"no name", true, true, "1", "新宿", "", "138", "请输入联系人姓名"},
      {"name of spaces", true, true, "1", "新宿", "  ", "138", "请输入联系人姓名"},
      {"no mobile", true, true, "1", "新宿", "林", "", "请输入联系人手机号"},
      {"mobile of spaces", true, true, "1", "新宿", "林", "  ", "请输入联系人手机号"},
      // Two entries missing side by side: the earlier check speaks.
      {"no date nor hour", false, false, "1", "新宿", "林", "138", "请输入用车日期"},
      {"no hour nor persons", true, false, "0", "新宿", "林", "138", "请输入用车时间"},
      {"no persons nor address", true, true, "0", "", "林", "138", "人数不可为0"},
      {"no address nor name", true, true, "1", "", "", "138", "请输入接送地址"},
      {"no name nor mobile", true, true, "1", "新宿", "", "", "请输入联系人姓名"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BlockForm f;
    f.open(bookingInfo(c.minPeople, "4"));
    if (c.date) f.pickDay("2026-12-21");
    if (c.hour) {
      f.pickHour(0);
      // With a minimum of 0, opening the persons section sends no quote, so there is nothing to
      // answer.
      if (c.minPeople != "0") f.answer("800");
    }
    f.typeContacts(c.address, c.contact, c.mobile);
    size_t before = f.app.fake().requestCount();
    ASSERT_TRUE(f.inspector.tap("立即预定"));
    f.app.runUntilIdle();
    // A failing check must send no request at all and leave its toast as the last HUD.
    EXPECT_EQ(f.app.fake().requestCount(), before);
    EXPECT_EQ(f.app.lastHud(), "toast:" + c.message);
  }
}

struct OrderCase {
  std::string name;
  std::string theme;  // how the product page names the product
  std::string weixin, coupon;
  std::string replyType;
};

TEST(BlockFormOrder, TheNewOrderCarriesThirteenFieldsSignedWithTheNonce) {
  const OrderCase kCases[] = {
      {"chartered car", "包车畅游", " lin_wx ", "", "包车畅游"},
      {"carpool", "结伴拼车", "", " SAVE10 ", "结伴拼车"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BlockForm f;
    // The product page's type reply picks the form; the type in the order reply later reaches the
    // pay screen.
    f.openFromProductPage(c.theme);
    ASSERT_NE(f.form, nullptr);
    f.pickDay("2026-12-21");
    f.pickHour(1);
    f.answer("800");
    ASSERT_TRUE(f.counter(1)->upButtonReal->tap());
    f.answer("1200");
    // The contacts are typed with surrounding spaces: name and address arrive trimmed with inner
    // spaces kept, the mobile keeps its leading space, and the weixin and coupon texts are trimmed
    // too.
    f.typeContacts("  新宿站 ", " 林 小姐 ", " 13800000000");
    if (!c.weixin.empty()) {
      EXPECT_TRUE(f.typeInto("请输入联系人微信号", c.weixin));
    }
    if (!c.coupon.empty()) {
      EXPECT_TRUE(f.typeInto("请输入优惠劵", c.coupon));
    }

    ASSERT_TRUE(f.inspector.tap("立即预定"));
    EXPECT_EQ(f.lastPath(), "/order/add");
    EXPECT_EQ(f.app.lastHud(), "spinner:正在下单");
    std::string weixin = c.weixin.empty() ? "" : "lin_wx";
    std::string coupon = c.coupon.empty() ? "" : "SAVE10";
    // Hour row 1 is 10:00, and the single child tap gives children 1 beside the one adult.
    std::map<std::string, std::string> expected{{"username", "lin"},
                                                {"token", "tk"},
                                                {"id", "7"},
                                                {"uname", "林 小姐"},
                                                {"umobile", " 13800000000"},
                                                {"uweixin", weixin},
                                                {"date", "2026-12-21"},
                                                {"address", "新宿站"},
                                                {"adult", "1"},
                                                {"children", "1"},
                                                {"baby", "0"},
                                                {"time", "10:00"},
                                                {"pcode", coupon}};
    std::vector<std::string> array;
    // std::map yields its keys in ascending order, so the signature covers the thirteen values in
    // key order, beginning with address, with the nonce "nc" last.
    for (const auto& [k, v] : expected) array.push_back(v);
    array.push_back("nc");
    expected["signature"] = signatureOf(array);
    EXPECT_EQ(f.lastForm(), expected);
    EXPECT_EQ(f.form->blockModel()->name(), "林 小姐") << "kept trimmed";
    EXPECT_EQ(f.form->blockModel()->telephone(), " 13800000000") << "the mobile is sent as typed";

    // The pay screen follows the order reply after 0.3 seconds: at 0.29 the form is still on top,
    // and 0.01 more brings the pay screen with the reply's id and type and no field left editing.
    f.answer(R"({"id":"9001","type":")" + c.replyType + R"("})");
    EXPECT_EQ(f.nav->topViewController(), f.form);
    f.app.advance(0.29);
    EXPECT_EQ(f.nav->topViewController(), f.form);
    f.app.advance(0.01);
    auto pay = std::dynamic_pointer_cast<SLPayViewController>(f.nav->topViewController());
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->orderId(), "9001");
    EXPECT_EQ(pay->type(), c.replyType);
    EXPECT_EQ(TextField::firstResponder(), nullptr) << "the keyboard went";
  }
}

TEST_F(BlockFormTest, ASecondTapWhileTheOrderWaitsSendsNothing) {
  open();
  pickDateAndHour();
  typeContacts();
  ASSERT_TRUE(inspector.tap("立即预定"));
  ASSERT_TRUE(inspector.tap("立即预定"));
  EXPECT_EQ(countOf("/order/add"), 1u);

  answer(R"({"id":"9001","type":"包车畅游"})");
  ASSERT_TRUE(inspector.tap("立即预定")) << "between the reply and the pay screen";
  EXPECT_EQ(countOf("/order/add"), 1u);
  app.advance(0.3);
  EXPECT_NE(std::dynamic_pointer_cast<SLPayViewController>(nav->topViewController()), nullptr);
}

// pickDateAndHour picks 2026-12-21 and its first hour, 9:00, and typeContacts types its defaults;
// after the transport failure the model keeps them all and the form stays on top.
TEST_F(BlockFormTest, AFailedOrderKeepsEverythingTypedAndCanBeSentAgain) {
  open();
  pickDateAndHour();
  typeContacts();
  typeInto("请输入联系人微信号", "lin_wx");
  ASSERT_TRUE(inspector.tap("立即预定"));
  app.fake().fail("connection reset");
  app.runUntilIdle();
  EXPECT_EQ(app.lastHud(), "toast:请求错误,请检查您的网络!");
  EXPECT_EQ(nav->topViewController(), form);
  const auto& m = *form->blockModel();
  EXPECT_EQ(m.date(), "2026-12-21");
  EXPECT_EQ(m.time(), "9:00");
  EXPECT_EQ(m.adult(), "1");
  EXPECT_EQ(m.address(), "新宿站");
  EXPECT_EQ(m.name(), "林");
  EXPECT_EQ(m.telephone(), "13800000000");
  EXPECT_EQ(m.weixin(), "lin_wx");
  EXPECT_TRUE(inspector.hasText("13800000000")) << "the rows still show it";

  // Each retry goes out as a new /order/add request; an error reply maps to its toast and opens no
  // pay screen, and the form still accepts a third try.
  ASSERT_TRUE(inspector.tap("立即预定"));
  EXPECT_EQ(countOf("/order/add"), 2u);
  answerError("参数不完整");
  EXPECT_EQ(app.lastHud(), "toast:请输入完整信息");
  EXPECT_EQ(nav->topViewController(), form) << "no pay screen after an error reply";
  ASSERT_TRUE(inspector.tap("立即预定"));
  EXPECT_EQ(countOf("/order/add"), 3u);
}

}  // namespace
}  // namespace selvaro
