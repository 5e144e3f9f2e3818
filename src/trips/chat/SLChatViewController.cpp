#include "trips/chat/SLChatViewController.h"

#include "platform/loop/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kClosedAlertDelay = 0.5;

}  // namespace

SLChatViewController::SLChatViewController(ImConversationType type, std::string targetId)
    : ImConversationViewController(type, std::move(targetId)) {}

void SLChatViewController::init() {
  ImConversationViewController::init();
  view()->setFrame(Window::screenBounds());
  auto list = conversationMessageCollectionView();
  EdgeInsets inset = list->contentInset();
  inset.top = 40;
  list->setContentInset(inset);
}

void SLChatViewController::setBidder(const Value& bidder) {
  bidder_ = bidder;
  if (!bidder.is_object() || bidder.empty()) return;
  std::string name = getString(bidder, "name");
  setUserName(name);
  setTitle(name);
  setChatPluginViewInfo();
}

void SLChatViewController::setChatPluginViewInfo() {
  // From the back, so each position still names the item it named on the full board.
  auto board = pluginBoardView();
  for (int index : {3, 2, 0}) board->removeItemAtIndex(index);
}

void SLChatViewController::viewDidLoad() {
  ImConversationViewController::viewDidLoad();
  setNavigationItems();
}

void SLChatViewController::viewDidAppear(bool animated) {
  ImConversationViewController::viewDidAppear(animated);
  scrollToBottomAnimated(true);
}

void SLChatViewController::setNavigationItems() {
  auto back = std::make_shared<Button>("");
  back->addTarget(weak_from_this(), [this] { backAction(); });
  setLeftBarButton(back);
}

void SLChatViewController::backAction() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SLChatViewController::closeChatFunction() {
  auto bar = chatSessionInputBarControl();
  if (bar->hidden()) return;
  auto list = conversationMessageCollectionView();
  Rect frame = list->frame();
  frame.height += kInputBarHeight;
  list->setFrame(frame);
  bar->setHidden(true);
  scrollToBottomAnimated(true);
  std::weak_ptr<ViewController> weak = weak_from_this();
  RunLoop::main().postAfter(kClosedAlertDelay, [weak] {
    if (!weak.lock()) return;
    AlertView::create("青枞提示:", "订单已结束，\n你可以查看聊天记录，\n欢迎再来青枞下单～", {}, "我会再来的~")->show();
  });
}

void SLChatViewController::openChatFunction() {
  auto bar = chatSessionInputBarControl();
  if (!bar->hidden()) return;
  auto list = conversationMessageCollectionView();
  Rect frame = list->frame();
  frame.height -= kInputBarHeight;
  list->setFrame(frame);
  bar->setHidden(false);
  scrollToBottomAnimated(true);
}

}  // namespace selvaro
