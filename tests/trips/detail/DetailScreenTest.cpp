// The order detail screen: its request, the screen a reply builds, the pinned strip, the tabs and the chat.

#include <gtest/gtest.h>

#include "app/api/Signature.h"
#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReserveServiceModel.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "sdk/im/ImConversationViewController.h"
#include "trips/chat/SLChatViewController.h"
#include "trips/detail/DetailFixture.h"

namespace selvaro {
namespace {

using DetailScreen = DetailFixture;

// Drives SLTravelDetailsViewController through DetailFixture. open sends the /order/detail
// request, answer or openWith supplies the reply, and the tests then read the screen's fields and
// subviews. A reply sets the type and status strings, picks a reserve model by type, and builds
// the table, the chat view and the pinned strip, stacked in that order under the bar. A later
// reply replaces the table and the chat but keeps the strip. The table's scroll offset moves the
// strip and decides how the chat tab opens. Timed steps such as the chat reveal are reached by
// advancing the clock.
template <class T>
int countSubviews(const View& parent) {
  // The bool from the cast comparison adds 0 or 1, so children of any class derived from T count
  // too.
  int n = 0;
  for (const auto& child : parent.subviews()) n += std::dynamic_pointer_cast<T>(child) != nullptr;
  return n;
}

TEST_F(DetailScreen, AsksForTheOrderAndShowsOnlyTheBarUntilTheReply) {
  open({});
  // Exactly one request goes out on opening, before any reply.
  auto sent = requestsTo("/order/detail");
  ASSERT_EQ(sent.size(), 1u);
  // The form carries the session's user and token, the order id, and a signature over user, token,
  // id and nonce in that order.
  EXPECT_EQ(formOf(sent[0]),
            (std::map<std::string, std::string>{{"username", "traveller"},
                                                {"token", "tok-1"},
                                                {"id", "42"},
                                                {"signature", signatureOf({"traveller", "tok-1", "42", "nonce-1"})}}));
  // Until the reply only the bar exists, with its title and customer-service entry; there is no
  // table or strip yet.
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:加载中..."});
  EXPECT_TRUE(inspector.hasText(SLTravelDetailsViewController::kTitle));
  EXPECT_TRUE(inspector.hasText(SLTravelDetailsViewController::kCustomerService));
  EXPECT_EQ(detail->tableDetails(), nullptr);
  EXPECT_EQ(detail->topListItemView(), nullptr);

  // The back text pops the screen, reply or not.
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kBack));
  app.runUntilIdle();
  // Only the screen underneath remains on the stack.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(DetailScreen, ReplyBuildsHeaderStripRowsAndModel) {
  // The opening parameters give one type and status and the reply another; the checks show the
  // reply's values win.
  openWith(charter(), {.type = "接送机", .status = "待付款"});
  EXPECT_EQ(detail->strType, "包车畅游");
  EXPECT_EQ(detail->strStatus, "已付款");
  EXPECT_NE(std::dynamic_pointer_cast<SLReserveBlockModel>(detail->reserveModel()), nullptr);
  auto table = detail->tableDetails();
  ASSERT_NE(table, nullptr);
  // 64 points down for the bar and 667 - 64 = 603 tall across the full 375 width.
  EXPECT_EQ(table->frame(), (Rect{0, 64, 375, 603}));
  EXPECT_EQ(detail->numberOfRowsInSection(*table, 0), 7);
  EXPECT_EQ(detail->statusLabel()->text(), "已付款");
  EXPECT_TRUE(inspector.hasText("京都一日包车"));
  // The header joins time, place and head count with newlines into one text.
  EXPECT_TRUE(inspector.hasText("出发时间: 2026-05-01\n出发地点: 京都站\n人数: 2人"));
  // Table, chat, strip, bar: the order in which they lie over each other.
  const auto& layers = detail->view()->subviews();
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(layers[0], table);
  EXPECT_EQ(layers[1], detail->chatView()->view());
  EXPECT_EQ(layers[2], detail->topListItemView());
  EXPECT_TRUE(detail->chatView()->view()->hidden());
  EXPECT_EQ(detail->chatView()->targetId(), "g7");
  EXPECT_EQ(detail->chatView()->conversationMessageCollectionView()->contentInset().top, 95);
  EXPECT_EQ(detail->chatView()->conversationMessageCollectionView()->contentOffset().y, detail->heights().high0 + 45);

  // Rows 2 and 6 are only searchable after showRow has scrolled them into view.
  showRow(2);
  EXPECT_TRUE(inspector.hasText("丰田埃尔法"));
  showRow(6);
  EXPECT_TRUE(inspector.hasText("SL0501"));
  EXPECT_TRUE(inspector.hasText("179.5"));
}

