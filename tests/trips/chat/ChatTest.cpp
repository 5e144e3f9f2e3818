// The chat with the guide: what the order's guide sets up, the read-only and writable modes, and the chat at work
// inside the order detail.

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "sdk/OutsideServices.h"
#include "sdk/im/SimulatedImClient.h"
#include "support/AppHarness.h"
#include "trips/chat/SLChatViewController.h"
#include "trips/detail/DetailFixture.h"

namespace selvaro {
namespace {

// The bidder object as the server sends it. Its "id" equals the conversation target "g7", and its
// name is what the chat is expected to show as its title.
const Value kGuide = {{"id", "g7"}, {"name", "李导"}, {"mobile", "13900000000"}, {"wechat", "li_guide"}};

// Each test builds its own chat through show. The Inspector reads the alerts raised while the test
// runs.
class ChatTest : public ::testing::Test {
 protected:
  // The chat shown as the key window's root, so its alerts have somewhere to go.
  std::shared_ptr<SLChatViewController> show(const Value& bidder) {
    auto chat = ViewController::create<SLChatViewController>(ImConversationType::Private, "g7");
    chat->setBidder(bidder);
    app.window()->setRootViewController(chat);
    app.window()->makeKeyAndVisible();
    // Draining the run loop lets the view load and lay out before tests read frames or alerts.
    app.runUntilIdle();
    return chat;
  }
  std::vector<std::string> alertTitles() {
    std::vector<std::string> titles;
    // The titles of the alerts now on screen, in the inspector's order. The list is empty when
    // none are shown.
    for (const auto& alert : inspector.alerts()) titles.push_back(alert->title());
    return titles;
  }

