// What every booking form inherits: loading the booking information, the frame and total bar, the accordion's
// header taps, the login outcome, the failure toasts, the keyboard and the late reply.

#include <gmock/gmock.h>

#include "FormFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/ReplyNumbers.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Passing an empty text leaves the booking-information request unanswered, so the spinner, the
// request path and its signed fields can be checked before any reply; the signature covers id,
// username and token followed by the nonce "nc".
TEST_F(BlockFormTest, LoadsTheBookingInformationThenShowsTitleTableAndUnitPrice) {
  open("");
  EXPECT_THAT(app.huds(), ElementsAre("spinner:加载预定信息"));
  EXPECT_EQ(lastPath(), "/service/order");
  EXPECT_EQ(
      lastForm(),
      (std::map<std::string, std::string>{
          {"username", "lin"}, {"token", "tk"}, {"id", "7"}, {"signature", signatureOf({"7", "lin", "tk", "nc"})}}));
  EXPECT_TRUE(inspector.hasText("订单填写"));
  EXPECT_FALSE(inspector.hasText("立即预定")) << "no total bar before the booking information";
  // Until the information arrives, the table view is not in any view hierarchy.
  EXPECT_EQ(form->tableView()->superview(), nullptr);

  answer(bookingInfo());
  EXPECT_THAT(app.huds(), IsEmpty());
  EXPECT_EQ(form->titleLabel()->text(), "东京包车一日游");
  EXPECT_EQ(total(), "￥800.0");
  EXPECT_TRUE(inspector.hasText("立即预定"));
  EXPECT_TRUE(inspector.hasText("用车日期"));
  // Section 0 holds the calendar, and one row there means it starts expanded.
  EXPECT_EQ(rows(0), 1) << "the calendar is open at first";
}

TEST_F(BlockFormTest, AFailedLoadShowsTheNetworkMessageAndNoForm) {
  open("");
  // A transport-level failure, not an error reply, is what yields the network toast here.
  app.fake().fail("connection refused");
  app.runUntilIdle();
  EXPECT_THAT(app.huds(), ElementsAre("toast:请求错误,请检查您的网络!"));
  EXPECT_FALSE(inspector.hasText("立即预定"));
  EXPECT_EQ(form->tableView()->superview(), nullptr);
}

TEST_F(BlockFormTest, ABookingInformationReplyAfterTheFormWasLeftChangesNothing) {
  open("");
  // The form is left before the reply, so the late answer must not build the order model or the
  // price label, and both stay null.
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  answer(bookingInfo());
  EXPECT_EQ(form->reserveOrderModel(), nullptr);
  EXPECT_EQ(form->priceLabel(), nullptr);
}

TEST_F(BlockFormTest, HeaderTapsOpenOneSectionAtATime) {
  open();
  struct Step {
    int tag;
    int open;  // the open section afterwards, 100 for none
  };
  // Header tags are 100 plus the section index. Traced from the open calendar: tag 100 closes it
  // (100), tapping it again reopens section 0, 101 moves to section 1, 102 to section 2, 102 again
  // closes it, and 101 opens section 1.
  const Step kSteps[] = {{100, 100}, {100, 0}, {101, 1}, {102, 2}, {102, 100}, {101, 1}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.tag);
    form->sectionHeaderAction(s.tag);
    app.runUntilIdle();
    EXPECT_EQ(form->currSection(), s.open);
    // Only the open one of the three foldable sections has rows, while section 4 keeps its four
    // contact rows throughout.
    for (int section = 0; section < 3; ++section) EXPECT_EQ(rows(section) > 0, section == s.open) << section;
    EXPECT_EQ(rows(4), 4) << "contacts are never folded";
  }
}

// Each case uses a fresh form, so the HUD list after the reply holds only that reply's toasts;
// answerError sends err_code "1" with the message and null data.
TEST(BookingFailureToasts, TheServersErrorTextMapsToAToast) {
  struct Case {
    std::string message;
    std::vector<std::string> huds;  // after the reply
  };
  const Case kCases[] = {
      {"参数丢失", {"toast:请输入完整信息"}},
      {"参数不完整", {"toast:请输入完整信息"}},
      {"非法的请求", {"toast:请选择可选区间的日期"}},
      {"日期非法的请求!", {"toast:请选择可选区间的日期"}},
      {"库存不足", {"toast:库存不足"}},  // the service layer's own toast only
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    BlockForm f;
    f.open("");
    f.answerError(c.message);
    EXPECT_EQ(f.app.huds(), c.huds);
  }
}