TEST_F(DetailScreen, BadRepliesLeaveTheBarAndSayWhy) {
  open({});
  // A reply that is an array rather than an object builds nothing and shows a toast; the screen
  // keeps only the bar.
  answer("/order/detail", Value::array());
  EXPECT_EQ(detail->tableDetails(), nullptr);
  EXPECT_TRUE(std::find(app.huds().begin(), app.huds().end(), "toast:订单数据错误,请返回重试") != app.huds().end());

  // Missing keys read as empty; no guide is an empty array.
  detail->getTravelInfo();
  // With no status key the label is empty, and an empty bidder array leaves the chat target empty.
  // A service given as a string still lets the table build.
  answer("/order/detail", Value{{"type", "包车畅游"}, {"bidder", Value::array()}, {"service", "oops"}});
  ASSERT_NE(detail->tableDetails(), nullptr);
  EXPECT_EQ(detail->chatView()->targetId(), "");
  EXPECT_EQ(detail->statusLabel()->text(), "");
}

TEST_F(DetailScreen, TypesWithoutModelOrRowsStillShowHeaderAndPrice) {
  openWith(with(with(charter(), "type", "自由行套餐"), "person", "成人2人"));
  // This type gets no reserve model, yet the strip still holds a TravelDetailsTopView filled with
  // the reply's time and person text.
  EXPECT_EQ(detail->reserveModel(), nullptr);
  ASSERT_FALSE(detail->topListItemView()->subviews().empty());
  auto top = std::dynamic_pointer_cast<TravelDetailsTopView>(detail->topListItemView()->subviews().front());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->strTime(), "2026-04-20 10:00");
  EXPECT_EQ(top->strNum(), "成人2人");
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();

  openWith(with(charter(), "type", "WIFI"));
  EXPECT_NE(std::dynamic_pointer_cast<SLReserveServiceModel>(detail->reserveModel()), nullptr);
  // WIFI takes SLReserveServiceModel and all five heights are zero; row 6 then shows neither link,
  // but still the order number and the price.
  EXPECT_EQ(detail->heights(), (DetailHeights{0, 0, 0, 0, 0}));
  showRow(6);
  EXPECT_FALSE(inspector.hasText("查看详情"));
  EXPECT_FALSE(inspector.hasText("服务标准"));
  EXPECT_TRUE(inspector.hasText("SL0501"));
  EXPECT_TRUE(inspector.hasText("179.5"));
}

TEST_F(DetailScreen, StatusFollowsEveryReplyWhileTableAndChatAreReplaced) {
  // A status code with a mapping is shown as its text; the second reply shows that an unmapped
  // code passes through unchanged.
  openWith(with(charter(), "status", "21"));
  EXPECT_EQ(detail->statusLabel()->text(), "服务确认中");
  auto strip = detail->topListItemView();
  auto firstChat = detail->chatView();

  detail->getTravelInfo();
  answer("/order/detail", with(charter(), "status", "2"));
  EXPECT_EQ(detail->statusLabel()->text(), "2");
  // The strip object survives the second reply, while the chat controller is replaced and its old
  // view detached, so the view again has one table, one chat and four layers in all.
  EXPECT_EQ(detail->topListItemView(), strip);
  EXPECT_NE(detail->chatView(), firstChat);
  EXPECT_EQ(countSubviews<TableView>(*detail->view()), 1);
  int chats = 0;
  for (const auto& child : detail->view()->subviews()) chats += child == detail->chatView()->view();
  EXPECT_EQ(chats, 1);
  EXPECT_EQ(firstChat->view()->superview(), nullptr);
  EXPECT_EQ(detail->view()->subviews().size(), 4u);
}

TEST_F(DetailScreen, StripStaysPinnedAndTheTableDoesNotBounceAtTheTop) {
  openWith(charter());
  auto table = detail->tableDetails();
  const double high0 = detail->heights().high0;
  // A negative offset is clamped to 0, so the table does not bounce at the top and the strip stays
  // at y 64.
  table->setContentOffset({0, -40});
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_EQ(detail->topListItemView()->frame().y, 64);
  // The strip moves up by the scroll amount: high0 / 2 gives 64 - high0 / 2. Past high0 it stops
  // at 64 - high0, never higher.
  table->setContentOffset({0, high0 / 2});
  EXPECT_EQ(detail->topListItemView()->frame().y, 64 - high0 / 2);
  table->setContentOffset({0, high0 + 200});
  EXPECT_EQ(detail->topListItemView()->frame().y, 64 - high0);
  // Scrolling by a person reports the same way.
  table->setContentOffset({0, 0});
  // A downward swipe from the top goes through the same clamp as a set offset.
  table->swipe({0, -100});
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_EQ(detail->topListItemView()->frame().y, 64);
}

