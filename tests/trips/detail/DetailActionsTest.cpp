// The actions on the order detail: the price block's buttons, cancel and confirm with their prompts, paying,
// customer service and the guide's number.

#include <gtest/gtest.h>

#include "app/api/Signature.h"
#include "app/session/SLThirdSDKModel.h"
#include "pay/SLPayViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "trips/detail/DetailFixture.h"
#include "trips/detail/DetailInfoPopup.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {
namespace {

using DetailActions = DetailFixture;

// A depth-first walk: each button's title comes before the titles found beneath it, and siblings
// follow subview order.
std::vector<std::string> buttonTitles(const View& view) {
  std::vector<std::string> out;
  for (const auto& child : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<Button>(child)) out.push_back(button->title());
    for (auto& t : buttonTitles(*child)) out.push_back(t);
  }
  return out;
}

TEST_F(DetailActions, PriceBlockButtonsByConfirmAndStatus) {
  using V = std::vector<std::string>;
  struct Case {
    const char* confirm;
    const char* status;
    V buttons;
    const char* bar;
  };
  // Buttons appear only when confirm is "0", chosen by status: "0" gives pay and cancel, "3"
  // review, "待确认" confirm, and any other status none. A confirm of "1" or an empty one gives no
  // buttons and a clear bar.
  const Case cases[] = {
      {"0", "0", V{"立即支付", "取消行程"}, "white"},
      {"0", "3", V{"评价"}, "white"},
      {"0", "待确认", V{"确认"}, "white"},
      {"0", "1", V{}, "white"},
      {"1", "0", V{}, "clear"},
      {"", "0", V{}, "clear"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.confirm) + "/" + c.status);
    // Confirm travels through the inputs the trip list hands over, while status is overridden in
    // the reply.
    openWith(with(charter(), "status", c.status), {.confirm = c.confirm});
    auto row = showRow(6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(buttonTitles(*row), c.buttons);
    ASSERT_FALSE(row->contentView()->subviews().empty());
    // The bar is the content view's last subview: full width, 50 high, at y 120.
    auto bar = row->contentView()->subviews().back();
    EXPECT_EQ(bar->frame(), (Rect{0, 120, 375, 50}));
    EXPECT_EQ(bar->backgroundColor(), c.bar);
    // Popping lets the next case open a fresh detail on the same navigation stack.
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(DetailActions, CancelAskedFirstThenSentThenTheListRefreshesAndTheDetailCloses) {
  openWith(with(charter(), "status", "0"));
  // The flag is cleared first, so its being true later proves the cancel set it.
  SLThirdSDKModel::sharedInstance().isRefresh = false;
  showRow(6);
  ASSERT_TRUE(inspector.tap("取消行程"));
  auto alerts = inspector.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "确认取消订单?");
  // Declining sends no request.
  ASSERT_TRUE(inspector.pressAlertButton("否"));
  app.runUntilIdle();
  EXPECT_TRUE(requestsTo("/order/cannel").empty());

  ASSERT_TRUE(inspector.tap("取消行程"));
  ASSERT_TRUE(inspector.pressAlertButton("是"));
  app.runUntilIdle();
  auto sent = requestsTo("/order/cannel");
  ASSERT_EQ(sent.size(), 1u);
  // The form carries the username, the token and the order id, plus a signature over the username,
  // token, nonce and id in that order.
  EXPECT_EQ(formOf(sent[0]),
            (std::map<std::string, std::string>{{"username", "traveller"},
                                                {"token", "tok-1"},
                                                {"id", "42"},
                                                {"signature", signatureOf({"traveller", "tok-1", "nonce-1", "42"})}}));
  // A spinner stays up while the cancel request is pending.
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:取消中..."});
  answer("/order/cannel", Value::object());
  EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
  // After a successful cancel the detail is popped, leaving only the start screen.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(DetailActions, ConfirmSendsThenReloadsTheOrder) {
  openWith(with(charter(), "status", "待确认"));
  showRow(6);
  ASSERT_TRUE(inspector.tap("确认"));
  ASSERT_FALSE(inspector.alerts().empty());
  EXPECT_EQ(inspector.alerts().back()->message(), "确认订单?");
  ASSERT_TRUE(inspector.pressAlertButton("是"));
  app.runUntilIdle();
  auto sent = requestsTo("/order/confirm");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(formOf(sent[0])["signature"], signatureOf({"traveller", "tok-1", "nonce-1", "42"}));
  // The confirm request shows its own spinner text.
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:付款中..."});
  answer("/order/confirm", Value::object());
  // A successful confirm asks for the order again, which makes this the second detail request.
  ASSERT_EQ(requestsTo("/order/detail").size(), 2u);
  // Reloaded with status "3", the detail shows that status's text and the review button.
  answer("/order/detail", with(charter(), "status", "3"));
  EXPECT_EQ(detail->statusLabel()->text(), "待评价");
  EXPECT_EQ(nav->viewControllers().back(), detail);
  showRow(6);
  EXPECT_TRUE(inspector.hasText("评价"));
}

TEST_F(DetailActions, ACancelAnsweredAfterLeavingDoesNotPopAnotherScreen) {
  openWith(with(charter(), "status", "0"));
  showRow(6);
  ASSERT_TRUE(inspector.tap("取消行程"));
  ASSERT_TRUE(inspector.pressAlertButton("是"));
  app.runUntilIdle();
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  answer("/order/cannel", Value::object());
  // A reply arriving after the detail has left must not pop the start screen.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(DetailActions, PayNowOpensThePayScreenForTheOrder) {
  openWith(with(charter(), "status", "0"));
  showRow(6);
  ASSERT_TRUE(inspector.tap("立即支付"));
  app.runUntilIdle();
  auto pay = std::dynamic_pointer_cast<SLPayViewController>(nav->viewControllers().back());
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->orderId(), "42");
  EXPECT_EQ(pay->type(), "包车畅游");
  // The pay screen makes exactly one payment request.
  EXPECT_EQ(requestsTo("/order/payment").size(), 1u);
}

