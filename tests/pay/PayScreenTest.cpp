// The pay screen: its two requests, the payment data on screen, the price check, and both payment apps' results.

#include <gtest/gtest.h>

#include "app/api/Signature.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/models/SLBaseReseverModel.h"
#include "pay/PayFixture.h"
#include "pay/SLPayCountCell.h"
#include "pay/SLPayGroupController.h"
#include "pay/SLPayMethodCell.h"
#include "pay/TravelDetailsTopView.h"
#include "pay/wxpay/XMLHelper.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/ReplyNumbers.h"

namespace selvaro {
namespace {

using PayScreen = PayFixture;

// Opening the screen sends the payment-data request right away, before any reply. The form signs
// the user name, token, id and nonce in that order. Until the reply comes, only the bar title and
// the loading spinner are shown, and there is no table.
TEST_F(PayScreen, PaymentDataIsAskedForAtOnceAndNothingButTheBarShowsBeforeIt) {
  open("42", "包车畅游");
  auto sent = requestsTo("/order/payment");
  ASSERT_EQ(sent.size(), 1u);
  auto form = formOf(sent[0]);
  EXPECT_EQ(form,
            (std::map<std::string, std::string>{{"username", "traveller"},
                                                {"token", "tok-1"},
                                                {"id", "42"},
                                                {"signature", signatureOf({"traveller", "tok-1", "42", "nonce-1"})}}));
  EXPECT_TRUE(inspector.hasText(SLPayViewController::kTitle));
  EXPECT_FALSE(inspector.hasText(SLPayViewController::kPayNowTitle));
  EXPECT_EQ(pay->tableView(), nullptr);
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:加载订单数据"});

  // The reply removes the spinner and builds the table, and the pay button comes with it.
  answer("/order/payment", charterData());
  EXPECT_TRUE(app.huds().empty());
  EXPECT_TRUE(inspector.hasText(SLPayViewController::kPayNowTitle));

  // Covered and shown again (a login flow presented over it, say): no spinner that nothing would hide.
  auto cover = ViewController::create<ViewController>();
  // Presenting another controller over the screen and dismissing it makes the screen appear again.
  // Because the data is already loaded, appearing again must not start a second spinner, which
  // nothing would ever hide.
  pay->presentViewController(cover, false);
  app.runUntilIdle();
  pay->dismissViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_TRUE(app.huds().empty());
}

TEST_F(PayScreen, ReplyFillsHeaderAndContactRows) {
  openWith("包车畅游", charterData());
  auto header = std::dynamic_pointer_cast<TravelDetailsTopView>(pay->tableView()->tableHeaderView());
  ASSERT_NE(header, nullptr);
  // A charter order gets a fixed header height of 150. Its second label joins departure time,
  // departure place and the number of persons with line breaks.
  EXPECT_EQ(header->frame().height, 150);
  EXPECT_EQ(header->labTop1()->text(), "京都一日包车");
  EXPECT_EQ(header->labTop2()->text(), "出发时间: 2026-05-01\n出发地点: 京都站\n人数: 2人");
  EXPECT_TRUE(inspector.hasText("出行联系人信息"));
  EXPECT_TRUE(inspector.hasText("张三"));
  EXPECT_TRUE(inspector.hasText("13800000000"));
  EXPECT_TRUE(inspector.hasText("暂无联系人微信号"));
  auto name = rowAt<SLReserveTextFieldCell>(0, 1);
  ASSERT_NE(name, nullptr);
  // The contact rows are read-only on the pay screen, because the name field is disabled.
  EXPECT_FALSE(name->textField->enabled());

  // The decoded order still hears a booking form's typing, but the rows show what the order holds.
  NotificationCenter::defaultCenter().post(kNotificationTextCellChangeValue, {},
                                           Value{{"title", "姓名"}, {"value", "王五"}});
  EXPECT_EQ(pay->reserveModel()->name(), "王五");
  EXPECT_EQ(pay->reserveModel()->uname(), "张三");
  pay->tableView()->reloadData();
  EXPECT_TRUE(inspector.hasText("张三"));
  EXPECT_FALSE(inspector.hasText("王五"));
}

// Only the integer parts of price and discount are subtracted. For example, "199.5" minus "20"
// gives 199 − 20 = 179, shown as "￥179". A result below zero is shown as "￥0.01", while exactly
// zero stays "￥0". Arithmetic is exact past 64 bits: 9223372036854775807 − (−5) gives …812, and a
// thirty-digit price minus a thirty-digit discount gives 90.
TEST_F(PayScreen, TotalAndBadgeFromPriceAndDiscount) {
  struct Case {
    const char* name;
    Value price;
    Value prfprice;
    const char* total;
    // The badge shows only when the discount's integer part is not zero. A discount of "0.5"
    // therefore hides it.
    const char* badge;  // "" when hidden
  };
  const Case kCases[] = {
      {"integer parts subtracted", "199.5", "20", "￥179", "已优惠￥20"},
      {"no discount", "100", "0", "￥100", ""},
      {"discount missing", "100", nullptr, "￥100", ""},
      {"half a yuan off shows no badge", "100", "0.5", "￥100", ""},
      {"discount larger than price", "50", "80", "￥0.01", "已优惠￥80"},
      {"exactly zero", "80", "80", "￥0", "已优惠￥80"},
      {"numbers as JSON numbers", 300, 15, "￥285", "已优惠￥15"},
      {"past the largest machine integer", "9223372036854775807", "-5", "￥9223372036854775812", "已优惠￥-5"},
      {"below the smallest machine integer", "-9223372036854775808", "1", "￥0.01", "已优惠￥1"},
      {"longer than any machine integer", "123456789012345678901234567890", "123456789012345678901234567800", "￥90",
       "已优惠￥123456789012345678901234567800"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Value data = charterData();
    data["price"] = c.price;
    // A null discount in the table means the key is removed from the reply, not set to JSON null.
    if (c.prfprice.is_null())
      data.erase("prfprice");
    else
      data["prfprice"] = c.prfprice;
    openWith("包车畅游", data);
    auto total = rowAt<SLPayCountCell>(2, 0);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->priceLabel()->text(), c.total);
    // An empty expected badge means the cut button must be hidden.
    EXPECT_EQ(total->cutButton()->hidden(), *c.badge == '\0');
    if (*c.badge) {
      EXPECT_EQ(total->cutButton()->title(), c.badge);
    }
    // Popping back to the root means the next case opens a fresh pay screen instead of reusing
    // this one.
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// The server may write price and discount as JSON numbers of any size; the reply is given as text, so that the
// numbers stand in it as the server wrote them.
TEST_F(PayScreen, TotalAndBadgeFromJsonNumbersOfAnySize) {
  struct Case {
    std::string price;
    std::string prfprice;
    std::string total;
    std::string badge;  // "" when hidden
  };
  // Raw numbers are checked for exactness. "9007199254740993" minus 1 must give 9007199254740992,
  // a value a double cannot tell apart from its neighbour. "1.5e3" minus "2.5e1" gives 1500 − 25 =
  // 1475. A discount of "-1e16" adds to the price: 100 + 10^16 = 10000000000000100.
  // "18446744073709551617" minus 1 gives 18446744073709551616.
  std::vector<Case> cases = {
      {"1e+20", "0", "￥100000000000000000000", ""},
      {"100", "1e+20", "￥0.01", "已优惠￥100000000000000000000"},
      {"1e15", "1", "￥999999999999999", "已优惠￥1"},
      {"9007199254740993", "1e+0", "￥9007199254740992", "已优惠￥1"},
      {"100", "-1e16", "￥10000000000000100", "已优惠￥-10000000000000000"},
      {"1.5e3", "2.5e1", "￥1475", "已优惠￥25"},
      {"18446744073709551617", "1", "￥18446744073709551616", "已优惠￥1"},
      {"199.5", "0.5", "￥199", ""},
      {"100", "1e-5", "￥100", ""},
      {"100", "2.5e-1", "￥100", ""},
  };
  // The total and the badge show every digit the server sent, and no digit it did not.
  for (const auto& number : reply_numbers::all()) {
    // Every listed reply number appears twice. As a price, it must show as its own text form. As a
    // discount on a price of 100, the total is expected to be "￥0.01" and the badge must show the
    // number's text.
    cases.push_back({number.json, "0", "￥" + number.text, ""});
    cases.push_back({"100", number.json, "￥0.01", "已优惠￥" + number.text});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price + " - " + c.prfprice);
    open("42", "包车畅游");
    Value data = charterData();
    // The placeholders are written as JSON strings and then swapped, quotes included, for the raw
    // text. That way the reply carries the numbers exactly as typed, never re-encoded. The lengths
    // 9 and 12 are the quoted placeholders: 7 + 2 and 10 + 2.
    data["price"] = "@price@";
    data["prfprice"] = "@prfprice@";
    std::string body = Value{{"err_code", "0"}, {"err_msg", ""}, {"data", data}}.dump();
    body.replace(body.find("\"@price@\""), 9, c.price);
    body.replace(body.find("\"@prfprice@\""), 12, c.prfprice);
    // The reply answers the last payment-data request sent, the one from the open just above.
    app.fake().respond(requestsTo("/order/payment").back(), HttpResponse{200, "application/json", body, ""});
    app.runUntilIdle();
    auto total = rowAt<SLPayCountCell>(2, 0);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->priceLabel()->text(), c.total);
    EXPECT_EQ(total->cutButton()->hidden(), c.badge.empty());
    if (!c.badge.empty()) {
      EXPECT_EQ(total->cutButton()->title(), c.badge);
    }
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(PayScreen, ConfirmOneDisablesTheButton) {
  struct Case {
    Value confirm;
    const char* title;
    bool enabled;
  };
  // Only "1" disables the button and changes its title to the customer-service wording. "0" and a
  // missing key both leave the pay button enabled.
  const Case kCases[] = {{"1", "正在客服确认中", false}, {"0", "立即支付", true}, {nullptr, "立即支付", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.confirm.dump());
    Value data = charterData();
    data["confirm"] = c.confirm;
    openWith("包车畅游", data);
    const size_t before = requestsTo("/order/pay").size();
    EXPECT_EQ(pay->payButton()->currentTitle(), c.title);
    EXPECT_EQ(pay->payButton()->enabled(), c.enabled);
    inspector.tap(c.title);
    app.runUntilIdle();
    // A tap sends one price confirmation when the button is enabled, and none when it is disabled.
    EXPECT_EQ(requestsTo("/order/pay").size() - before, c.enabled ? 1u : 0u);
    while (app.fake().pendingCount() > 0) app.fake().fail("next case");
    app.runUntilIdle();
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
    app.advance(2);
  }
}

TEST_F(PayScreen, PriceConfirmationIsSignedAndChecked) {
  struct Case {
    const char* name;
    Value reply;
    bool pays;
  };
  // A reply pays only when it is a dictionary with a positive amount for fee and a non-empty
  // ordid. A fee carrying text after the number, such as an extra query parameter, is refused like
  // a missing fee.
  const Case kCases[] = {
      {"a real fee with an order number", confirmation(), true},
      {"a fee as a JSON number", Value{{"fee", 0.01}, {"ordid", "SL0501"}, {"title", "t"}}, true},
      {"fee 0", Value{{"fee", "0"}, {"ordid", "SL0501"}, {"title", "t"}}, false},
      {"fee missing", Value{{"ordid", "SL0501"}, {"title", "t"}}, false},
      {"negative fee", Value{{"fee", "-10"}, {"ordid", "SL0501"}, {"title", "t"}}, false},
      {"fee that is not an amount", Value{{"fee", "12&it_b_pay=1d"}, {"ordid", "SL0501"}}, false},
      {"order number empty", Value{{"fee", "179.5"}, {"ordid", ""}, {"title", "t"}}, false},
      {"fee 0 and no order number", Value{{"fee", 0}, {"title", "t"}}, false},
      {"not a dictionary", Value("oops"), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith("包车畅游", charterData());
    const size_t ordersBefore = alipay().log().count("payOrder");
    ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
    app.runUntilIdle();
    EXPECT_EQ(app.lastHud(), "spinner:正在确认价格");
    auto sent = requestsTo("/order/pay");
    ASSERT_FALSE(sent.empty());
    // The price confirmation signs the same four values as the payment-data request, but with the
    // nonce before the id.
    EXPECT_EQ(formOf(sent.back()), (std::map<std::string, std::string>{
                                       {"username", "traveller"},
                                       {"token", "tok-1"},
                                       {"id", "42"},
                                       {"signature", signatureOf({"traveller", "tok-1", "nonce-1", "42"})}}));
    answer("/order/pay", c.reply);
    // A refused confirmation shows the data-error toast. It does not reach Alipay and leaves
    // realOrder empty.
    EXPECT_EQ(hasToast("数据错误,请重新支付"), !c.pays);
    EXPECT_EQ(alipay().log().count("payOrder") - ordersBefore, c.pays ? 1u : 0u);
    EXPECT_EQ(pay->realOrder().empty(), !c.pays);
    app.advance(2);
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// A fee reaches the chosen provider only as a positive whole number of fen its total_fee holds: at most 2147483647
// fen for WeChat Pay, at most 100000000.00 yuan for Alipay. Any other fee stops at the price check, and nothing goes
// out. The fee stands in the reply as the server wrote it.
TEST_F(PayScreen, AFeeReachesTheProviderOnlyAsAnAmountItsFieldHolds) {
  struct Case {
    std::string fee;
    const char* alipay;  // total_fee in the Alipay order string; null: refused
    const char* wechat;  // total_fee in the prepay body; null: refused
  };
  // Alipay takes yuan with two decimals, up to 100000000.00. WeChat Pay takes whole fen up to
  // 2147483647. So 21474836.47 yuan is 2147483647 fen and passes both, but .48 yuan is 2147483648
  // fen and is refused by WeChat only. "1e2" becomes 100 yuan or 10000 fen, and "2.5e-1" becomes
  // 0.25 yuan or 25 fen. Fees like "0.001", "179.555" or "5." are refused by both.
  std::vector<Case> cases = {
      {"0.01", "0.01", "1"},
      {R"("179.50")", "179.50", "17950"},
      {"1e2", "100", "10000"},
      {"2.5e-1", "0.25", "25"},
      {"21474836.47", "21474836.47", "2147483647"},
      {"21474836.48", "21474836.48", nullptr},
      {R"("100000000.00")", "100000000.00", nullptr},
      {"100000000.01", nullptr, nullptr},
      {R"("0.001")", nullptr, nullptr},
      {"0.001", nullptr, nullptr},
      {R"("179.555")", nullptr, nullptr},
      {"-5", nullptr, nullptr},
      {R"("5.")", nullptr, nullptr},
      // Zeros past the second decimal are no fraction of a fen: Alipay gets the same amount in two decimals.
      {R"("0.010")", "0.01", "1"},
      {R"("12.500")", "12.50", "1250"},
      {"\"1.5" + std::string(93, '0') + "\"", "1.50", "150"},
  };
  // Every listed reply number is refused by both providers.
  for (const auto& number : reply_numbers::all()) cases.push_back({number.json, nullptr, nullptr});
  for (const auto& c : cases) {
    // Row 0 of the method section is Alipay and row 1 is WeChat Pay. Both are tried for each fee.
    for (const int row : {0, 1}) {
      SCOPED_TRACE(c.fee + (row == 0 ? " by Alipay" : " by WeChat Pay"));
      const char* expected = row == 0 ? c.alipay : c.wechat;
      openWith("包车畅游", charterData());
      ASSERT_TRUE(pay->tableView()->selectRow({1, row}));
      const size_t ordersBefore = alipay().log().count("payOrder");
      const size_t prepaysBefore = requestsTo("/pay/unifiedorder").size();
      ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
      app.runUntilIdle();
      std::string body = toJsonText(
          Value{{"err_code", "0"}, {"err_msg", ""}, {"data", {{"fee", "@fee@"}, {"ordid", "SL0501"}, {"title", "t"}}}});
      // The quoted placeholder is 7 characters, "@fee@" plus its two quotes. It is replaced by the
      // fee text, so a case with quotes stays a JSON string and one without becomes a JSON number.
      body.replace(body.find("\"@fee@\""), 7, c.fee);
      app.fake().respond(requestsTo("/order/pay").back(), HttpResponse{200, "application/json", body, ""});
      app.runUntilIdle();

      EXPECT_EQ(hasToast("数据错误,请重新支付"), expected == nullptr);
      const size_t orders = alipay().log().count("payOrder") - ordersBefore;
      const auto prepays = requestsTo("/pay/unifiedorder");
      EXPECT_EQ(orders, row == 0 && expected ? 1u : 0u);
      // A fee WeChat Pay accepts goes out as one unified-order request. Alipay gets no order in
      // that case.
      EXPECT_EQ(prepays.size() - prepaysBefore, row == 1 && expected ? 1u : 0u);
      if (expected && row == 0 && orders == 1) {
        const std::string order = alipay().log().last("payOrder")->args["orderString"];
        // In the order string the amount stands quoted and is followed by another parameter. This
        // check finds the whole total_fee value and not just a prefix of it.
        EXPECT_NE(order.find("&total_fee=\"" + std::string(expected) + "\"&"), std::string::npos) << order;
      } else if (expected && row == 1 && prepays.size() > prepaysBefore) {
        XMLHelper sent;
        // The prepay body is XML. Its total_fee holds the fee in fen.
        sent.startParse(app.fake().request(prepays.back()).body);
        EXPECT_EQ(sent.getDict().at("total_fee"), expected);
      }
      inspector.pressAlertButton("OK");  // after a prepay the fake transport gave no reply
      app.advance(2);
      nav->popToRootViewControllerAnimated(false);
      app.runUntilIdle();
    }
  }
}

TEST_F(PayScreen, PriceIsConfirmedForTheOrderThePaymentDataNames) {
  struct Case {
    const char* name;
    Value replyId;  // null: the reply carries no id
    const char* sent;
  };
  // The payment data's id replaces the id the screen was opened with, and a JSON number is turned
  // into its text. Without an id in the reply, the caller's id "42" is kept. The signature is then
  // computed over whichever id is used.
  const Case kCases[] = {
      {"the reply's id replaces the caller's", "9001", "9001"},
      {"as a JSON number", 9001, "9001"},
      {"a reply without an id keeps the caller's", nullptr, "42"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Value data = charterData();
    if (c.replyId.is_null())
      data.erase("id");
    else
      data["id"] = c.replyId;
    openWith("包车畅游", data, "42");
    EXPECT_EQ(pay->orderId(), c.sent);
    ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
    app.runUntilIdle();
    auto sent = requestsTo("/order/pay");
    ASSERT_FALSE(sent.empty());
    auto form = formOf(sent.back());
    EXPECT_EQ(form["id"], c.sent);
    EXPECT_EQ(form["signature"], signatureOf({"traveller", "tok-1", "nonce-1", c.sent}));
    // The confirmation is never answered. Failing it clears the way for the next case.
    fake_requests::failPending(app);
    app.runUntilIdle();
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(PayScreen, WithoutAnOrderIdNothingIsSent) {
  Value data = charterData();
  data["id"] = "";
  // With an empty id in both the reply and the caller's value, the tap stops before any request
  // and shows the missing-order toast.
  openWith("包车畅游", data, "");
  ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
  app.runUntilIdle();
  EXPECT_TRUE(requestsTo("/order/pay").empty());
  EXPECT_TRUE(hasToast("无订单编码"));
}

TEST_F(PayScreen, PaidWithAlipayGoesBackToTheTrips) {
  openWith("包车畅游", charterData());
  payNowAndConfirm(Value{{"fee", "179.5"}, {"ordid", "SL0501-P"}, {"title", "京都一日包车 & \"VIP\""}});
  // The shared third-party model records which provider the payment was handed to. Results from
  // the other provider are judged against this record.
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, SLThirdSDKModel::kAlipay);
  // The confirmation's values, not the payment data's, are what Alipay charges.
  const Value& order = alipay().lastOrder();
  // The confirmation's ordid, fee and title become out_trade_no, total_fee and subject. The title
  // keeps its ampersand and quotes as they were. The body is the order kind the screen was opened
  // with.
  EXPECT_EQ(getString(order, "out_trade_no"), "SL0501-P");
  EXPECT_EQ(getString(order, "total_fee"), "179.5");
  EXPECT_EQ(getString(order, "subject"), "京都一日包车 & \"VIP\"");
  EXPECT_EQ(getString(order, "body"), "包车畅游");

  // "9000" from the Alipay app is not enough. The success text waits until Alipay's server path
  // has answered.
  alipay().answerPayment("9000");
  app.runUntilIdle();
  EXPECT_FALSE(inspector.hasText("支付成功  即将跳转[我的行程]")) << "not before Alipay's server took the payment";
  reply(SimulatedAlipayClient::kPaidPath, Value::object());
  // One second after the server's reply, the success text and a single event labelled with the
  // payment method appear, while the screen is still on top. The move to the trips follows one
  // second later.
  app.advance(1.0);
  EXPECT_TRUE(inspector.hasText("支付成功  即将跳转[我的行程]"));
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].args["eventId"], "支付成功");
  EXPECT_EQ(events()[0].args["label"], "使用支付宝");
  EXPECT_EQ(nav->topViewController(), pay);
  app.advance(1.0);
  EXPECT_TRUE(onTrips());
}

TEST_F(PayScreen, CancelledAlipayAsksWhereToGo) {
  openWith("包车畅游", charterData());
  payNowAndConfirm(confirmation());
  // "6001" means the payment was cancelled. One second later there is a cancel text, one
  // two-button alert and a single cancel event.
  alipay().answerPayment("6001");
  app.runUntilIdle();
  app.advance(1.0);
  EXPECT_TRUE(inspector.hasText("您已取消支付"));
  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "取消支付");
  EXPECT_EQ(alerts[0]->message(), "您已取消支付,需要返回行程还是留在该页面?");
  // Button 0 keeps the screen and button 1 goes back to the trips.
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "留在该页");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "返回行程");
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].args["eventId"], "支付取消");

  // Staying keeps the screen, and the user may pay again; this time a cancel leads back to the trips.
  ASSERT_TRUE(inspector.pressAlertButton("留在该页"));
  app.advance(3);
  EXPECT_EQ(nav->topViewController(), pay);
  // After staying, a second pay-and-confirm hands out a new order. A second cancel brings up the
  // same alert again.
  payNowAndConfirm(confirmation());
  alipay().answerPayment("6001");
  app.runUntilIdle();
  ASSERT_TRUE(inspector.pressAlertButton("返回行程"));
  app.runUntilIdle();
  EXPECT_TRUE(onTrips());
}

TEST_F(PayScreen, OtherAlipayResultsChangeNothing) {
  openWith("包车畅游", charterData());
  payNowAndConfirm(confirmation());
  // A result code other than "9000" or "6001", here "4000", produces no alert, no event and no
  // navigation, even after three seconds.
  alipay().answerPayment("4000");
  app.runUntilIdle();
  app.advance(3);
  EXPECT_TRUE(inspector.alerts().empty());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(nav->topViewController(), pay);
}

TEST_F(PayScreen, UnsolicitedPaymentResultsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(PayFixture&)> arrive;
  };
  // Each case sets the provider by hand or posts the notifications directly, without a handover
  // from this screen. None of them may count as a payment. The last case has Alipay waiting and
  // checks that a WeChat Pay success does not end it.
  const Case kCases[] = {
      {"an Alipay return while nothing was handed over",
       [](PayFixture& f) {
         SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kAlipay;
         f.alipay().answerPayment("9000");
       }},
      {"a WeChat Pay answer while nothing was handed over",
       [](PayFixture& f) {
         SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeChatPay;
         f.wechat().answerPay(0);
       }},
      {"the WeChat Pay notifications posted by anyone",
       [](PayFixture&) {
         SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeChatPay;
         NotificationCenter::defaultCenter().post("Notification_WeiXinPay_Succeed");
         NotificationCenter::defaultCenter().post("Notification_WeiXinPay_Failed");
       }},
      {"a WeChat Pay success while an Alipay payment waits",
       [](PayFixture& f) {
         f.payNowAndConfirm(confirmation());
         NotificationCenter::defaultCenter().post("Notification_WeiXinPay_Succeed");
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith("包车畅游", charterData());
    c.arrive(*this);
    app.runUntilIdle();
    app.advance(3);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(inspector.alerts().empty());
    EXPECT_FALSE(inspector.hasText("支付成功  即将跳转[我的行程]"));
    EXPECT_EQ(nav->topViewController(), pay);
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
    // The fixture lets go of this screen, so it can be released before the next case opens
    // another.
    pay.reset();
    app.runUntilIdle();
  }
}

TEST_F(PayScreen, AnAlipayResultIsActedOnOnce) {
  openWith("包车畅游", charterData());
  payNowAndConfirm(confirmation());
  alipay().answerPayment("6001");
  app.runUntilIdle();
  // After the first answer has been handled, the payment is no longer awaited. The later "9000"
  // adds no event and causes no navigation.
  ASSERT_TRUE(inspector.pressAlertButton("留在该页"));
  // The same payment answered again: nobody waits any more.
  alipay().answerPayment("9000");
  app.runUntilIdle();
  app.advance(3);
  EXPECT_EQ(events().size(), 1u);
  EXPECT_EQ(nav->topViewController(), pay);
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().paymentAwaited());
}

TEST_F(PayScreen, ChoosingAMethodMovesTheMark) {
  openWith("包车畅游", charterData());
  auto marks = [this] {
    return std::vector<bool>{rowAt<SLPayMethodCell>(1, 0)->markedSelected(),
                             rowAt<SLPayMethodCell>(1, 1)->markedSelected()};
  };
  // Alipay is chosen at start. Choosing it again keeps the mark where it is.
  EXPECT_EQ(pay->payType(), "使用支付宝");
  EXPECT_EQ(marks(), (std::vector<bool>{true, false}));
  ASSERT_TRUE(pay->tableView()->selectRow({1, 0}));
  EXPECT_EQ(marks(), (std::vector<bool>{true, false}));
  ASSERT_TRUE(pay->tableView()->selectRow({1, 1}));
  EXPECT_EQ(pay->payType(), "使用微信支付");
  EXPECT_EQ(marks(), (std::vector<bool>{false, true}));
  // Section 0 holds the contact rows, and selecting one there leaves the method unchanged.
  ASSERT_TRUE(pay->tableView()->selectRow({0, 1}));  // a contact row: nothing
  EXPECT_EQ(pay->payType(), "使用微信支付");
}

TEST_F(PayScreen, WeChatPayWithoutItsMerchantSettingsReportsThatItIsNotAvailable) {
  // An empty merchant id makes WeChat Pay unavailable. The alert shows the handler's text, and
  // neither provider receives anything.
  Settings::shared().set("wechat_pay_mch_id", "");
  openWith("包车畅游", charterData());
  ASSERT_TRUE(pay->tableView()->selectRow({1, 1}));
  payNowAndConfirm(confirmation());
  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示信息");
  EXPECT_EQ(alerts[0]->message(), WeChatPrepayHandler::kUnavailableText);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
  EXPECT_EQ(wechat().log().count("sendPayRequest"), 0u);
  EXPECT_EQ(alipay().log().count("payOrder"), 0u);
}

// Stands for the prepay step the WeChat Pay work brings: it answers with a ready payment request.
class ReadyPrepay : public WeChatPrepayHandler {
 public:
  // The first argument is ignored. The order number and amount are echoed into prepayid and sign,
  // so the test can see what the screen passed in.
  std::optional<Value> sendPay(const std::string&, const std::string& orderNo, const std::string& amount) override {
    return Value{{"appid", "wx-app"},       {"partnerid", "1900000109"}, {"prepayid", "wx-prepay-" + orderNo},
                 {"noncestr", "ABC"},       {"timestamp", "1700000000"}, {"package", "Sign=WXPay"},
                 {"sign", "SIGN-" + amount}};
  }
  // An empty failure text, since this prepay never fails.
  std::string failureText() const override { return ""; }
};

TEST_F(PayScreen, WeChatPayResultsArriveAsNotifications) {
  // From here on, every WeChat prepay uses ReadyPrepay. The app registration uses the same appid
  // that ReadyPrepay returns.
  WeChatPrepayHandler::setFactory([] { return std::make_unique<ReadyPrepay>(); });
  OutsideServices::shared().wechat()->registerApp("wx-app");
  struct Case {
    int errCode;
    const char* event;
  };
  for (const Case& c : {Case{0, "支付成功"}, Case{-2, "支付取消"}}) {
    SCOPED_TRACE(c.errCode);
    openWith("包车畅游", charterData());
    ASSERT_TRUE(pay->tableView()->selectRow({1, 1}));
    payNowAndConfirm(confirmation());
    auto request = wechat().log().last("sendPayRequest");
    ASSERT_TRUE(request);
    // The confirmation's order number, SL0501, reaches the prepay step. The timestamp, text in the
    // prepay reply, reaches WeChat as the number 1700000000.
    EXPECT_EQ(request->args["prepayId"], "wx-prepay-SL0501");
    EXPECT_EQ(request->args["timeStamp"], 1700000000);
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, SLThirdSDKModel::kWeChatPay);
    wechat().answerPay(c.errCode);
    app.runUntilIdle();
    ASSERT_FALSE(events().empty());
    // WeChat Pay's errCode 0 logs a success event and −2 logs a cancel event, both labelled with
    // the WeChat Pay method.
    EXPECT_EQ(events().back().args["eventId"], c.event);
    EXPECT_EQ(events().back().args["label"], "使用微信支付");
    // Within 2.5 seconds, a success has moved to the trips. A cancel shows the same stay-or-leave
    // alert as with Alipay.
    app.advance(2.5);
    if (c.errCode == 0) {
      EXPECT_TRUE(onTrips());
    } else {
      ASSERT_TRUE(inspector.pressAlertButton("返回行程"));
      app.runUntilIdle();
      EXPECT_TRUE(onTrips());
    }
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// A payment Alipay's server refuses is not paid: the pay screen gets the Alipay app's failure, never "支付成功".
TEST_F(PayScreen, APaymentAlipayRefusesIsNotShownAsPaid) {
  openWith("包车畅游", charterData());
  payNowAndConfirm(confirmation());
  alipay().answerPayment("9000");
  app.runUntilIdle();
  const auto sent = requestsTo(SimulatedAlipayClient::kPaidPath);
  ASSERT_EQ(sent.size(), 1u);
  // A 409 from Alipay's paid path means the payment was refused. The Alipay app's "9000" alone
  // never leads to success.
  app.fake().respond(sent.back(), HttpResponse{409, "application/json", R"({"error":"paid already"})", ""});
  app.runUntilIdle();
  app.advance(3);
  EXPECT_FALSE(inspector.hasText("支付成功  即将跳转[我的行程]"));
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(nav->topViewController(), pay);
}

TEST_F(PayScreen, CombinedOrderShowsItsSubOrdersInsteadOfHeaderAndContacts) {
  // A combined order carries a list of sub-orders and no contact data.
  Value data = {{"id", "77"},
                {"ordid", "G77"},
                {"price", "500"},
                {"prfprice", "0"},
                {"type", "组合订单"},
                {"list",
                 {{{"type", "包车畅游"}, {"ordid", "A1"}, {"title", "包车"}, {"date", "d"}, {"address", "a"}},
                  {{"type", "接送机"}, {"ordid", "B2"}, {"title", "接机"}, {"airport", "成田机场"}}}}};
  openWith("组合订单", data, "77");
  // A combined order has no contact section. The methods move to section 0 and the total to
  // section 1, and the header becomes the group controller's view at height 360.
  EXPECT_EQ(pay->section(), 1);
  EXPECT_EQ(pay->reserveModel(), nullptr);
  ASSERT_NE(pay->payGroupVC(), nullptr);
  EXPECT_EQ(pay->tableView()->tableHeaderView(), pay->payGroupVC()->view());
  EXPECT_EQ(pay->tableView()->tableHeaderView()->frame().height, 360);
  EXPECT_EQ(pay->tableView()->numberOfSections(), 2);
  EXPECT_NE(rowAt<SLPayMethodCell>(0, 1), nullptr);
  auto total = rowAt<SLPayCountCell>(1, 0);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->priceLabel()->text(), "￥500");
  EXPECT_FALSE(inspector.hasText("出行联系人信息"));
}

TEST_F(PayScreen, HeaderPerOrderKind) {
  // A package has no model: placeholders in the contact rows, the reply's time and persons in the header.
  openWith("自由行套餐", {{"id", "5"},
                          {"price", "900"},
                          {"type", "自由行套餐"},
                          {"title", "大阪三日"},
                          {"time", "2026-10-01"},
                          {"person", "2人"},
                          {"uname", "李四"}});
  auto header = std::dynamic_pointer_cast<TravelDetailsTopView>(pay->tableView()->tableHeaderView());
  ASSERT_NE(header, nullptr);
  // A package header gives its booking time and persons, with no departure place. Even though the
  // reply names uname, the contact rows show placeholders.
  EXPECT_EQ(header->labTop2()->text(), "预约时间: 2026-10-01\n人数: 2人");
  for (const char* placeholder : {"暂无联系人姓名", "暂无联系人手机号码", "暂无联系人微信号"})
    EXPECT_TRUE(inspector.hasText(placeholder)) << placeholder;
  nav->popToRootViewControllerAnimated(false);
  app.runUntilIdle();

  // A transfer's header grows with its title.
  std::string longTitle;
  for (int i = 0; i < 30; ++i) longTitle += "接";
  openWith("接送机", {{"id", "6"},
                      {"price", "300"},
                      {"type", "接送机"},
                      {"title", longTitle},
                      {"otype", "送机"},
                      {"airport", "羽田机场"},
                      {"hotel_name", "银座酒店"}});
  header = std::dynamic_pointer_cast<TravelDetailsTopView>(pay->tableView()->tableHeaderView());
  ASSERT_NE(header, nullptr);
  // A transfer's header is the title's wrapped height at screen width plus 110. A thirty-character
  // title pushes it past the charter height of 150.
  EXPECT_EQ(header->frame().height, TravelDetailsTopView::titleHeight(longTitle, Window::screenBounds().width) + 110);
  EXPECT_GT(header->frame().height, 150);
}

TEST_F(PayScreen, OnlyTheLatestConfirmationOnTheScreenGoesOnToPayment) {
  openWith("包车畅游", charterData());
  ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
  // Two quick taps send two confirmations. When both answers arrive, only one Alipay order goes
  // out.
  ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
  app.runUntilIdle();
  auto sent = requestsTo("/order/pay");
  ASSERT_EQ(sent.size(), 2u);
  const Value envelope{{"err_code", "0"}, {"err_msg", ""}, {"data", confirmation()}};
  for (size_t index : sent) app.fake().respond(index, HttpResponse{200, "application/json", envelope.dump(), ""});
  app.runUntilIdle();
  EXPECT_EQ(alipay().log().count("payOrder"), 1u);

  // A screen that has gone drops a confirmation still on its way.
  ASSERT_TRUE(inspector.tap(SLPayViewController::kPayNowTitle));
  app.runUntilIdle();
  // Once the screen has been popped, the confirmation that is still on its way is answered. It
  // must not start a second order.
  nav->popToRootViewControllerAnimated(false);
  app.runUntilIdle();
  answer("/order/pay", confirmation());
  EXPECT_EQ(alipay().log().count("payOrder"), 1u);
}

}  // namespace
}  // namespace selvaro
