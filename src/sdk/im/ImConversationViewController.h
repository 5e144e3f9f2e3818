#pragma once
// The messaging library's ready-made private conversation screen, for one target user: the message list
// (oldest on top, the newest scrolled into view), the input bar with a text view and "发送", and the plug-in
// board the "+" of the bar opens. Apps subclass it, hide the input bar for a read-only conversation and remove
// board items they do not offer. It sends and receives through the installed IM client, so the shell's
// `answer im message <user> <text>` shows up here. While a message is typed the input bar (and the board) rise
// above the keyboard and the list gives up that room; a tap on the list ends the typing. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "sdk/im/ImClient.h"

namespace selvaro {

class Button;
class ScrollView;
class TapGestureRecognizer;
class TextView;

enum class ImConversationType : int { Private = 1, Discussion = 2, Group = 3 };

// The input bar: a text view, the send button and the "+" that opens the plug-in board.
class ImInputBar;
// The plug-in board: a row of item buttons ("照片", "拍摄", "位置", "语音通话" by default).
class ImPluginBoard;

class ImConversationViewController : public ViewController, public ImReceiveMessageDelegate {
 public:
  static constexpr double kInputBarHeight = 55;

  ImConversationViewController(ImConversationType type, std::string targetId);
  ~ImConversationViewController() override;
  void init() override;

  ImConversationType conversationType() const { return type_; }
  const std::string& targetId() const { return targetId_; }
  // The name shown for the other user's messages ("" shows the target id).
  const std::string& userName() const { return userName_; }
  void setUserName(std::string name);

  // The message list; its frame, content inset and offset are the app's to adjust.
  std::shared_ptr<ScrollView> conversationMessageCollectionView();
  std::shared_ptr<ImInputBar> chatSessionInputBarControl();
  std::shared_ptr<ImPluginBoard> pluginBoardView();
  void scrollToBottomAnimated(bool animated);
  // Messages shown now, oldest first.
  const std::vector<ImMessage>& shownMessages() const { return messages_; }

  // Sends the text as a message to the target (what "发送" does with the text view's text); an empty text does
  // nothing. False when nothing was sent.
  bool sendText(const std::string& text);

  // The conversation's own view, opaque like the library's and headed "(chat) <title>", since an app may show it
  // without the bar that would carry its title.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void onReceived(const ImMessage& message, int left) override;

 private:
  // The keyboard's end frame: the bar sits on the keyboard while the message is typed, and goes back after.
  void keyboardFrameWillChange(Rect endFrame);
  // Moves the bar and the board up by dy and takes that much from the list's height (back when dy is 0).
  void liftInputBar(double dy);
  void reloadMessages();
  void append(const ImMessage& message, bool failed = false);
  void layoutMessages();
  std::string lineFor(size_t index) const;

  ImConversationType type_;
  std::string targetId_;
  std::string userName_;
  std::vector<ImMessage> messages_;
  std::vector<bool> failed_;  // per shown message: sending it failed
  std::shared_ptr<ScrollView> list_;
  std::shared_ptr<ImInputBar> inputBar_;
  std::shared_ptr<ImPluginBoard> board_;
  ObserverToken keyboard_;
  double lifted_ = 0;  // how far the bar stands above its place, for the keyboard
  std::shared_ptr<TapGestureRecognizer> endTyping_;
};

class ImInputBar : public View {
 public:
  ImInputBar();
  std::shared_ptr<TextView> inputTextView() const { return input_; }
  std::shared_ptr<Button> sendButton() const { return send_; }
  std::shared_ptr<Button> pluginButton() const { return plugin_; }

 private:
  std::shared_ptr<TextView> input_;
  std::shared_ptr<Button> send_;
  std::shared_ptr<Button> plugin_;
};

class ImPluginBoard : public View {
 public:
  ImPluginBoard();
  // Item titles in board order.
  std::vector<std::string> itemTitles() const;
  int itemCount() const { return static_cast<int>(items_.size()); }
  // False when out of range. The later items move up one place.
  bool removeItemAtIndex(int index);
  // The title of the last item a person tapped ("" when none).
  const std::string& lastTappedItem() const { return lastTapped_; }

 private:
  void layoutItems();
  std::vector<std::shared_ptr<Button>> items_;
  std::string lastTapped_;
};

}  // namespace selvaro