TEST_F(DetailActions, ReviewOpensTheReviewScreenForTheOrder) {
  openWith(with(charter(), "status", "3"), {.title = "京都一日包车"});
  showRow(6);
  ASSERT_TRUE(inspector.tap("评价"));
  app.runUntilIdle();
  auto review = std::dynamic_pointer_cast<SLPingjiaVC>(nav->viewControllers().back());
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->strOrderId, "42");
  EXPECT_EQ(review->strType, "包车畅游");
  EXPECT_EQ(review->strTitle, "京都一日包车");
  // Back on the detail: nothing is asked for again.
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  // Coming back from the review screen does not request the order again.
  EXPECT_EQ(requestsTo("/order/detail").size(), 1u);
}

TEST_F(DetailActions, CustomerServiceOffersBothWaysOfDialling) {
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
  auto sheets = inspector.actionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  // The sheet's titles are built from the reply's service number.
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "境内拨打 13800000000");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "境外拨打 +86 13800000000");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(sheets[0]->cancelButtonIndex()), "取消");

  ASSERT_TRUE(sheets[0]->pressButton(0));
  app.runUntilIdle();
  EXPECT_EQ(UrlOpener::shared().lastOpened(), "tel:13800000000");
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
  ASSERT_FALSE(inspector.actionSheets().empty());
  ASSERT_TRUE(inspector.actionSheets().back()->pressButton(1));
  app.runUntilIdle();
  // The international address puts "+86" before the digits, with the spaces removed.
  EXPECT_EQ(UrlOpener::shared().lastOpened(), "tel:+8613800000000");
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
  ASSERT_FALSE(inspector.actionSheets().empty());
  ASSERT_TRUE(inspector.actionSheets().back()->pressButtonWithTitle("取消"));
  app.runUntilIdle();
  // Cancel opens nothing, so only the two earlier presses produced URLs.
  EXPECT_EQ(UrlOpener::shared().openedUrls().size(), 2u);
  // Each dial added one call view.
  EXPECT_EQ(detail->callViews().size(), 2u);
}

TEST_F(DetailActions, CustomerServiceWithoutAUsableNumberOffersNothing) {
  // Absent, null, a number rather than a text, a text without digits.
  const std::optional<Value> numbers[] = {std::nullopt, Value(nullptr), Value(13800000000LL), Value("请咨询前台")};
  for (const auto& number : numbers) {
    SCOPED_TRACE(number ? number->dump() : "absent");
    Value data = charter();
    // The absent case removes the key instead of setting it.
    if (number)
      data["service_mobile"] = *number;
    else
      data.erase("service_mobile");
    openWith(data);
    ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
    EXPECT_TRUE(inspector.actionSheets().empty());
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
  // None of the four numbers opened any URL.
  EXPECT_TRUE(UrlOpener::shared().openedUrls().empty());
}

TEST_F(DetailActions, GuideNumberDialsAndSeeDetailsOpensThePopUp) {
  openWith(charter());
  showRow(5);
  ASSERT_TRUE(inspector.hasText("李导"));
  ASSERT_TRUE(inspector.hasText("li_guide"));
  // The number is tapped as displayed, spaces included, while the address dialled holds only
  // digits.
  ASSERT_TRUE(inspector.tap("139 0000 0000"));
  app.runUntilIdle();
  EXPECT_EQ(UrlOpener::shared().lastOpened(), "tel:13900000000");

  ASSERT_TRUE(inspector.tap("查看详情"));
  app.runUntilIdle();
  // The count is still one, so the details tap opened the pop-up and did not dial.
  EXPECT_EQ(UrlOpener::shared().openedUrls().size(), 1u);
  ASSERT_NE(detail->popup(), nullptr);
  EXPECT_NE(detail->popup()->blurView(), nullptr);
}

}  // namespace
}  // namespace selvaro
