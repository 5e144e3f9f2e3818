// The order actions of the detail screen: pay, cancel and review from the price block, confirm, customer
// service and the guide's number.

#include "app/api/services/TripServices.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "trips/detail/DetailRows.h"
#include "trips/detail/SLTravelDetailsViewController.h"
#include "trips/detail/TelephoneNumber.h"

namespace selvaro {

// Review and pay push their screens. Any other title, including kCancelTrip, prepares a cancel
// service and asks first; the cancel request is sent only from the alert's answer.
void SLTravelDetailsViewController::pressBottom(const std::string& title) {
  auto nav = navigationController();
  if (title == detail_rows::kReview) {
    auto review = Screens::make(screens::Review{strOrderId, strType, strTitle, ""});
    if (nav && review) nav->pushViewController(review, true);
    return;
  }
  if (title == detail_rows::kPayNow) {
    auto pay = Screens::make(screens::Pay{strOrderId, strType});
    if (nav && pay) nav->pushViewController(pay, true);
    return;
  }
  // A new service is made on each press, with the screen as its delegate, so
  // onResponseCancelOrderSuccess is reached.
  cancel_ = std::make_shared<SLCancelService>();
  cancel_->setDelegate(selfAs<BaseServiceDelegate>());
  askToConfirm("确认取消订单?", false);
}

void SLTravelDetailsViewController::pressConfirmOrder() {
  confirPay_ = std::make_shared<SLPayVerifyService>();
  confirPay_->setDelegate(selfAs<BaseServiceDelegate>());
  askToConfirm("确认订单?", true);
}

void SLTravelDetailsViewController::askToConfirm(const std::string& message, bool confirm) {
  const std::string username = SessionRecord::username();
  const std::string token = SessionRecord::token();
  const std::string nonce = SessionRecord::nonce();
  const std::string id = getString(dictDetails_, "id");
  // The session's credentials and the order's id are kept for the alert's answer to send. The
  // nonce goes only into the list.
  arrayTishi_ = {username, token, nonce, id};
  dictTishi_ = {{"username", username}, {"token", token}, {"id", id}};
  auto alert = AlertView::create("提示", message, selfAs<AlertViewDelegate>(), "否", {"是"});
  // Only the confirm alert is remembered, which is how the answer tells confirming from
  // cancelling.
  if (confirm) alertVerifyPay_ = alert;
  alert->show();
}

void SLTravelDetailsViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
  // Index 0 sends nothing. Otherwise the remembered confirm alert sends the pay check, and any
  // other alert sends the cancellation.
  if (buttonIndex == 0) return;
  if (alertVerifyPay_.get() == &alert) {
    if (confirPay_) confirPay_->payVerify(arrayTishi_, dictTishi_);
  } else if (cancel_) {
    cancel_->cancelTheOrder(arrayTishi_, dictTishi_);
  }
}

void SLTravelDetailsViewController::onResponseCancelOrderSuccess(const ServiceResult&) {
  // A refresh is flagged on the shared model before the screen goes back.
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The order is fetched again so the confirmed state shows.
void SLTravelDetailsViewController::onResponsePayVerifySuccess(const ServiceResult&) { getTravelInfo(); }

// ---- calls ----

void SLTravelDetailsViewController::pressRight() {
  const Value* mobile = getMember(dictDetails_, "service_mobile");
  if (!mobile || !mobile->is_string()) return;
  const std::string number = telephone::nationalNumber(mobile->get<std::string>());
  // A number without digits cannot be dialled, so no choice is offered.
  if (number.empty()) return;
  ActionSheet::create("", selfAs<ActionSheetDelegate>(), "取消", {"境内拨打 " + number, "境外拨打 +86 " + number})
      ->showInView(view().get());
}

void SLTravelDetailsViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string mobile = getString(dictDetails_, "service_mobile");
  std::optional<std::string> url;
  // Button 0 uses the domestic form and button 1 the international form, in the order pressRight
  // lists them. If no address comes back, no call is placed.
  if (buttonIndex == 0) url = telephone::domesticAddress(mobile);
  if (buttonIndex == 1) url = telephone::internationalAddress(mobile);
  if (url) placeCall(*url);
}

void SLTravelDetailsViewController::makephoneCall(Label& number) {
  // Labels showing the see-details text are skipped.
  if (number.text() == detail_rows::kSeeDetails) return;
  if (auto url = telephone::addressOf(number.text())) placeCall(*url);
}

// An invisible web view loads the address, so the system asks the person before it calls.
void SLTravelDetailsViewController::placeCall(const std::string& url) {
  auto web = std::make_shared<WebView>();
  web->setFrame({0, 0, 0, 0});
  view()->addSubview(web);
  // Each call adds another web view to callViews_, and none is removed here.
  callViews_.push_back(web);
  web->loadRequest(url);
}

}  // namespace selvaro
