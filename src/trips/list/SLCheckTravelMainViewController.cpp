/*
 * Shows the traveller's trip list: a header artwork holding the avatar and a shortcut, over a
 * table of order cards grouped by date, or an empty card when there are no orders. A fetch chains
 * two requests, the current list and then, on its reply, the older list, and list_ keeps both.
 * Only the second reply redraws the table. Cancel and confirm buttons go through askBeforeSending
 * and a yes/no alert to their services, and each success fetches the list again. Row taps and the
 * chat button push the detail screen. Service delegates are detached on disappearing and on
 * destruction.
 */
#include "trips/list/SLCheckTravelMainViewController.h"

#include "app/api/services/TripServices.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "app/util/Selvaro.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

// Row height of the footer section in orders mode.
constexpr double kFooterHeight = 100;

// Empty card height: the image at the width less 30 of margins, scaled by 796/1356, plus 70 above
// it. At width 375 this is 345 × 796 / 1356 ≈ 202.5, plus 70 ≈ 272.5.
double emptyCardHeight(double width) { return (width - 30) * 796 / 1356 + 70; }

}  // namespace

SLCheckTravelMainViewController::SLCheckTravelMainViewController() = default;

SLCheckTravelMainViewController::~SLCheckTravelMainViewController() { clearServiceDelegates(); }

void SLCheckTravelMainViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  setTitle(kTitle);
  const Rect screen = Window::screenBounds();
  auto background = std::make_shared<ImageView>("xingchengBottom");
  background->setFrame(screen);
  background->setDecorative(true);
  view()->addSubview(background);

  viewTopView_ = std::make_shared<ImageView>(kHeaderImage);
  viewTopView_->setFrame({0, 0, screen.width, headerHeight()});
  viewTopView_->setDecorative(true);  // the artwork under the avatar and the shortcut
  // The header's avatar and shortcut take taps.
  viewTopView_->setUserInteractionEnabled(true);
  view()->addSubview(viewTopView_);
  layoutForAvatar();

  // The table fills the screen below the header. tableHeight subtracts the same headerHeight, so
  // the two always meet.
  tableView_ = std::make_shared<TableView>(Rect{0, headerHeight(), screen.width, tableHeight()});
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor("clear");
  tableView_->setDataSource(selfAs<TableViewDataSource>());
  tableView_->setDelegate(selfAs<TableViewDelegate>());
  tableViewMain = tableView_;
  view()->addSubview(tableView_);

  // The first fetch starts as soon as the view exists, not on appearing.
  getTravelListInfo();
}

// The artwork "xingchengTop" is 750 × 460 pixels; the header keeps its aspect ratio at the screen's width.
double SLCheckTravelMainViewController::headerHeight() { return Window::screenBounds().width * 460 / 750; }

// On a 375 × 667 screen the header is 375 × 460 / 750 = 230 high, which leaves 437 for the table.
double SLCheckTravelMainViewController::tableHeight() const { return Window::screenBounds().height - headerHeight(); }

void SLCheckTravelMainViewController::viewWillAppear(bool animated) {
  SLBaseViewController::viewWillAppear(animated);
  // The unread badges may have changed while another screen was on top.
  if (!list_.current().empty() || !list_.older().empty()) reloadTable();
}

void SLCheckTravelMainViewController::viewDidAppear(bool animated) {
  SLBaseViewController::viewDidAppear(animated);
  // The chat login runs on every appearance. The shared isRefresh flag forces a full refetch and a
  // header rebuild, and viewWillDisappear clears the flag again.
  loginChatService();
  if (SLThirdSDKModel::sharedInstance().isRefresh) needRefresh();
}

