/*
 * Drives one payment through three stages. setId asks the order-payment service for the order's
 * data, onResponseSuccess stores it and buildContent lays out the table and pay button. payNow
 * then asks the order-pay service to confirm the price, and onResponseOrderPaySuccess hands the
 * order to Alipay or WeChat Pay. section_ picks the table layout: 0 gives a summary header with
 * contact, method and total sections, 1 gives the sub-order header with only method and total
 * sections. awaitPayment and endWaiting record, here and in the shared SLThirdSDKModel, which
 * payment flow this screen is waiting on, so results it is not waiting for are dropped.
 */
#include "pay/SLPayViewController.h"

#include <algorithm>

#include "app/api/services/OrderServices.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/StartScreenRequests.h"
#include "app/util/SLTipView.h"
#include "app/util/Selvaro.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/models/BookingModelChoice.h"
#include "pay/SLPayCountCell.h"
#include "pay/SLPayGroupController.h"
#include "pay/SLPayMethodCell.h"
#include "pay/TravelDetailsTopView.h"
#include "pay/WholeNumberText.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "pay/fee/FeeInFen.h"
#include "pay/wxpay/WeChatPayFormat.h"
#include "pay/wxpay/WeChatPrepayHandler.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

constexpr const char* kTint = "#EC3B6E";

// A fee the chosen provider can charge: a plain decimal amount of whole fen, above 0 and no more than the provider's
// total_fee holds. Anything else ("0", "", "-3", "12abc", "0.001", 1e20) is not one: the payment order is written
// from the text, so nothing but digits and one point may pass.
bool isChargeable(const std::string& fee, long long maxFen) {
  // The text must pass isPlainWholeFen before feeInFen converts it, and an empty result or an
  // amount outside 1..maxFen fen is refused.
  if (!isPlainWholeFen(fee)) return false;
  const auto fen = feeInFen(fee);
  return fen && *fen > 0 && *fen <= maxFen;
}

// The session values every order request carries; a missing one is sent as the empty text.
struct Session {
  // Each member is read when a Session is constructed, so setId and payNow each take their own
  // snapshot of the record.
  std::string username = SessionRecord::username();
  std::string token = SessionRecord::token();
  std::string nonce = SessionRecord::nonce();
};

}  // namespace

SLPayViewController::SLPayViewController() = default;

SLPayViewController::~SLPayViewController() {
  // Empties both services' delegates so that no reply is handed to this screen once it is
  // destroyed.
  if (orderPayS_) orderPayS_->setDelegate({});
  if (paymentS_) paymentS_->setDelegate({});
}

void SLPayViewController::setId(const std::string& orderId, const std::string& type) {
  id_ = orderId;
  type_ = type;
  // A new payment-data service for each call. The parameter map and the value list are built from
  // the same session snapshot.
  paymentS_ = std::make_shared<SLOrderPaymentService>();
  paymentS_->setDelegate(selfAs<BaseServiceDelegate>());
  Session session;
  Params params{{"username", session.username}, {"token", session.token}, {"id", id_}};
  paymentS_->postOrderAddDress(params, {session.username, session.token, id_, session.nonce});
}

void SLPayViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  view()->setBackgroundColor("white");
  setTitle(kTitle);
  buildNavigationBar();
  // Alipay is preselected, so the first method row shows its mark as soon as the table is built.
  payType_ = kAlipay;
  auto& center = NotificationCenter::defaultCenter();
  // The observers capture only a weak reference, so a notification after the screen is freed does
  // nothing. weChatPayResult then drops results this screen is not waiting for.
  std::weak_ptr<SLPayViewController> weak = selfAs<SLPayViewController>();
  observers_.push_back(center.addObserver("Notification_WeiXinPay_Succeed", [weak](const Notification&) {
    if (auto self = weak.lock()) self->weChatPayResult(true);
  }));
  observers_.push_back(center.addObserver("Notification_WeiXinPay_Failed", [weak](const Notification&) {
    if (auto self = weak.lock()) self->weChatPayResult(false);
  }));
}

