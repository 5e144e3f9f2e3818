#include "sdk/im/ImConversationViewController.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

constexpr double kMessageHeight = 40;
constexpr double kBoardHeight = 110;

class ConversationView : public View {
 public:
  ConversationView(Rect frame, std::weak_ptr<const ImConversationViewController> owner)
      : View(frame), owner_(std::move(owner)) {
    setBackgroundColor("white");
  }
  std::string kind() const override { return "chat"; }
  // Whom the conversation is with: the screen's title, else the other user's name.
  std::string renderLine() const override {
    auto owner = owner_.lock();
    std::string heading = owner ? owner->title() : "";
    if (heading.empty() && owner) heading = owner->userName();
    return heading.empty() ? "(chat)" : "(chat) " + heading;
  }

 private:
  std::weak_ptr<const ImConversationViewController> owner_;
};

}  // namespace

ImInputBar::ImInputBar()
    : input_(std::make_shared<TextView>()),
      send_(std::make_shared<Button>("发送")),
      plugin_(std::make_shared<Button>("+")) {
  double width = Window::screenBounds().width;
  setFrame({0, 0, width, ImConversationViewController::kInputBarHeight});
  setAccessibilityName("input bar");
  plugin_->setFrame({5, 10, 35, 35});
  input_->setFrame({45, 8, width - 115, 39});
  input_->setAccessibilityName("消息");
  send_->setFrame({width - 65, 10, 60, 35});
  addSubview(plugin_);
  addSubview(input_);
  addSubview(send_);
}

ImPluginBoard::ImPluginBoard() {
  setFrame({0, 0, Window::screenBounds().width, kBoardHeight});
  setAccessibilityName("plug-in board");
  for (const char* title : {"照片", "拍摄", "位置", "语音通话"}) {
    auto item = std::make_shared<Button>(title);
    std::string name = title;
    // The stand-in offers no album, camera, map or call: a tap is only remembered.
    item->addAction([this, name] { lastTapped_ = name; });
    items_.push_back(item);
    addSubview(item);
  }
  layoutItems();
}

std::vector<std::string> ImPluginBoard::itemTitles() const {
  std::vector<std::string> titles;
  for (const auto& item : items_) titles.push_back(item->title());
  return titles;
}

bool ImPluginBoard::removeItemAtIndex(int index) {
  if (index < 0 || index >= itemCount()) return false;
  items_[static_cast<size_t>(index)]->removeFromSuperview();
  items_.erase(items_.begin() + index);
  layoutItems();
  return true;
}

void ImPluginBoard::layoutItems() {
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->setFrame({15 + 85.0 * static_cast<double>(i), 15, 70, 80});
}

ImConversationViewController::ImConversationViewController(ImConversationType type, std::string targetId)
    : type_(type), targetId_(std::move(targetId)) {}

ImConversationViewController::~ImConversationViewController() = default;

void ImConversationViewController::init() {
  ViewController::init();
  auto self = std::static_pointer_cast<ImConversationViewController>(shared_from_this());
  if (auto client = OutsideServices::shared().im())
    client->setConversationListener(std::weak_ptr<ImReceiveMessageDelegate>(self));
}

void ImConversationViewController::setUserName(std::string name) {
  userName_ = std::move(name);
  if (list_) layoutMessages();
}

std::shared_ptr<ScrollView> ImConversationViewController::conversationMessageCollectionView() {
  view();
  return list_;
}

std::shared_ptr<ImInputBar> ImConversationViewController::chatSessionInputBarControl() {
  view();
  return inputBar_;
}

std::shared_ptr<ImPluginBoard> ImConversationViewController::pluginBoardView() {
  view();
  return board_;
}

void ImConversationViewController::loadView() {
  setView(std::make_shared<ConversationView>(
      Window::screenBounds(), std::static_pointer_cast<const ImConversationViewController>(weak_from_this().lock())));
}

void ImConversationViewController::viewDidLoad() {
  // The input bar sits at the bottom of the conversation's own view, wherever that view is placed.
  Rect bounds = view()->frame();
  list_ = std::make_shared<ScrollView>(Rect{0, 0, bounds.width, bounds.height - kInputBarHeight});
  list_->setAccessibilityName("message list");
  inputBar_ = std::make_shared<ImInputBar>();
  inputBar_->setFrame({0, bounds.height - kInputBarHeight, bounds.width, kInputBarHeight});
  board_ = std::make_shared<ImPluginBoard>();
  board_->setFrame({0, bounds.height - kInputBarHeight - kBoardHeight, bounds.width, kBoardHeight});
  board_->setHidden(true);
  view()->addSubview(list_);
  view()->addSubview(board_);
  view()->addSubview(inputBar_);

  std::weak_ptr<ViewController> weak = weak_from_this();
  inputBar_->sendButton()->addTarget(weak, [this] {
    auto text = inputBar_->inputTextView()->text();
    if (sendText(text)) inputBar_->inputTextView()->setText("");
  });
  inputBar_->pluginButton()->addTarget(weak, [this] { board_->setHidden(!board_->hidden()); });
  keyboard_ = NotificationCenter::defaultCenter().addObserver(
      Keyboard::kWillChangeFrameNotification, [weak](const Notification& n) {
        if (auto self = std::static_pointer_cast<ImConversationViewController>(weak.lock()))
          self->keyboardFrameWillChange(Keyboard::frameEnd(n));
      });
  endTyping_ = TapGestureRecognizer::create(weak, [this](TapGestureRecognizer&) {
    if (auto input = inputBar_->inputTextView()) input->resignFirstResponder();
  });
  reloadMessages();
}