void SLCheckTravelMainViewController::viewWillDisappear(bool animated) {
  SLBaseViewController::viewWillDisappear(animated);
  // With the delegates detached, a reply still in flight never arrives. isLoading_ is reset here
  // because no callback would clear it, and a stale true would block pull-to-refresh after
  // returning.
  clearServiceDelegates();
  isLoading_ = false;
  SLThirdSDKModel::sharedInstance().isRefresh = false;
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

void SLCheckTravelMainViewController::clearServiceDelegates() {
  // Entries that were never created are null and are skipped.
  const std::shared_ptr<SLbaseService> services[] = {listService_, oldListService_, cancel_,
                                                     confirPay_,   updatePic_,      updateAvatar_};
  for (const auto& service : services)
    if (service) service->setDelegate({});
}

// ---- fetching and merging ----

Params SLCheckTravelMainViewController::sessionParams() const {
  return {{"username", SessionRecord::username()}, {"token", SessionRecord::token()}};
}

// The order is username, token, nonce. askBeforeSending appends the order id after these three.
SignatureArray SLCheckTravelMainViewController::sessionArray() const {
  return {SessionRecord::username(), SessionRecord::token(), SessionRecord::nonce()};
}

// Each fetch makes a new service and detaches the old one first. A reply to an earlier request
// therefore cannot reach onResponseSuccess and start a second chain.
void SLCheckTravelMainViewController::getTravelListInfo() {
  isLoading_ = true;
  if (listService_) listService_->setDelegate({});
  listService_ = std::make_shared<SLTravelListService>();
  listService_->setDelegate(selfAs<BaseServiceDelegate>());
  listService_->TravelListPost(sessionParams(), sessionArray());
}

void SLCheckTravelMainViewController::getOldTravelListInfo() {
  isLoading_ = true;
  if (oldListService_) oldListService_->setDelegate({});
  oldListService_ = std::make_shared<SLTravelListOldService>();
  oldListService_->setDelegate(selfAs<BaseServiceDelegate>());
  oldListService_->TravelListOldPost(sessionParams(), sessionArray());
}

// Reply to the current list. It is stored and the older list is requested at once. The table is
// redrawn only when that second reply arrives.
void SLCheckTravelMainViewController::onResponseSuccess(const ServiceResult& result) {
  isLoading_ = false;
  list_.setCurrent(result.payload);
  getOldTravelListInfo();
}

void SLCheckTravelMainViewController::onResponseListOrderSuccess(const ServiceResult& result) {
  isLoading_ = false;
  list_.setOlder(result.payload);
  reloadTable();
}

// A failure of either request only clears the loading flag. Both stored lists stay as they were.
void SLCheckTravelMainViewController::onResponseFailed(const ServiceError& /*error*/) { isLoading_ = false; }

void SLCheckTravelMainViewController::needRefresh() {
  getTravelListInfo();
  removeHeaderViews();
  layoutForAvatar();
}

void SLCheckTravelMainViewController::reloadTable() {
  if (tableView_) tableView_->reloadData();
}

// ---- chat ----

void SLCheckTravelMainViewController::loginChatService() {
  auto& defaults = UserDefaults::standard();
  auto im = OutsideServices::shared().im();
  if (!im) return;
  // The flag is set to 1 before connecting, so later appearances skip the connect call even while
  // this attempt is still running. The success callback sets it to 1 again.
  if (defaults.integerForKey(keys::kChatLoginStatus) == 0) {
    defaults.setInteger(keys::kChatLoginStatus, 1);
    im->connectWithToken(
        SessionRecord::rongToken(),
        [](const std::string& /*userId*/) { UserDefaults::standard().setInteger(keys::kChatLoginStatus, 1); },
        [](int /*errorCode*/) {}, [] {});
  }
  // The receive delegate is set on every appearance, whether or not a connect was started here.
  im->setReceiveMessageDelegate(selfAs<ImReceiveMessageDelegate>());
}

// Every incoming message redraws the table so the unread badges update. The redraw runs directly
// when already on the main loop thread; otherwise dispatchMainSync runs it there and blocks the
// caller until it is done. The weak pointer skips the redraw when the screen is already gone.
void SLCheckTravelMainViewController::onReceived(const ImMessage& /*message*/, int /*left*/) {
  std::weak_ptr<SLCheckTravelMainViewController> weak = selfAs<SLCheckTravelMainViewController>();
  auto redraw = [weak] {
    if (auto self = weak.lock()) self->reloadTable();
  };
  if (RunLoop::main().isLoopThread())
    redraw();
  else
    dispatchMainSync(redraw);
}

// ---- table ----

int SLCheckTravelMainViewController::numberOfSectionsInTableView(TableView& /*tableView*/) {
  // Orders mode has one section per date group plus a final footer section, so 3 groups give 4
  // sections. Empty mode has the card in section 0, plus a footer section only when at least one
  // group exists.
  const int groups = list_.groupCount();
  if (list_.ordersMode()) return groups + 1;
  return groups >= 1 ? 2 : 1;
}

int SLCheckTravelMainViewController::numberOfRowsInSection(TableView& /*tableView*/, int section) {
  // Sections past the groups, and both empty-mode sections, hold a single row.
  if (list_.ordersMode() && section < list_.groupCount()) return list_.ordersIn(section);
  return 1;
}

SLTravelListCell::Card SLCheckTravelMainViewController::cardFor(OrderPosition position, const Value& order) const {
  // A missing group falls back to this empty object, so the group date and cities come out empty
  // instead of failing.
  static const Value kNoGroup = Value::object();
  const Value* group = list_.group(position.group);
  const Value& g = group ? *group : kNoGroup;
  SLTravelListCell::Card card;
  card.position = position;
  card.type = getString(order, "type");
  card.typeText = travel::typeText(order);
  card.title = travel::cardTitle(order);
  card.status = travel::statusText(order);
  card.dateLine = std::string(travel::typeStyle(card.type).datePrefix) + getString(order, "date");
  card.payBefore = getString(order, "ltime");
  card.groupDate = getString(g, "date");
  card.groupCities = travel::citiesText(g);
  // The action depends on the order, its group's date and the current time.
  card.action = travel::cardAction(order, card.groupDate, Dates::now());
  // The unread count is read only for a chat card and only when the IM service exists, keyed by
  // the order's "guid".
  if (card.action == CardAction::ChatDriver)
    if (auto im = OutsideServices::shared().im()) card.unread = im->privateUnreadCount(getString(order, "guid"));
  // firstInGroup must match the row == 0 test in heightForRowAtIndexPath, which sizes the first
  // card of a group differently.
  card.firstInGroup = position.row == 0;
  card.firstOfList = position.group == 0 && position.row == 0;
  return card;
}

std::shared_ptr<TableViewCell> SLCheckTravelMainViewController::cellForRowAtIndexPath(TableView& /*tableView*/,
                                                                                      const IndexPath& indexPath) {
  const double width = Window::screenBounds().width;
  if (list_.ordersMode()) {
    const OrderPosition position{indexPath.section, indexPath.row};
    if (const Value* order = list_.order(position))
      return std::make_shared<SLTravelListCell>(cardFor(position, *order), width, selfAs<SLTravelListCellDelegate>());
    // No order at this position means the footer section.
    return footerCell(width, kFooterHeight);
  }
  if (indexPath.section == 0) return emptyCard(width);
  // The empty-mode footer fills the rest of the table below the card, never below 0. A 437 table
  // with a 272.5 card leaves 164.5.
  return footerCell(width, std::max(0.0, tableHeight() - emptyCardHeight(width)));
}

std::shared_ptr<TableViewCell> SLCheckTravelMainViewController::emptyCard(double width) const {
  auto cell = std::make_shared<TableViewCell>();
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, width, emptyCardHeight(width)});
  // The date label shows today's date above the image.
  auto bubble = std::make_shared<Label>(Dates::format(Dates::today()));
  bubble->setFrame({25, 28, 100, 20});
  bubble->setFontSize(14);
  bubble->setTextColor("#FFFFFF");
  cell->contentView()->addSubview(bubble);
  auto image = std::make_shared<ImageView>("kong");
  image->setFrame({15, 70, width - 30, (width - 30) * 796 / 1356});
  cell->contentView()->addSubview(image);
  auto text = std::make_shared<Label>(kEmptyText);
  // The text sits 60 above the image's bottom edge, over the image itself.
  text->setFrame({15, 70 + (width - 30) * 796 / 1356 - 60, width - 30, 24});
  text->setFontSize(18);
  text->setTextAlignment(TextAlignment::Center);
  cell->contentView()->addSubview(text);
  return cell;
}