  AppHarness app;
  Inspector inspector;
};

TEST_F(ChatTest, AGuideNamesTheChatAndLeavesOnlyTheCameraOnTheBoard) {
  struct Case {
    const char* name;
    Value bidder;
    std::string userName;
    std::vector<std::string> board;
  };
  const std::vector<std::string> fullBoard = {"照片", "拍摄", "位置", "语音通话"};
  // Only an object carrying guide fields yields a name and cuts the board down to the camera item.
  // An empty array, an empty object or plain text leave the name empty and keep all four items.
  const Case cases[] = {
      {"guide", kGuide, "李导", {"拍摄"}},
      // No guide yet: the server sends an empty array.
      {"empty array", Value::array(), "", fullBoard},
      {"empty object", Value::object(), "", fullBoard},
      {"text", Value("g7"), "", fullBoard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller that is never put in the window, so setBidder alone decides the name, the
    // title and the board.
    auto chat = ViewController::create<SLChatViewController>(ImConversationType::Private, "g7");
    chat->setBidder(c.bidder);
    EXPECT_EQ(chat->userName(), c.userName);
    EXPECT_EQ(chat->title(), c.userName);
    EXPECT_EQ(chat->pluginBoardView()->itemTitles(), c.board);
    EXPECT_EQ(chat->view()->frame(), Window::screenBounds());
    // The 40-point top inset is the same whatever the bidder is.
    EXPECT_EQ(chat->conversationMessageCollectionView()->contentInset().top, 40);
  }
}

TEST_F(ChatTest, ClosingHidesTheBarOnceAndSaysSoHalfASecondLater) {
  auto chat = show(kGuide);
  auto list = chat->conversationMessageCollectionView();
  auto bar = chat->chatSessionInputBarControl();
  // The list height measured while writable is the baseline for every later check.
  const double writableHeight = list->frame().height;

  chat->closeChatFunction();
  EXPECT_TRUE(bar->hidden());
  // Hiding the input bar gives its 55 points to the message list.
  EXPECT_EQ(list->frame().height, writableHeight + 55);
  // The alert comes half a second after closing: none has appeared at 0.4 s, and it is there after
  // a further 0.1 s.
  app.advance(0.4);
  EXPECT_TRUE(alertTitles().empty());
  app.advance(0.1);
  ASSERT_EQ(alertTitles(), std::vector<std::string>{"青枞提示:"});
  EXPECT_EQ(inspector.alerts()[0]->message(), "订单已结束，\n你可以查看聊天记录，\n欢迎再来青枞下单～");
  // Dismissing it means the later empty check counts only alerts raised after this point.
  ASSERT_TRUE(inspector.tap("我会再来的~"));

  // Already read-only: the list keeps its size and no second alert comes.
  chat->closeChatFunction();
  // A full second is well past the half-second delay, so a second alert would have appeared by
  // now.
  app.advance(1);
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_EQ(list->frame().height, writableHeight + 55);

  chat->openChatFunction();
  EXPECT_FALSE(bar->hidden());
  EXPECT_EQ(list->frame().height, writableHeight);
  // A second open must not shrink the list again.
  chat->openChatFunction();
  EXPECT_EQ(list->frame().height, writableHeight);
  // After reopening, the list is scrolled to its last message.
  EXPECT_EQ(list->contentOffset().y, list->maximumOffset().y);
}

TEST_F(ChatTest, AChatGoneBeforeTheAlertShowsNone) {
  auto chat = show(kGuide);
  chat->closeChatFunction();
  std::weak_ptr<SLChatViewController> weak = chat;
  // Replacing the root drops the window's reference, and reset drops the test's. Expiry then shows
  // that the pending alert did not keep the controller alive.
  app.window()->setRootViewController(ViewController::create<ViewController>());
  chat.reset();
  app.runUntilIdle();
  ASSERT_TRUE(weak.expired());
  // Advancing past the alert delay shows that a released chat raises nothing.
  app.advance(1);
  EXPECT_TRUE(alertTitles().empty());
}

// The chat at work where the traveller meets it: inside the order detail, after the chat tab.
class EmbeddedChat : public DetailFixture {
 protected:
  void SetUp() override {
    DetailFixture::SetUp();
    // Each test starts with the shared simulated IM client already initialised and successfully
    // connected, so messages can flow at once.
    im = OutsideServices::shared().simulatedIm();
    im->init("app-key");
    im->connectWithToken("im-token", nullptr, nullptr, nullptr);
    im->completeConnect(SimulatedImClient::ConnectOutcome::kSuccess);
    app.runUntilIdle();
  }
  std::shared_ptr<SimulatedImClient> im;
};

TEST_F(EmbeddedChat, TravellerAndGuideWriteToEachOther) {
  // This message arrives before the detail is opened, so it must show up as history.
  im->simulateIncomingMessage("g7", "明早八点酒店门口见");
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  // The chat view is revealed only after this delay following the tab tap.
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  ASSERT_FALSE(detail->chatView()->view()->hidden());

  ASSERT_TRUE(inspector.type("消息", "好的，谢谢"));
  ASSERT_TRUE(inspector.tap("发送"));
  im->simulateIncomingMessage("g7", "不客气");
  app.runUntilIdle();
  const std::string drawn = inspector.render();
  // The positions in the drawing check the order: the earlier incoming message, then the
  // traveller's own, then the reply.
  const size_t a = drawn.find("李导: 明早八点酒店门口见"), b = drawn.find("我: 好的，谢谢"),
               c = drawn.find("李导: 不客气");
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos) << drawn;
  EXPECT_TRUE(a < b && b < c);
  // The text was sent to the guide's id.
  EXPECT_EQ(im->log().last("sendTextMessage")->args["targetId"], "g7");
  // Only the camera item is offered.
  ASSERT_TRUE(inspector.tap("+"));
  EXPECT_TRUE(inspector.hasText("拍摄"));
  EXPECT_FALSE(inspector.hasText("位置"));
}

TEST_F(EmbeddedChat, TheInputBarRisesAboveTheKeyboardWhileAMessageIsTypedAndReturnsAfter) {
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  auto chat = detail->chatView();
  auto bar = chat->chatSessionInputBarControl();
  auto list = chat->conversationMessageCollectionView();
  const Rect barAtRest = bar->frame();
  const double listAtRest = list->frame().height;
  // The bar's bottom edge is converted to root coordinates, so it can be compared with the screen
  // and the keyboard.
  auto barBottomOnScreen = [&] { return bar->convertToRoot({0, bar->frame().height}).y; };
  ASSERT_EQ(barBottomOnScreen(), Window::screenBounds().height);

  ASSERT_TRUE(inspector.type("消息", "几点集合?"));
  // While typing, the bar's bottom rests on the keyboard's top and the list loses exactly the
  // keyboard's height.
  EXPECT_EQ(barBottomOnScreen(), Keyboard::frameWhen(true).y);
  EXPECT_EQ(list->frame().height, listAtRest - Keyboard::kHeight);
  // Both buttons must stay uncovered by the keyboard.
  EXPECT_NE(inspector.reachable("发送"), nullptr);
  EXPECT_NE(inspector.reachable("+"), nullptr);
  ASSERT_TRUE(inspector.tap("发送"));
  app.runUntilIdle();
  EXPECT_TRUE(inspector.hasText("我: 几点集合?"));
  EXPECT_EQ(im->log().last("sendTextMessage")->args["text"], "几点集合?");
  // Sending keeps the keyboard, so the next message can follow.
  EXPECT_TRUE(bar->inputTextView()->isFirstResponder());
  ASSERT_TRUE(inspector.type("消息", "好的"));
  ASSERT_TRUE(inspector.tap("发送"));
  app.runUntilIdle();
  EXPECT_TRUE(inspector.hasText("我: 好的"));

  // A tap on the messages ends the typing: the keyboard goes and the bar is back at the bottom.
  ASSERT_TRUE(inspector.tap("我: 好的"));
  EXPECT_FALSE(bar->inputTextView()->isFirstResponder());
  EXPECT_EQ(app.window()->keyboardView(), nullptr);
  EXPECT_EQ(bar->frame(), barAtRest);
  EXPECT_EQ(list->frame().height, listAtRest);
  // Once typing ends, the list no longer takes taps.
  EXPECT_FALSE(list->acceptsTap());
}

TEST_F(EmbeddedChat, TheDetailsTabHidingTheChatEndsTheTypingOfAMessage) {
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  auto bar = detail->chatView()->chatSessionInputBarControl();
  const Rect barAtRest = bar->frame();
  ASSERT_TRUE(inspector.type("消息", "你好"));

  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kDetailsTab));
  // Switching tabs resigns the text field and removes the keyboard view from the window and from
  // the drawing.
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  EXPECT_EQ(app.window()->keyboardView(), nullptr);
  EXPECT_EQ(inspector.render().find("(keyboard)"), std::string::npos) << inspector.render();
  EXPECT_EQ(bar->frame(), barAtRest);
  EXPECT_EQ(bar->inputTextView()->text(), "你好") << "the words typed stay for when the chat shows again";
}

TEST_F(EmbeddedChat, AnOldOrderShowsItsHistoryWithoutAnInputBar) {
  im->simulateIncomingMessage("g7", "欢迎下次再来");
  // The order's date lies more than 48 hours before the fixture's pinned now, so the chat opens
  // read-only.
  openWith(with(charter(), "date", "2026-04-28"));
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  // One second covers the reveal delay.
  app.advance(1);
  EXPECT_TRUE(inspector.hasText("李导: 欢迎下次再来"));
  EXPECT_EQ(inspector.findField("消息"), nullptr);
  EXPECT_FALSE(inspector.tap("发送"));
  // Opening this read-only chat raises exactly one alert.
  EXPECT_EQ(inspector.alerts().size(), 1u);
}

}  // namespace
}  // namespace selvaro