void SLPayViewController::buildNavigationBar() {
  const double width = Window::screenBounds().width;
  auto bar = std::make_shared<View>(Rect{0, 0, width, kNavigationBarHeight});
  bar->setBackgroundColor("white");
  auto arrow = std::make_shared<ImageView>("back");
  arrow->setFrame({10, 32, 12, 20});
  bar->addSubview(arrow);
  auto back = std::make_shared<Button>("返回");
  back->setFrame({10, 27, 60, 30});
  back->setTitleColor("#000000");
  std::weak_ptr<SLPayViewController> weak = selfAs<SLPayViewController>();
  // The button's callback holds the screen only weakly, so the button, which lives in the screen's
  // own view, does not keep the screen alive.
  back->addTarget(weak, [weak] {
    if (auto self = weak.lock()) self->backAction();
  });
  bar->addSubview(back);
  auto title = std::make_shared<Label>(kTitle);
  // Inset 80 pt on each side, so the title stays centred on the screen and clear of the back
  // button at x 10 to 70.
  title->setFrame({80, 27, width - 160, 30});
  title->setFontSize(18);
  title->setTextAlignment(TextAlignment::Center);
  bar->addSubview(title);
  view()->addSubview(bar);
}

void SLPayViewController::viewWillAppear(bool animated) {
  SLBaseViewController::viewWillAppear(animated);
  // Only while the payment data is on its way: the reply hides the spinner, and nothing would hide one shown
  // again when the screen reappears later (after the login flow, say).
  if (!tableView_) Selvaro::sharedInstance().showUIPromptMessage(kLoadingText, true);
}

void SLPayViewController::viewDidDisappear(bool animated) {
  SLBaseViewController::viewDidDisappear(animated);
  // Order-pay replies stop reaching the screen once it is off screen, while the payment-data
  // service keeps its delegate until destruction.
  if (orderPayS_) orderPayS_->setDelegate({});
}

// ---- payment data ----

void SLPayViewController::onResponseSuccess(const ServiceResult& result) {
  const Value& reply = result.payload;
  // A non-object reply leaves the stored data and the current table untouched, and only shows the
  // toast.
  if (!reply.is_object()) {
    Selvaro::sharedInstance().showUIPromptJustMessage(kBadDataToast, true);
    return;
  }
  // A reply without an id still belongs to the order this screen was opened for.
  if (const Value* id = getMember(reply, "id"); id && !id->is_null()) id_ = textOf(*id);
  // Each field is overwritten on every reply, so a later reply fully replaces the earlier data.
  ordid_ = getString(reply, "ordid");
  price_ = getString(reply, "price");
  prfprice_ = getString(reply, "prfprice");
  confirm_ = getString(reply, "confirm");
  subType_ = getString(reply, "type");
  // section_ and groupArray_ are reset for every reply, so a plain order's reply after a combined
  // one leaves no sub-orders behind.
  section_ = 0;
  reserveModel_ = decodeOrderModel(type_, OrderScreen::Pay, reply);
  groupArray_.clear();
  if (subType_ == kCombinedOrder) {
    section_ = 1;
    if (const Value* list = getMember(reply, "list"); list && list->is_array())
      for (const auto& entry : *list)
        if (auto model = decodeCombinedEntry(entry)) groupArray_.push_back(model);
  }
  buildContent(reply);
}

void SLPayViewController::buildContent(const Value& reply) {
  // Each reply rebuilds the table and the button, so the old ones are removed first rather than
  // stacked under the new.
  if (tableView_) tableView_->removeFromSuperview();
  if (payButton_) payButton_->removeFromSuperview();
  // Laid out in the screen's own view, whatever part of the window it is given.
  const Rect bounds = view()->frame();

  // The table fills the space between the 64 pt bar and the 50 pt button: in an 800 pt high view
  // it starts at y 64 and is 686 pt high.
  tableView_ = std::make_shared<TableView>(
      Rect{0, kNavigationBarHeight, bounds.width, bounds.height - kNavigationBarHeight - kPayButtonHeight},
      TableViewStyle::Grouped);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  if (section_ == 1) {
    // Kept in payGroupVC_ so that the controller serving the header's rows lives as long as the
    // table.
    payGroupVC_ = ViewController::create<SLPayGroupController>(SLPayGroupController::kNibName, groupArray_);
    tableView_->setTableHeaderView(payGroupVC_->view());
  } else {
    payGroupVC_.reset();
    auto header = makeTableHeader();
    // makeTableHeader always builds a TravelDetailsTopView, so this cast holds.
    auto* top = static_cast<TravelDetailsTopView*>(header.get());
    // Only these two types take time and persons from the reply, and writeParticulars uses them in
    // place of the model's values in the cases it checks.
    if (type_ == "自由行套餐" || type_ == "美食娱乐") {
      top->setStrTime(getString(reply, "time"));
      top->setStrNum(getString(reply, "person"));
    }
    // Must come before setReserveModel. It creates the logo, background and labels that
    // setReserveModel fills, and in the other order the images and particulars are skipped.
    top->layoutForTopView();
    top->setReserveModel(reserveModel_);
    tableView_->setTableHeaderView(header);
  }
  tableView_->setDataSource(selfAs<TableViewDataSource>());
  tableView_->setDelegate(selfAs<TableViewDelegate>());
  view()->addSubview(tableView_);

  payButton_ = std::make_shared<Button>();
  payButton_->setFrame({0, bounds.height - kPayButtonHeight, bounds.width, kPayButtonHeight});
  payButton_->setBackgroundImage("pay#EC3B6E");
  payButton_->setBackgroundColor(kTint);
  payButton_->setTitleColor("#FFFFFF");
  // With confirm "1" the button is grey and disabled, so payNow cannot run until a later reply
  // with another value rebuilds it.
  if (confirm_ == "1") {
    payButton_->setTitle(kConfirmingTitle);
    payButton_->setEnabled(false);
    payButton_->setBackgroundColor("lightGray");
  } else {
    payButton_->setTitle(kPayNowTitle);
  }
  std::weak_ptr<SLPayViewController> weak = selfAs<SLPayViewController>();
  payButton_->addTarget(weak, [weak] {
    if (auto self = weak.lock()) self->payNow();
  });
  view()->addSubview(payButton_);
  tableView_->reloadData();
}