std::shared_ptr<TableViewCell> SLCheckTravelMainViewController::footerCell(double width, double height) {
  auto cell = std::make_shared<TableViewCell>();
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, width, height});
  auto image = std::make_shared<ImageView>("gengduo#EC3B6E");
  image->setFrame({(width - 160) / 2, 30, 160, 40});
  cell->contentView()->addSubview(image);
  auto text = std::make_shared<Label>(kFooterText);
  // The label has the same frame as the button image, so the white text is centred on it. Both are
  // 160 wide and centred horizontally.
  text->setFrame({(width - 160) / 2, 30, 160, 40});
  text->setTextColor("#FFFFFF");
  text->setTextAlignment(TextAlignment::Center);
  cell->contentView()->addSubview(text);
  return cell;
}

std::optional<double> SLCheckTravelMainViewController::heightForRowAtIndexPath(TableView& /*tableView*/,
                                                                               const IndexPath& indexPath) {
  const double width = Window::screenBounds().width;
  if (list_.ordersMode()) {
    // These heights must agree with what cellForRowAtIndexPath builds. Group sections use the
    // cell's own height, with the first-row flag, and the footer section uses kFooterHeight.
    if (indexPath.section < list_.groupCount()) return SLTravelListCell::rowHeight(width, indexPath.row == 0);
    return kFooterHeight;
  }
  if (indexPath.section == 0) return emptyCardHeight(width);
  return std::max(0.0, tableHeight() - emptyCardHeight(width));
}

void SLCheckTravelMainViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (list_.ordersMode()) {
    if (const Value* order = list_.order({indexPath.section, indexPath.row})) {
      // A tapped card opens the detail with the status from statusForDetail and enterState 0, so
      // the chat does not open.
      pushDetails(*order, travel::statusForDetail(*order), 0);
      return;
    }
    // Only the footer section leads to the city home; any other unmatched row does nothing.
    if (indexPath.section == list_.groupCount()) pressBottomTap();
    return;
  }
  // Empty mode: the footer below the card, or the card itself when there is no group at all.
  if (indexPath.section == 1 || list_.groupCount() == 0) pressBottomTap();
}

void SLCheckTravelMainViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool /*willDecelerate*/) {
  // The list is fetched again only when the table was pulled past kPullToRefresh above its top and
  // no request is loading.
  if (scrollView.contentOffset().y < -kPullToRefresh && !isLoading_) getTravelListInfo();
}

void SLCheckTravelMainViewController::pressBottomTap() {
  auto nav = navigationController();
  // The comparison needs the screen beneath this one. A city home already there is popped back to,
  // so no second copy is pushed; otherwise a new one is pushed.
  if (!nav || nav->viewControllers().size() < 2) return;
  const auto& stack = nav->viewControllers();
  if (Screens::is<screens::CityHome>(stack[stack.size() - 2])) {
    nav->popViewControllerAnimated(true);
    return;
  }
  if (auto home = Screens::make(screens::CityHome{})) nav->pushViewController(home, true);
}

// ---- card actions ----

void SLCheckTravelMainViewController::pressPayFor(OrderPosition position) {
  const Value* order = list_.order(position);
  auto nav = navigationController();
  if (!order || !nav) return;
  if (auto pay = Screens::make(screens::Pay{getString(*order, "id"), getString(*order, "type")}))
    nav->pushViewController(pay, true);
}

void SLCheckTravelMainViewController::pressCancel(OrderPosition position) { askBeforeSending(position, true); }

void SLCheckTravelMainViewController::pressConfirmOrder(OrderPosition position) { askBeforeSending(position, false); }

