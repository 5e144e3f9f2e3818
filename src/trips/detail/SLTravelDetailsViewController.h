#pragma once
// One order of the traveller: the summary header, the pinned status strip with its details and chat tabs, the
// service standard of the order's type, the information rows with their pop-ups, the price block with the
// actions the order's state allows, customer service, and the chat with the guide embedded in the same screen.
//
// Only the trip list opens it: it creates the screen, sets the order's id, type name, title, status, bidding and
// confirm values (and enterState 1 to open the chat at once), and pushes it.

#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class SLBaseReseverModel;
class SLChatViewController;
class TableView;

class SLTravelDetailsViewController : public SLBaseViewController {
 public:
  SLTravelDetailsViewController();
  ~SLTravelDetailsViewController() override;

  // Inputs set by the opener before the push.
  std::string strOrderId;
  std::string strType;    // overwritten by the reply's type
  std::string strTitle;   // for a tapped transfer row the trip list passes the flight number
  std::string strStatus;  // overwritten by the reply's status text
  std::string strBidding;  // "1" a guide took the order, "0" not yet, "3" a type without guides
  // The list's confirm value as text (a value that is no text becomes the empty text); only "0" enables the
  // price-block actions.
  std::string strConfirm;
  int ENTER_STATE = 0;     // 1: open the chat tab as soon as the reply is shown

  void viewDidLoad() override;

  // Sends "/order/detail" for strOrderId.
  void getTravelInfo();

  // Null before the first reply.
  std::shared_ptr<TableView> tableDetails() const;
  std::shared_ptr<SLChatViewController> chatView() const;
  std::shared_ptr<SLBaseReseverModel> reserveModel() const;
  const Value& dictDetails() const;
  // 1 when the chat is closed (the order date lies more than 48 hours back).
  int enabledChat() const;

  static constexpr const char* kTitle = "行程详情";

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace selvaro