std::shared_ptr<View> SLPayViewController::makeTableHeader() {
  const double width = Window::screenBounds().width;
  const std::string title = reserveModel_ ? reserveModel_->title() : std::string();
  // A pick-up order's header grows with its wrapped title: a title 40 pt high gives 150 pt. Every
  // other type gets a fixed 150 pt.
  const double height = type_ == "接送机" ? TravelDetailsTopView::titleHeight(title, width) + 110 : 150;
  auto header = std::make_shared<TravelDetailsTopView>(Rect{0, 0, width, height});
  header->setStrTravelType(type_);
  header->setStrTitle(title);
  return header;
}

std::string SLPayViewController::totalText() const { return wholeNumberDifference(price_, prfprice_); }

// ---- table ----

int SLPayViewController::numberOfSectionsInTableView(TableView& /*tableView*/) { return section_ == 1 ? 2 : 3; }

int SLPayViewController::numberOfRowsInSection(TableView& /*tableView*/, int section) {
  // With section_ 0, section 0 holds the contact header and three contact rows, section 1 the two
  // methods and section 2 the total. With section_ 1, section 0 holds the methods and section 1
  // the total. Every other section has one row.
  const int methods = section_ == 1 ? 0 : 1;
  if (section_ == 0 && section == 0) return 4;
  if (section == methods) return 2;
  return 1;
}

std::shared_ptr<TableViewCell> SLPayViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) {
  const int methods = section_ == 1 ? 0 : 1;
  if (section_ == 0 && indexPath.section == 0) {
    if (indexPath.row == 0) {
      auto cell = SLIconHeadCell::cellWithTableView(tableView);
      cell->setImage("lianxiren", "出行联系人信息", true);
      cell->setBackgroundColor("white");
      return cell;
    }
    struct Contact {
      const char* name;
      const char* placeholder;
      std::string value;
    };
    const std::string empty;
    const Contact contacts[] = {
        {"姓名", "暂无联系人姓名", reserveModel_ ? reserveModel_->uname() : empty},
        {"手机", "暂无联系人手机号码", reserveModel_ ? reserveModel_->umobile() : empty},
        {"微信", "暂无联系人微信号", reserveModel_ ? reserveModel_->uweixin() : empty},
    };
    // Row 1 is the name, 2 the phone and 3 WeChat. The clamp keeps the index in 0..2, so a row
    // past 3 repeats the WeChat entry instead of reading outside the array.
    const Contact& contact = contacts[std::clamp(indexPath.row - 1, 0, 2)];
    auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
    cell->setNameText(contact.name, contact.placeholder, true);
    cell->setText(contact.value, false);
    return cell;
  }
  if (indexPath.section == methods) {
    auto cell = SLPayMethodCell::cellWithTableView(tableView);
    // The row index doubles as the pay type: row 0 Alipay, row 1 WeChat Pay, the same mapping
    // didSelectRowAtIndexPath uses.
    cell->setPayType(indexPath.row);
    // A reused row may carry an old mark, so it is set again from payType_ every time.
    cell->payTypeChanged(payType_);
    return cell;
  }
  auto cell = SLPayCountCell::cellWithTableView(tableView);
  cell->setCountMoney(totalText(), prfprice_);
  return cell;
}

