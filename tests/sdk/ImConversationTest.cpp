// The private conversation screen: the guide's and the user's messages in the list, the input bar that can be
// hidden, and the plug-in board whose items can be removed.

#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "sdk/im/ImConversationViewController.h"
#include "sdk/im/SimulatedImClient.h"

namespace selvaro {
namespace {

class ImConversationTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    Application::reset();
    im = OutsideServices::shared().simulatedIm();
    im->init("app-key");
  }
  void TearDown() override {
    Application::reset();
    SdkFixture::TearDown();
  }
  void connect() {
    im->connectWithToken("tok", nullptr, nullptr, nullptr);
    im->completeConnect(SimulatedImClient::ConnectOutcome::kSuccess);
    run();
  }
  // The conversation shown as the root of a key window.
  std::shared_ptr<ImConversationViewController> show(const std::string& target) {
    auto chat = ViewController::create<ImConversationViewController>(ImConversationType::Private, target);
    window = std::make_shared<Window>();
    window->setRootViewController(chat);
    window->makeKeyAndVisible();
    run();
    return chat;
  }
  void typeAndSend(const std::string& text) {
    Inspector inspector;
    ASSERT_TRUE(inspector.type("消息", text));
    ASSERT_TRUE(inspector.tap("发送"));
    run();
  }

  std::shared_ptr<SimulatedImClient> im;
  std::shared_ptr<Window> window;
};

TEST_F(ImConversationTest, TheGuideAndTheUserWriteInOneListScrolledToTheNewest) {
  connect();
  im->simulateIncomingMessage("guide-7", "早上好");  // before the screen opens: history
  run();
  auto chat = show("guide-7");
  chat->setUserName("王导");
  im->simulateIncomingMessage("guide-7", "我在酒店门口");
  im->simulateIncomingMessage("someone-else", "别的对话");
  run();
  typeAndSend("马上下来");

  Inspector inspector;
  std::string drawn = inspector.render();
  size_t a = drawn.find("王导: 早上好"), b = drawn.find("王导: 我在酒店门口"), c = drawn.find("我: 马上下来");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos) << drawn;
  EXPECT_TRUE(a < b && b < c);
  EXPECT_EQ(drawn.find("别的对话"), std::string::npos);
  EXPECT_EQ(chat->chatSessionInputBarControl()->inputTextView()->text(), "");
  EXPECT_EQ(im->log().last("sendTextMessage")->args["targetId"], "guide-7");
  auto list = chat->conversationMessageCollectionView();
  EXPECT_EQ(list->contentOffset().y, list->maximumOffset().y);
  // Read while on screen: only the other conversation keeps an unread message.
  EXPECT_EQ(im->privateUnreadCount("guide-7"), 0);
  EXPECT_EQ(im->privateUnreadCount("someone-else"), 1);
}

TEST_F(ImConversationTest, AMessageThatCannotBeSentStaysInTheListMarked) {
  auto chat = show("guide-7");
  typeAndSend("在吗");
  EXPECT_TRUE(Inspector().hasText("我: 在吗 (发送失败)"));
  EXPECT_FALSE(chat->sendText(""));
  auto noTarget = ViewController::create<ImConversationViewController>(ImConversationType::Private, "");
  EXPECT_FALSE(noTarget->sendText("hello"));
}

TEST_F(ImConversationTest, AHiddenInputBarTakesNoTextAndRemovedBoardItemsAreGone) {
  auto chat = show("guide-7");
  auto board = chat->pluginBoardView();
  EXPECT_EQ(board->itemTitles(), (std::vector<std::string>{"照片", "拍摄", "位置", "语音通话"}));
  EXPECT_FALSE(board->visible());
  ASSERT_TRUE(Inspector().tap("+"));
  EXPECT_TRUE(board->visible());

  // The order a subclass removes them in: the last positions first, so the others keep their places.
  EXPECT_TRUE(board->removeItemAtIndex(3));
  EXPECT_TRUE(board->removeItemAtIndex(2));
  EXPECT_TRUE(board->removeItemAtIndex(0));
  EXPECT_FALSE(board->removeItemAtIndex(1));
  EXPECT_EQ(board->itemTitles(), std::vector<std::string>{"拍摄"});
  EXPECT_FALSE(Inspector().hasText("位置"));
  ASSERT_TRUE(Inspector().tap("拍摄"));
  EXPECT_EQ(board->lastTappedItem(), "拍摄");

  chat->chatSessionInputBarControl()->setHidden(true);
  EXPECT_EQ(Inspector().findField("消息"), nullptr);
  EXPECT_FALSE(Inspector().tap("发送"));
}

}  // namespace
}  // namespace selvaro
