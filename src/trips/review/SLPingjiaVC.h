#pragma once
// "评价": the traveller reviews a delivered order with an overall level, one to five stars on three questions
// about the guide and the trip, and a free text, and posts them to "/order/review". A success thanks the user,
// marks the trip list for refreshing and pops the screen 2 s later.
//
// Callers create it, set the order's id, type name and title (the trip list also the service number), and push.

#include <array>
#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextView.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class ScrollView;
class SLPingjiaService;
class TravelDetailsTopView;

// The stars a touch gives on a row of five equal cells: 1 in the first cell (and on the very first point of the
// second), otherwise the cell touched; always 1 to 5, whatever the row's width.
int starsForTouch(double x, double rowWidth);

class SLPingjiaVC : public SLBaseViewController,
                    public ActionSheetDelegate,
                    public TextViewDelegate,
                    public OnResponseDownPingjiaSuccess,
                    public OnResponseFailed {
 public:
  static constexpr const char* kPlaceholder = "在此输入您对本次服务的评价";

  SLPingjiaVC();
  ~SLPingjiaVC() override;

  void setStrOrderId(std::string id) { strOrderId = std::move(id); }
  void setStrType(std::string type) { strType = std::move(type); }
  void setStrTitle(std::string title) { strTitle = std::move(title); }
  void setStrTel(std::string tel) { strTel = std::move(tel); }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // "好评", "中评", "差评" are levels 1, 2 and 3.
  void chooseLevel(int level);
  // A touch arriving on star row 0, 1 or 2 at x points from the row's left edge.
  void touchStarRow(int row, double x);
  // "提交评价": posts the review when level, text and the three star rows are given; otherwise does nothing.
  void pressPingjia();
  // "联系客服": the call sheet, when a service number is known.
  void pressRight();

  void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
  void textViewDidBeginEditing(TextView& view) override;
  void textViewDidEndEditing(TextView& view) override;
  void onResponseDownPingjiaSuccess(const ServiceResult& result) override;
  void onResponseFailed(const ServiceError& error) override;

  std::string strOrderId;
  std::string strType;
  std::string strTitle;
  std::string strTel;

  int numPingjia = 0;
  int starNum1 = 0;
  int starNum2 = 0;
  int starNum3 = 0;
  int widthForStar = 0;
  std::shared_ptr<TextView> viewText;
  std::shared_ptr<SLPingjiaService> pingjiaService;

  std::shared_ptr<TravelDetailsTopView> topView() const { return topView_; }
  std::shared_ptr<View> starRow(int row) const;
  // A review has been posted and its reply has not come yet.
  bool sending() const { return sending_; }

 private:
  void buildTopBar();
  void buildControls(double top);
  void redrawStars(int row, int stars);
  void sendingEnded();
  void placeCall(const std::string& url);

  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<TravelDetailsTopView> topView_;
  std::array<std::shared_ptr<ImageView>, 3> levelImages_;
  std::array<std::shared_ptr<Label>, 3> levelWords_;
  std::array<std::shared_ptr<View>, 3> starRows_;
  bool sending_ = false;
  bool reviewed_ = false;  // the server took the review; the screen is about to close
  ObserverToken failedObserver_;
};

}  // namespace selvaro