std::optional<double> SLPayViewController::heightForRowAtIndexPath(TableView& /*tableView*/,
                                                                   const IndexPath& indexPath) {
  // Every row of a combined order and every method row is 50 pt high. Contact and total rows on
  // the summary layout are 40 pt high.
  if (section_ == 1 || indexPath.section == 1) return 50;
  return 40;
}

std::shared_ptr<View> SLPayViewController::viewForHeaderInSection(TableView& /*tableView*/, int section) {
  // Only the method section gets a header: section 1 in the summary layout, section 0 for a
  // combined order.
  if (section != (section_ == 1 ? 0 : 1)) return nullptr;
  auto label = std::make_shared<Label>("   支付方式");
  label->setFrame({0, 0, Window::screenBounds().width, 28});
  label->setFontSize(14);
  label->setTextColor("lightGray");
  return label;
}

void SLPayViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section != (section_ == 1 ? 0 : 1)) return;
  // Row 0 chooses Alipay and any other row of the method section chooses WeChat Pay.
  payType_ = indexPath.row == 0 ? kAlipay : kWeChatPay;
  markPayMethodRows();
}

void SLPayViewController::markPayMethodRows() {
  // Only visible rows are updated here. Rows off screen get their mark from cellForRowAtIndexPath
  // when they come back.
  if (!tableView_) return;
  for (const auto& cell : tableView_->visibleCells())
    if (auto* method = dynamic_cast<SLPayMethodCell*>(cell.get())) method->payTypeChanged(payType_);
}

// ---- price confirmation ----

void SLPayViewController::payNow() {
  if (payType_ != kAlipay && payType_ != kWeChatPay) return;
  // A confirmation still pending is detached, so only the latest request's reply reaches
  // onResponseOrderPaySuccess.
  if (orderPayS_) orderPayS_->setDelegate({});
  orderPayS_ = std::make_shared<SLOrderPayService>();
  orderPayS_->setDelegate(selfAs<BaseServiceDelegate>());
  if (id_.empty()) {
    Selvaro::sharedInstance().showUIPromptJustMessage(kNoOrderToast, true);
    return;
  }
  Selvaro::sharedInstance().showUIPromptMessage(kConfirmingText, true);
  Session session;
  Params params{{"username", session.username}, {"token", session.token}, {"id", id_}};
  orderPayS_->postOrderPayDress(params, {session.username, session.token, session.nonce, id_});
}

void SLPayViewController::onResponseOrderPaySuccess(const ServiceResult& result) {
  const Value& reply = result.payload;
  const std::string fee = getString(reply, "fee");
  const std::string order = getString(reply, "ordid");
  // The limit follows the method held in payType_ when the reply arrives.
  const long long maxFen = payType_ == kWeChatPay ? kWeChatPayMaxFen : kAlipayMaxFen;
  if (!isChargeable(fee, maxFen) || order.empty()) {
    Selvaro::sharedInstance().showUIPromptJustMessage(kBadPriceToast, true);
    return;
  }
  // A refused reply keeps the earlier confirmed fee, order and title as they were.
  realFee_ = fee;
  realOrder_ = order;
  realtitle_ = getString(reply, "title");
  if (payType_ == kAlipay)
    payWithAlipay();
  else if (payType_ == kWeChatPay)
    payWithWeChat();
}

// ---- payment ----

void SLPayViewController::payWithAlipay() {
  const AlipayMerchant merchant = AlipayMerchant::fromSettings();
  // Without a complete merchant nothing is signed and no wait begins.
  if (!merchant.complete()) {
    AlertView::create("提示", "缺少partner或者seller。", {}, "确定")->show();
    return;
  }
  const Order order = makeAlipayOrder(merchant, {realOrder_, realtitle_, type_, realFee_});
  const auto signedOrder = AlipayOrderSigner::fromSettings().signedOrderString(order);
  // If signing yields nothing, the method returns before awaitPayment, so no result is expected.
  if (!signedOrder) return;
  // The wait is recorded before payOrder is called, so a result delivered during that call is
  // still accepted.
  awaitPayment(SLThirdSDKModel::kAlipay);
  std::weak_ptr<SLPayViewController> weak = selfAs<SLPayViewController>();
  OutsideServices::shared().alipay()->payOrder(*signedOrder, merchant.urlScheme, [weak](const Value& result) {
    if (auto self = weak.lock()) self->alipayResult(result);
  });
}