TEST_F(DetailScreen, TabsOfferedByTypeAndAllowance) {
  struct Case {
    const char* type;
    int allowchat;
    bool chat;
  };
  // A chat tab exists only for a type that allows it and allowchat 1. The details tab then sits at
  // 375 - 100, and at 375 - 50 when it is alone.
  const Case cases[] = {{"包车畅游", 1, true}, {"包车畅游", 0, false}, {"美食娱乐", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.allowchat));
    openWith(with(with(charter(), "type", c.type), "allowchat", c.allowchat));
    EXPECT_EQ(detail->chatButton() != nullptr, c.chat);
    ASSERT_NE(detail->detailsButton(), nullptr);
    EXPECT_TRUE(detail->detailsButton()->selected());
    EXPECT_EQ(detail->detailsButton()->frame().x, 375 - (c.chat ? 100 : 50));
    // The triangle marks the selected tab, 15 points right of its x.
    EXPECT_EQ(detail->triangle()->frame().x, detail->detailsButton()->frame().x + 15);
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(DetailScreen, ChatTabWaitsForAGuide) {
  // bidding "0" means no guide yet. The loop shows that a second tap brings the same alert, and
  // that pressing its button leaves the details tab selected and the chat hidden.
  openWith(charter(), {.bidding = "0"});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
    auto alerts = inspector.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "此单暂未开启聊天功能!");
    EXPECT_EQ(alerts[0]->message(), "该单还未被导游接单, 有导游接单后 \n即可畅游聊天~");
    ASSERT_TRUE(inspector.pressAlertButton("等待导游接单"));
    app.advance(1);
    EXPECT_TRUE(detail->chatView()->view()->hidden());
    EXPECT_TRUE(detail->detailsButton()->selected());
  }
}

TEST_F(DetailScreen, ChatTabScrollsTheStripUpThenRevealsTheChat) {
  openWith(charter());
  auto table = detail->tableDetails();
  const double high0 = detail->heights().high0;
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  EXPECT_TRUE(detail->chatButton()->selected());
  EXPECT_FALSE(detail->detailsButton()->selected());
  EXPECT_EQ(detail->triangle()->frame().x, detail->chatButton()->frame().x + 15);
  // The first tap selects chat and scrolls the table by high0 so the strip is fully up. The chat
  // view itself only shows after kChatRevealDelay.
  EXPECT_EQ(table->contentOffset().y, high0);
  EXPECT_EQ(detail->topListItemView()->frame().y, 64 - high0);
  EXPECT_TRUE(detail->chatView()->view()->hidden());
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  EXPECT_FALSE(detail->chatView()->view()->hidden());
  // An order dated today: the traveller can write.
  EXPECT_EQ(detail->enabledChat(), 0);
  EXPECT_FALSE(detail->chatView()->chatSessionInputBarControl()->hidden());

  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kDetailsTab));
  EXPECT_TRUE(detail->chatView()->view()->hidden());
  EXPECT_TRUE(detail->detailsButton()->selected());

  // Scrolled far down already: the chat shows at once, without scrolling.
  table->setContentOffset({0, high0 + 40});
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  EXPECT_FALSE(detail->chatView()->view()->hidden());
  EXPECT_EQ(table->contentOffset().y, high0 + 40);
}

TEST_F(DetailScreen, ChatOfAnOldOrderIsReadOnly) {
  // Three days before the pinned clock.
  openWith(with(charter(), "date", "2026-04-28"));
  // Such an order gets enabledChat 1, and the chat then opens with its input bar hidden.
  EXPECT_EQ(detail->enabledChat(), 1);
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  app.advance(1);
  EXPECT_FALSE(detail->chatView()->view()->hidden());
  EXPECT_TRUE(detail->chatView()->chatSessionInputBarControl()->hidden());
  // The closed-chat alert covers the screen until it is answered.
  ASSERT_TRUE(inspector.tap("我会再来的~"));
  // A second opening after the alert keeps the input hidden as well.
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  EXPECT_TRUE(detail->chatView()->chatSessionInputBarControl()->hidden());
}

TEST_F(DetailScreen, EnterStateOpensTheChatOnlyWhereThereIsOne) {
  openWith(charter(), {.enterState = 1});
  EXPECT_TRUE(detail->detailsButton()->selected());
  // enterState 1 switches to the chat tab after kChatAutoOpenDelay, and the reveal delay then
  // follows as it does for a tap.
  app.advance(SLTravelDetailsViewController::kChatAutoOpenDelay);
  EXPECT_TRUE(detail->chatButton()->selected());
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  EXPECT_FALSE(detail->chatView()->view()->hidden());
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();

  // With allowchat 0 there is no chat tab, so enterState 1 changes nothing.
  openWith(with(charter(), "allowchat", 0), {.enterState = 1});
  app.advance(1);
  EXPECT_TRUE(detail->chatView()->view()->hidden());
  EXPECT_TRUE(detail->detailsButton()->selected());
}

TEST_F(DetailScreen, AReplyAfterLeavingIsDropped) {
  open({});
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  // The fixture's pointer still refers to the popped controller; the late answer must leave its
  // table unbuilt.
  answer("/order/detail", charter());
  EXPECT_EQ(detail->tableDetails(), nullptr);
}

}  // namespace
}  // namespace selvaro
