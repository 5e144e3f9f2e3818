#pragma once
// The private chat between the traveller and the guide who took an order, embedded in the order detail. The
// messaging library's conversation screen does the sending, storing and drawing; this adds the guide's name, a
// plug-in board reduced to the photo item, and the read-only mode of an order that lies too far in the past.
//
// The detail creates it with the guide's user id as target, hands it the order reply's "bidder" and embeds its
// view; the messaging client is connected by the trip list, never here.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/im/ImConversationViewController.h"

namespace selvaro {

class SLChatViewController : public ImConversationViewController {
 public:
  SLChatViewController(ImConversationType type, std::string targetId);
  void init() override;

  // The guide as the order reply sends it (id, name, mobile, wechat). Anything but an object with entries (the
  // empty array sent while no guide is assigned) leaves the name and the plug-in board as they were.
  void setBidder(const Value& bidder);
  const Value& bidder() const { return bidder_; }
  // Keeps only the photo item of the library's board.
  void setChatPluginViewInfo();

  // Read-only: the input bar goes, the list takes its place, and an alert says the order is over (once per
  // chat screen, as it only runs while the bar is shown).
  void closeChatFunction();
  // Writable again: the bar comes back, the list gives up its room.
  void openChatFunction();
  void backAction();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void setNavigationItems();

  Value bidder_ = Value::object();
};

}  // namespace selvaro
