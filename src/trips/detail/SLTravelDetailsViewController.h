#pragma once
// One order of the traveller: the summary header, the pinned status strip with its details and chat tabs, the
// service standard of the order's type, the information rows with their pop-ups, the price block with the
// actions the order's state allows, customer service, and the chat with the guide embedded in the same screen.
//
// Only the trip list opens it: it creates the screen, sets the order's id, type name, title, status, bidding and
// confirm values (and ENTER_STATE 1 to open the chat at once), and pushes it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewProtocols.h"
#include "trips/detail/DetailLayout.h"

namespace selvaro {

class Button;
class DetailInfoPopup;
class ImageView;
class Label;
class SLBaseReseverModel;
class SLCancelService;
class SLChatViewController;
class SLPayVerifyService;
class SLTravelDetailsService;
class TableView;
class TravelDetailsTopView;

class SLTravelDetailsViewController : public SLBaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public AlertViewDelegate,
                                      public ActionSheetDelegate,
                                      public OnResponseSuccess,
                                      public OnResponseCancelOrderSuccess,
                                      public OnResponsePayVerifySuccess {
 public:
  SLTravelDetailsViewController();
  ~SLTravelDetailsViewController() override;

  // Inputs set by the opener before the push.
  std::string strOrderId;
  std::string strType;     // overwritten by the reply's type
  std::string strTitle;    // for a tapped transfer row the trip list passes the flight number
  std::string strStatus;   // overwritten by the reply's status text
  std::string strBidding;  // "1" a guide took the order, "0" not yet, "3" a type without guides
  // The list's confirm value as text (a value that is no text becomes the empty text); only "0" enables the
  // price-block actions.
  std::string strConfirm;
  int ENTER_STATE = 0;  // 1: open the chat tab as soon as the reply is shown

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Sends "/order/detail" for strOrderId.
  void getTravelInfo();

  // The strip's tabs.
  void listDidClicked();
  void chatDidClicked();
  // The actions: "立即支付", "取消行程", "评价" by title; "确认"; "联系客服".
  void pressBottom(const std::string& title);
  void pressConfirmOrder();
  void pressRight();
  void pressLeft();

  void onResponseSuccess(const ServiceResult& result) override;
  void onResponseCancelOrderSuccess(const ServiceResult& result) override;
  void onResponsePayVerifySuccess(const ServiceResult& result) override;

  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  // Keeps the strip pinned under the bar; scrolling of other views is ignored.
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;
  void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

  // Null (or empty) before the first reply.
  std::shared_ptr<TableView> tableDetails() const { return tableDetails_; }
  std::shared_ptr<SLChatViewController> chatView() const { return chatView_; }
  std::shared_ptr<SLBaseReseverModel> reserveModel() const { return reserveModel_; }
  const Value& dictDetails() const { return dictDetails_; }
  const DetailHeights& heights() const { return heights_; }
  // 1 when the chat is closed (the order date lies more than 48 hours back), else 0.
  int enabledChat() const { return ENABLED_CHAT_; }
  std::shared_ptr<View> topListItemView() const { return topListItemView_; }
  std::shared_ptr<Label> statusLabel() const { return statusLabel_; }
  std::shared_ptr<Button> detailsButton() const { return detailsButton_; }
  std::shared_ptr<Button> chatButton() const { return chatButton_; }  // null without a chat tab
  std::shared_ptr<View> triangle() const { return triangle_; }
  std::shared_ptr<DetailInfoPopup> popup() const { return popup_; }
  // The invisible web views that placed the calls, one per call.
  const std::vector<std::shared_ptr<View>>& callViews() const { return callViews_; }

  static constexpr const char* kTitle = "行程详情";
  static constexpr const char* kCustomerService = "联系客服";
  static constexpr const char* kBack = "返回";
  static constexpr const char* kDetailsTab = "订单详情";
  static constexpr const char* kChatTab = "聊天";
  static constexpr double kChatRevealDelay = 0.3;
  static constexpr double kChatAutoOpenDelay = 0.5;

 private:
  void buildNavigationBar();
  void setNavigationItemsAndUI(const Value& reply);
  void buildStrip(const Value& reply);
  std::shared_ptr<TravelDetailsTopView> makeTopView(const Value& reply);
  void selectTab(const std::shared_ptr<Button>& button);
  void pressViewInfo(View& entry);
  void makephoneCall(Label& number);
  void placeCall(const std::string& url);
  void askToConfirm(const std::string& message, bool confirm);

  Value dictDetails_ = Value::object();
  std::shared_ptr<SLBaseReseverModel> reserveModel_;
  int ENABLED_CHAT_ = 0;
  DetailHeights heights_;

  std::shared_ptr<View> viewNavBar_;
  std::shared_ptr<TableView> tableDetails_;
  std::shared_ptr<SLChatViewController> chatView_;
  std::shared_ptr<View> topListItemView_;
  std::shared_ptr<Label> statusLabel_;
  std::shared_ptr<Button> detailsButton_;
  std::shared_ptr<Button> chatButton_;
  std::shared_ptr<View> triangle_;
  std::shared_ptr<ImageView> viewCar_;
  std::shared_ptr<DetailInfoPopup> popup_;
  std::vector<std::shared_ptr<View>> callViews_;

  std::shared_ptr<SLTravelDetailsService> details_;
  std::shared_ptr<SLCancelService> cancel_;
  std::shared_ptr<SLPayVerifyService> confirPay_;
  std::vector<std::string> arrayTishi_;
  std::map<std::string, std::string> dictTishi_;
  std::shared_ptr<AlertView> alertVerifyPay_;
};

}  // namespace selvaro