void SLPayViewController::alipayResult(const Value& result) {
  // Drops results that arrive while this screen is not waiting on Alipay, for example a second
  // callback after the wait ended.
  if (awaiting_ != SLThirdSDKModel::kAlipay) return;
  const std::string status = getString(result, "resultStatus");
  // Only these two status values end the wait. Any other status leaves awaiting_ set and shows
  // nothing.
  if (status == "6001") {
    endWaiting();
    SLTipView::ShowTipViewWithText(kCancelledTip, *view());
    OrderPayCancel();
  } else if (status == "9000") {
    endWaiting();
    OrderPaySucceed();
  }
}

void SLPayViewController::payWithWeChat() {
  auto handler = WeChatPrepayHandler::create();
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kWeChatPay;
  const auto request = handler->sendPay(type_, realOrder_, realFee_);
  // With no prepay request, the handler's failure text is shown and no wait is recorded.
  if (!request) {
    alert("提示信息", handler->failureText());
    return;
  }
  WeChatPayRequest pay;
  pay.appId = getString(*request, "appid");
  pay.partnerId = getString(*request, "partnerid");
  pay.prepayId = getString(*request, "prepayid");
  pay.nonceStr = getString(*request, "noncestr");
  pay.timeStamp = static_cast<uint32_t>(getInt(*request, "timestamp"));
  pay.package = getString(*request, "package");
  pay.sign = getString(*request, "sign");
  awaitPayment(SLThirdSDKModel::kWeChatPay);
  // If the request is not sent, the wait is cleared at once, so a later WeChat notification is
  // ignored.
  if (!OutsideServices::shared().wechat()->sendPayRequest(pay)) endWaiting();
}

void SLPayViewController::weChatPayResult(bool succeeded) {
  // Both checks must pass: this screen's own wait, and the shared flow type, which any other
  // payment flow can overwrite.
  if (awaiting_ != SLThirdSDKModel::kWeChatPay ||
      SLThirdSDKModel::sharedInstance().sdkType != SLThirdSDKModel::kWeChatPay)
    return;
  endWaiting();
  if (succeeded)
    OrderPaySucceed();
  else
    OrderPayCancel();
}

void SLPayViewController::awaitPayment(int sdkType) {
  auto& flow = SLThirdSDKModel::sharedInstance();
  flow.sdkType = sdkType;
  // paymentAwaitedBy records which screen owns the pending payment.
  flow.paymentAwaitedBy = weak_from_this();
  awaiting_ = sdkType;
}

void SLPayViewController::endWaiting() {
  awaiting_ = 0;
  auto& flow = SLThirdSDKModel::sharedInstance();
  // Cleared only while it still points here, so another screen's later claim on the shared flow is
  // not erased.
  if (flow.paymentAwaitedBy.lock() == shared_from_this()) flow.paymentAwaitedBy.reset();
}

// ---- results ----

void SLPayViewController::OrderPaySucceed() {
  SLTipView::ShowTipViewWithText(kSucceedTip, *view());
  OutsideServices::shared().analytics()->event(kSucceedEvent, payType_);
  std::weak_ptr<SLPayViewController> weak = selfAs<SLPayViewController>();
  // The weak capture means that a screen freed during the 2 s delay does not navigate.
  leaveTask_ = RunLoop::main().postAfter(kLeaveDelay, [weak] {
    if (auto self = weak.lock()) self->leaveToTrips();
  });
}

void SLPayViewController::OrderPayCancel() {
  AlertView::create(kCancelTitle, kCancelMessage, selfAs<AlertViewDelegate>(), kStayButton, {kBackButton})->show();
  OutsideServices::shared().analytics()->event(kCancelEvent, payType_);
}

void SLPayViewController::alertViewClickedButtonAtIndex(AlertView& /*alert*/, int buttonIndex) {
  // Button 1 leads back to the trips, and any other button keeps the screen for another try.
  if (buttonIndex == 1) leaveToTrips();
}

void SLPayViewController::alert(const std::string& title, const std::string& message) {
  AlertView::create(title, message, {}, "OK")->show();
}

void SLPayViewController::leaveToTrips() {
  auto nav = navigationController();
  if (!nav || nav->viewControllers().empty()) return;
  // The root screen, if it is a StartScreenRequests, is told to open the trips, and then the stack
  // is popped to it.
  if (auto start = std::dynamic_pointer_cast<StartScreenRequests>(nav->viewControllers().front()))
    start->setEnterTravelMainVC(true);
  nav->popToRootViewControllerAnimated(true);
}

}  // namespace selvaro