TEST_F(BlockFormTest, AFormCoveredByAnotherScreenStillMapsFailuresAndFollowsTheKeyboard) {
  open();
  auto cover = ViewController::create<ViewController>();
  nav->pushViewController(cover, false);
  app.runUntilIdle();
  // The failure notification is posted while a plain screen covers the form, and its toast still
  // appears.
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kNotificationFailed, std::string("参数丢失"));
  EXPECT_THAT(app.huds(), ElementsAre("toast:请输入完整信息"));

  // Even covered, the form's view moves up by exactly Keyboard::kHeight on the keyboard frame
  // change and back to 0 when it goes.
  Keyboard::postFrameChange(true);
  EXPECT_EQ(form->view()->frame().y, -Keyboard::kHeight);
  Keyboard::postFrameChange(false);
  EXPECT_EQ(form->view()->frame().y, 0);
}

TEST_F(BlockFormTest, TypingMovesTheFormAboveTheKeyboardWhereItsControlsStayReachable) {
  open();
  ASSERT_TRUE(typeInto("请输入联系人姓名", "林"));
  EXPECT_EQ(form->view()->frame().y, -Keyboard::kHeight);
  EXPECT_NE(app.window()->keyboardView(), nullptr);
  // The total bar sits on the keyboard: the field being typed in, the next one and the booking button are reached.
  EXPECT_NE(inspector.findField("请输入联系人姓名"), nullptr);
  EXPECT_TRUE(typeInto("请输入联系人手机号码", "13800000000"));
  ASSERT_NE(app.window()->keyboardView(), nullptr);
  EXPECT_NE(inspector.reachable("立即预定"), nullptr);
  // No date has been picked, so the booking tap stops at the first check and its toast is the only
  // HUD.
  EXPECT_TRUE(reserve());
  EXPECT_THAT(app.huds(), ElementsAre("toast:请输入用车日期"));

  // Scrolling the form ends the typing: the keyboard goes and the form is back in its place.
  ASSERT_TRUE(inspector.type("请输入联系人手机号码", "0"));
  auto table = form->tableView();
  // Typing one more character makes the field the first responder again; moving the content offset
  // 10 points up must then end editing, remove the keyboard view and put the form back at y 0.
  table->setContentOffset({0, table->contentOffset().y - 10}, false);
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  EXPECT_EQ(app.window()->keyboardView(), nullptr);
  EXPECT_EQ(form->view()->frame().y, 0);
}

TEST_F(BlockFormTest, ASuccessfulLoginLoadsTheBookingInformationAgain) {
  open("");
  app.fake().respondJson(R"({"err_code":"102","err_msg":"请重新登录"})");
  app.runUntilIdle();
  EXPECT_EQ(form->priceLabel(), nullptr);
  // An err_code "102" reply leaves the form without a price label; the login-success notification
  // alone must then send exactly one new /service/order request, counted before any idle run.
  size_t before = app.fake().requestCount();
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kLoginSucceed);
  ASSERT_EQ(app.fake().requestCount(), before + 1);
  EXPECT_EQ(lastPath(), "/service/order");
  answer(bookingInfo());
  EXPECT_EQ(total(), "￥800.0");
  EXPECT_EQ(form->tableView()->superview(), form->view().get());
}

TEST_F(BlockFormTest, ACancelledLoginLeavesTheFormOnlyWhenItIsTheTopScreen) {
  open();
  auto pay = ViewController::create<ViewController>();
  nav->pushViewController(pay, false);
  app.runUntilIdle();
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kLoginCancel);
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), pay) << "a covered form ignores it";
  // Three controllers are stacked: the screen beneath, the form and the covering one; the cancel
  // notification leaves all of them in place while the form is not on top.
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_THAT(app.huds(), IsEmpty());

  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kLoginCancel);
  app.runUntilIdle();
  EXPECT_THAT(app.huds(), ElementsAre("toast:您已取消登录"));
  // Once the form is on top, the same notification shows the toast and pops back to the single
  // screen beneath.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(BlockFormTest, ClosingTheLoginFlowOfAnExpiredSessionLeavesTheForm) {
  open("");
  app.fake().respondJson(R"({"err_code":"102","err_msg":"请重新登录"})");
  app.runUntilIdle();
  // The login flow is presented from the screen beneath, and closing it ends with the same cancel
  // toast and return as a posted cancellation.
  ASSERT_TRUE(inspector.hasText("青枞旅行")) << "the screen beneath presented the login flow";
  ASSERT_TRUE(inspector.tap("关闭"));
  app.runUntilIdle();
  EXPECT_EQ(app.lastHud(), "toast:您已取消登录");
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the product page";
}