void ImConversationViewController::keyboardFrameWillChange(Rect endFrame) {
  auto input = inputBar_->inputTextView();
  const bool typing = input->isFirstResponder() && endFrame.y < Window::screenBounds().height;
  if (!typing) {
    liftInputBar(0);
    return;
  }
  // What of this screen's view the keyboard covers, wherever the app placed the view.
  const double bottom = view()->convertToRoot({0, view()->frame().height}).y;
  liftInputBar(std::max(0.0, bottom - endFrame.y));
}

void ImConversationViewController::liftInputBar(double dy) {
  const double change = dy - lifted_;
  if (change == 0) return;
  lifted_ = dy;
  for (auto& v : {std::static_pointer_cast<View>(inputBar_), std::static_pointer_cast<View>(board_)}) {
    Rect f = v->frame();
    f.y -= change;
    v->setFrame(f);
  }
  Rect list = list_->frame();
  list.height -= change;
  list_->setFrame(list);
  if (dy > 0) {
    list_->addGestureRecognizer(endTyping_);
    scrollToBottomAnimated(true);
  } else {
    list_->removeGestureRecognizer(endTyping_.get());
  }
}

void ImConversationViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto client = OutsideServices::shared().im()) client->clearUnread(targetId_);
}

void ImConversationViewController::reloadMessages() {
  messages_.clear();
  failed_.clear();
  if (auto client = OutsideServices::shared().im()) messages_ = client->messages(targetId_);
  failed_.assign(messages_.size(), false);
  layoutMessages();
}

std::string ImConversationViewController::lineFor(size_t index) const {
  const ImMessage& m = messages_[index];
  std::string who = m.outgoing ? "我" : (userName_.empty() ? m.senderUserId : userName_);
  std::string line = who + ": " + m.text;
  if (failed_[index]) line += " (发送失败)";
  return line;
}

void ImConversationViewController::layoutMessages() {
  if (!list_) return;
  for (auto& v : std::vector<std::shared_ptr<View>>(list_->subviews())) v->removeFromSuperview();
  double width = list_->frame().width;
  for (size_t i = 0; i < messages_.size(); ++i) {
    auto label = std::make_shared<Label>(lineFor(i));
    label->setFrame({10, kMessageHeight * static_cast<double>(i), width - 20, kMessageHeight});
    label->setNumberOfLines(0);
    label->setTextAlignment(messages_[i].outgoing ? TextAlignment::Right : TextAlignment::Left);
    list_->addSubview(label);
  }
  list_->setContentSize({width, kMessageHeight * static_cast<double>(messages_.size())});
}

void ImConversationViewController::append(const ImMessage& message, bool failed) {
  messages_.push_back(message);
  failed_.push_back(failed);
  layoutMessages();
  scrollToBottomAnimated(true);
}

void ImConversationViewController::scrollToBottomAnimated(bool animated) {
  if (!list_) return;
  list_->setContentOffset({list_->contentOffset().x, list_->maximumOffset().y}, animated);
}

bool ImConversationViewController::sendText(const std::string& text) {
  if (text.empty() || targetId_.empty()) return false;
  auto client = OutsideServices::shared().im();
  if (!client) return false;
  std::weak_ptr<ViewController> weak = weak_from_this();
  ImMessage pendingCopy;
  pendingCopy.targetId = targetId_;
  pendingCopy.text = text;
  pendingCopy.outgoing = true;
  client->sendTextMessage(
      targetId_, text,
      [weak](const ImMessage& sent) {
        if (auto self = std::static_pointer_cast<ImConversationViewController>(weak.lock())) self->append(sent);
      },
      [weak, pendingCopy](int) {
        if (auto self = std::static_pointer_cast<ImConversationViewController>(weak.lock()))
          self->append(pendingCopy, true);
      });
  return true;
}

void ImConversationViewController::onReceived(const ImMessage& message, int /*left*/) {
  if (message.targetId != targetId_ || !list_) return;
  append(message);
  // A person looking at the conversation has read it.
  if (view()->visible() && view()->superview())
    if (auto client = OutsideServices::shared().im()) client->clearUnread(targetId_);
}

}  // namespace selvaro