// The order id is stored with the session values in arrayTishi_ and dictTishi_ before the alert,
// because the alert callback sends them later. Both alerts share these fields, so the last
// question asked decides which id is sent. Each question also gets a fresh service, and the
// previous one is detached.
void SLCheckTravelMainViewController::askBeforeSending(OrderPosition position, bool cancel) {
  const Value* order = list_.order(position);
  if (!order) return;
  const std::string id = getString(*order, "id");
  arrayTishi_ = sessionArray();
  arrayTishi_.push_back(id);
  dictTishi_ = sessionParams();
  dictTishi_["id"] = id;
  if (cancel) {
    if (cancel_) cancel_->setDelegate({});
    cancel_ = std::make_shared<SLCancelService>();
    cancel_->setDelegate(selfAs<BaseServiceDelegate>());
    alertCancel_ = AlertView::create("提示", "确认取消订单?", selfAs<AlertViewDelegate>(), "否", {"是"});
    alertCancel_->show();
  } else {
    if (confirPay_) confirPay_->setDelegate({});
    confirPay_ = std::make_shared<SLPayVerifyService>();
    confirPay_->setDelegate(selfAs<BaseServiceDelegate>());
    alertVerifyPay_ = AlertView::create("提示", "确认服务完成?", selfAs<AlertViewDelegate>(), "否", {"是"});
    alertVerifyPay_->show();
  }
}

void SLCheckTravelMainViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
  // Only button index 1 sends; any other button sends nothing. The alert is identified by
  // comparing addresses with the two stored alerts.
  if (buttonIndex != 1) return;
  if (&alert == alertCancel_.get() && cancel_) {
    cancel_->cancelTheOrder(arrayTishi_, dictTishi_);
  } else if (&alert == alertVerifyPay_.get() && confirPay_) {
    confirPay_->payVerify(arrayTishi_, dictTishi_);
  }
}

// A successful cancel fetches both lists again, so the card shows the order's new state.
void SLCheckTravelMainViewController::onResponseCancelOrderSuccess(const ServiceResult& /*result*/) {
  getTravelListInfo();
}

// A successful confirm refreshes the list the same way as a cancel.
void SLCheckTravelMainViewController::onResponsePayVerifySuccess(const ServiceResult& /*result*/) {
  getTravelListInfo();
}

void SLCheckTravelMainViewController::pressPingjia(OrderPosition position) {
  const Value* order = list_.order(position);
  auto nav = navigationController();
  if (!order || !nav) return;
  // The review screen receives the order's id, type, title and "service_mobile".
  auto review = Screens::make(screens::Review{getString(*order, "id"), getString(*order, "type"),
                                              getString(*order, "title"), getString(*order, "service_mobile")});
  if (review) nav->pushViewController(review, true);
}

void SLCheckTravelMainViewController::pressChatDriver(OrderPosition position) {
  const Value* order = list_.order(position);
  if (!order) return;
  // The chat opens at once; the detail gets the plain status code here, as the screen always passed it.
  pushDetails(*order, getString(*order, "status"), 1);
}

// The detail receives its values as text. bidding comes from travel::biddingFor, and confirm is
// read with getString.
void SLCheckTravelMainViewController::pushDetails(const Value& order, const std::string& status, int enterState) {
  auto nav = navigationController();
  if (!nav) return;
  screens::TripDetail inputs;
  inputs.orderId = getString(order, "id");
  inputs.type = getString(order, "type");
  // A tapped row shows the card's title; the chat button passes the plain title.
  inputs.title = enterState == 1 ? getString(order, "title") : travel::cardTitle(order);
  inputs.status = status;
  inputs.bidding = travel::biddingFor(order);
  inputs.confirm = getString(order, "confirm");
  inputs.enterState = enterState;
  // When Screens::make gives null, nothing is pushed.
  if (auto detail = Screens::make(inputs)) nav->pushViewController(detail, true);
}

}  // namespace selvaro