TEST(BookingMalformedInformation, AFormOfBadBookingInformationStaysUsableAndRefusesToBook) {
  // The cases cover a null reply, an array, a bare string, fields of the wrong types, and arrays
  // mixing strings, numbers and null with a negative minimum.
  const std::string kInfos[] = {
      "null",
      "[]",
      R"("x")",
      R"({"title":7,"price":"abc","open_date":"2026-12-20","open_hour":null,"first_date_open_hour":{},)"
      R"("min_people":"x","max_people":[]})",
      R"({"open_date":["2026-12-20",5,null],"open_hour":[9,"10",null],"min_people":-3,"max_people":"2"})",
  };
  for (const auto& info : kInfos) {
    SCOPED_TRACE(info);
    BlockForm f;
    f.open(info);
    EXPECT_EQ(f.form->tableView()->superview(), f.form->view().get());
    f.pickDay("2026-12-20");
    f.form->sectionHeaderAction(101);
    f.form->sectionHeaderAction(102);
    f.app.runUntilIdle();
    // Whatever the information, a booking tap must produce some HUD and must not reach /order/add.
    ASSERT_TRUE(f.inspector.tap("立即预定"));
    EXPECT_FALSE(f.app.huds().empty());
    EXPECT_NE(f.lastPath(), "/order/add");
  }
}

TEST_F(BlockFormTest, AReserveInfoErrorShowsATipOnTheForm) {
  open();
  // One known server message shows a tip text of its own, while another message is shown as sent.
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kReserveInfoError, std::string("参数丢失"));
  EXPECT_TRUE(inspector.hasText("信息不完整"));
  NotificationCenter::defaultCenter().post(SLReserveBaseViewController::kReserveInfoError, std::string("已售罄"));
  EXPECT_TRUE(inspector.hasText("已售罄"));
}

// The unit price went through a float: 123456789 showed as ￥123456792.0, and 1e39 as ￥inf.
TEST(BookingUnitPriceDisplay, TheUnitPriceShowsTheDigitsTheServerSentToOneDecimal) {
  struct Case {
    std::string price;  // the booking information's "price", as JSON
    std::string shown;
  };
  // Worked cases: "99.95" rounds to one decimal and carries into the integer part, giving ￥100.0;
  // "-0.04" rounds to ￥0.0 without a minus sign; 1e39 is written out as a 1 followed by 39 zeros.
  // Quoted numbers are read like bare ones.
  const Case kCases[] = {
      {R"("800")", "￥800.0"},
      {"123456789", "￥123456789.0"},
      {"1e39", "￥1" + std::string(39, '0') + ".0"},
      {"1e308", "￥1" + std::string(308, '0') + ".0"},
      {R"("1e39")", "￥1" + std::string(39, '0') + ".0"},
      {"123456789012345678901234567890.25", "￥123456789012345678901234567890.3"},
      {"12.34", "￥12.3"},
      {"99.95", "￥100.0"},
      {"0.05", "￥0.1"},
      {"-2.5", "￥-2.5"},
      {"-0.04", "￥0.0"},
      // No number: its leading number, as the platform reads a text, or nothing.
      {R"("12abc")", "￥12.0"},
      {R"("abc")", "￥0.0"},
      {R"("true")", "￥0.0"},
      {"null", "￥0.0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.price);
    std::string info = bookingInfo();
    const std::string kPrice = R"("price":"800")";
    // The default information's price text is replaced verbatim, so c.price goes in as raw JSON,
    // quoted or not; the find relies on bookingInfo writing "price":"800".
    info.replace(info.find(kPrice), kPrice.size(), R"("price":)" + c.price);
    BlockForm f;
    f.open(info);
    EXPECT_EQ(f.total(), c.shown);
    EXPECT_TRUE(f.inspector.hasText(c.shown));
  }
}

TEST(BookingQuoteDisplay, AQuoteShowsInItsShortestFormAndANullOneLeavesTheTotal) {
  struct Case {
    std::string data;  // the /order/price reply's data; empty: no data member at all
    std::string total;
  };
  // Quotes print in shortest form, so 120.0 shows as ￥120, unlike the unit price's one decimal;
  // null, object, array or missing data leave the unit-price total ￥800.0 in place.
  std::vector<Case> cases = {
      {"120", "￥120"},    {"99.9", "￥99.9"}, {"120.0", "￥120"},        {R"("150")", "￥150"},
      {"null", "￥800.0"}, {"", "￥800.0"},    {R"({"p":1})", "￥800.0"}, {"[1]", "￥800.0"},
  };
  // Only the digits the server sent.
  for (const auto& number : reply_numbers::all()) cases.push_back({number.json, "￥" + number.text});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    BlockForm f;
    f.open();
    f.pickDay("2026-12-21");
    f.pickHour(0);
    ASSERT_EQ(f.lastPath(), "/order/price");
    // An empty data text sends a success reply with no data member at all, bypassing the answer
    // helper.
    if (c.data.empty()) {
      f.app.fake().respondJson(R"({"err_code":"0","err_msg":""})");
      f.app.runUntilIdle();
    } else {
      f.answer(c.data);
    }
    EXPECT_EQ(f.total(), c.total);
  }
}

}  // namespace
}  // namespace selvaro
