/*
 * Runs the order detail screen. It fetches the order with SLTravelDetailsService, and each
 * successful reply recomputes the heights, rebuilds the table and the chat view, and reloads the
 * rows. A fixed navigation bar sits on top. Below it, topListItemView_ holds the summary header
 * and the status strip with the details and chat tabs, and scrollViewDidScroll slides it up with
 * the table so the strip stays pinned under the bar. Rows come from the detail_rows builders,
 * which get a DetailRowContext of the screen's state; its callbacks reach the screen through weak
 * pointers.
 */
#include "trips/detail/SLTravelDetailsViewController.h"

#include <algorithm>

#include "app/api/services/TripServices.h"
#include "app/session/SessionRecord.h"
#include "app/util/Selvaro.h"
#include "booking/models/BookingModelChoice.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/foundation/Dates.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LiveBlurView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "sdk/im/ImConversationViewController.h"
#include "trips/chat/SLChatViewController.h"
#include "trips/detail/DetailInfoPopup.h"
#include "trips/detail/DetailRows.h"

namespace selvaro {

using namespace detail_layout;

namespace {

constexpr const char* kStripGrey = "#4A4A4A";

// Every cell carries subviews built for its row, so none is reused and none shows a selection.
std::shared_ptr<TableViewCell> plainCell(double width, double height) {
  auto cell = std::make_shared<TableViewCell>();
  cell->setFrame({0, 0, width, height});
  cell->contentView()->setFrame({0, 0, width, height});
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  return cell;
}

std::shared_ptr<View> tapText(const std::string& text, Rect frame, TextAlignment alignment, double size) {
  auto label = std::make_shared<Label>(text);
  label->setFrame(frame);
  label->setFontSize(size);
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

SLTravelDetailsViewController::SLTravelDetailsViewController() = default;

SLTravelDetailsViewController::~SLTravelDetailsViewController() {
  // The screen is detached from any service it still holds.
  if (details_) details_->setDelegate({});
  if (cancel_) cancel_->setDelegate({});
  if (confirPay_) confirPay_->setDelegate({});
}

void SLTravelDetailsViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  view()->setBackgroundColor("white");
  setTitle(kTitle);
  // Heights start at zero, and computeHeights keeps those zeros for an unknown type.
  heights_ = {};
  buildNavigationBar();
  getTravelInfo();
}

void SLTravelDetailsViewController::viewWillAppear(bool animated) {
  SLBaseViewController::viewWillAppear(animated);
  Application::shared().setStatusBarStyle(Application::StatusBarStyle::Default);
}

void SLTravelDetailsViewController::viewWillDisappear(bool animated) {
  SLBaseViewController::viewWillDisappear(animated);
  if (details_) details_->setDelegate({});
  if (cancel_) cancel_->setDelegate({});
  if (confirPay_) confirPay_->setDelegate({});
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

void SLTravelDetailsViewController::buildNavigationBar() {
  // The bar is built once, and later calls leave it as it is.
  if (viewNavBar_) return;
  const double width = Window::screenBounds().width;
  viewNavBar_ = std::make_shared<View>(Rect{0, 0, width, kNavigationBarHeight});
  viewNavBar_->setBackgroundColor("white");
  std::weak_ptr<SLTravelDetailsViewController> weak = selfAs<SLTravelDetailsViewController>();

  auto left = std::make_shared<View>(Rect{0, 20, width / 3, 44});
  auto arrow = std::make_shared<ImageView>("back");
  arrow->setFrame({10, 12, 12, 20});
  left->addSubview(arrow);
  left->addSubview(tapText(kBack, {25, 0, 60, 44}, TextAlignment::Left, 15));
  // Taps hold the screen weakly, so the bar does not keep it alive.
  left->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressLeft();
  });
  viewNavBar_->addSubview(left);

  auto title = tapText(kTitle, {width / 3, 20, width / 3, 44}, TextAlignment::Center, 18);
  viewNavBar_->addSubview(title);

  auto right = tapText(kCustomerService, {width * 2 / 3, 20, width / 3 - 15, 44}, TextAlignment::Right, 15);
  right->setUserInteractionEnabled(true);
  right->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressRight();
  });
  viewNavBar_->addSubview(right);

  auto line = std::make_shared<View>(Rect{0, 63, width, 1});
  line->setBackgroundColor("#E5E5E5");
  viewNavBar_->addSubview(line);
  view()->addSubview(viewNavBar_);
}

void SLTravelDetailsViewController::pressLeft() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- the order ----

void SLTravelDetailsViewController::getTravelInfo() {
  // A new service is made for each fetch, replacing the previous one.
  details_ = std::make_shared<SLTravelDetailsService>();
  details_->setDelegate(selfAs<BaseServiceDelegate>());
  const std::string username = SessionRecord::username();
  const std::string token = SessionRecord::token();
  const std::string nonce = SessionRecord::nonce();
  // The username, token and order id are sent as named fields, and the same values plus the nonce
  // as an ordered list.
  details_->getTravelDetails({{"username", username}, {"token", token}, {"id", strOrderId}},
                             {username, token, strOrderId, nonce});
}

void SLTravelDetailsViewController::onResponseSuccess(const ServiceResult& result) {
  const Value& reply = result.payload;
  // A non-object payload shows an error message and changes nothing else.
  if (!reply.is_object()) {
    Selvaro::sharedInstance().showUIPromptJustMessage("订单数据错误,请返回重试", true);
    return;
  }
  const Value* date = getMember(reply, "date");
  // ENABLED_CHAT_ 1 means the chat is closed for this order; chatDidClicked reads it to close or
  // open the chat.
  ENABLED_CHAT_ = chatClosed(date ? textOf(*date) : "", Dates::now()) ? 1 : 0;
  const Value* status = getMember(reply, "status");
  strStatus = statusText(status ? textOf(*status) : "");
  dictDetails_ = reply;

  const Value* typeValue = getMember(reply, "type");
  const std::string type = typeValue ? textOf(*typeValue) : "";
  // The previous heights are the fallback, so an unknown type keeps the old layout.
  heights_ = computeHeights(type, reply, strBidding, Window::screenBounds().width, heights_);
  setNavigationItemsAndUI(reply);
  // strType must be set before buildStrip, which passes it to the header.
  strType = type;
  // A model that fails to decode leaves the previous reserveModel_ in place.
  if (auto model = decodeOrderModel(strType, OrderScreen::Detail, reply)) reserveModel_ = model;

  buildStrip(reply);
  // The status follows every reply (a confirmed order must not keep its old state), the strip is built once.
  statusLabel_->setText(strStatus);
  // The table was inserted at the back, so the strip, the bar and any open pop-up's blur are
  // raised above it, in that order.
  view()->bringSubviewToFront(topListItemView_.get());
  view()->bringSubviewToFront(viewNavBar_.get());
  if (popup_ && popup_->blurView()) view()->bringSubviewToFront(popup_->blurView().get());
  tableDetails_->reloadData();
}

void SLTravelDetailsViewController::setNavigationItemsAndUI(const Value& reply) {
  // The previous table and chat view are taken out first, because a new table and a new chat
  // controller are made on every reply.
  if (tableDetails_) tableDetails_->removeFromSuperview();
  if (chatView_ && chatView_->isViewLoaded()) chatView_->view()->removeFromSuperview();
  // Laid out in the screen's own view, whatever part of the window it is given.
  const Rect bounds = view()->frame();

  // The table starts below the 64-point bar and fills the rest of the screen's view.
  tableDetails_ = std::make_shared<TableView>(
      Rect{0, kNavigationBarHeight, bounds.width, bounds.height - kNavigationBarHeight}, TableViewStyle::Plain);
  tableDetails_->setBackgroundColor("clear");
  tableDetails_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableDetails_->setDataSource(selfAs<TableViewDataSource>());
  tableDetails_->setDelegate(selfAs<TableViewDelegate>());
  // Below the strip and the bar, which are brought to the front after each reply.
  view()->insertSubview(tableDetails_, 0);

  // The server sends an empty array while no guide is assigned.
  const Value* bidder = getMember(reply, "bidder");
  std::string target;
  // An array bidder leaves the chat target empty.
  if (bidder && bidder->is_object()) target = getString(*bidder, "id");
  chatView_ = ViewController::create<SLChatViewController>(ImConversationType::Private, target);
  // A missing bidder is passed as an empty array, the same as an unassigned guide.
  chatView_->setBidder(bidder ? *bidder : Value::array());
  auto list = chatView_->conversationMessageCollectionView();
  EdgeInsets inset = list->contentInset();
  inset.top = 95;
  list->setContentInset(inset);
  list->setContentOffset({0, heights_.high0 + 45});
  chatView_->view()->setHidden(true);
  // Index 1 places the chat just above the table and below the strip and bar, which are raised
  // after each reply.
  view()->insertSubview(chatView_->view(), 1);
}

std::shared_ptr<TravelDetailsTopView> SLTravelDetailsViewController::makeTopView(const Value& reply) {
  // The header is high0 tall, the same as row 0. It is built both for the strip and for row 0, and
  // only 自由行套餐 and 美食娱乐 pass it time and person.
  auto top = std::make_shared<TravelDetailsTopView>(Rect{0, 0, Window::screenBounds().width, heights_.high0});
  top->setStrTravelType(strType);
  top->setStrTitle(strTitle);
  if (strType == "自由行套餐" || strType == "美食娱乐") {
    top->setStrTime(getString(reply, "time"));
    top->setStrNum(getString(reply, "person"));
  }
  top->layoutForTopView();
  top->setReserveModel(reserveModel_);
  return top;
}

void SLTravelDetailsViewController::buildStrip(const Value& reply) {
  if (topListItemView_) return;
  const double width = Window::screenBounds().width;
  const double high0 = heights_.high0;
  // The container spans high0 plus the strip, so the header and the strip move together.
  topListItemView_ = std::make_shared<View>(Rect{0, kNavigationBarHeight, width, high0 + kStripHeight});
  topListItemView_->addSubview(makeTopView(reply));
  view()->addSubview(topListItemView_);

  // The strip sits at y high0 inside the container, directly under the header.
  auto strip = std::make_shared<View>(Rect{0, high0, width, kStripHeight});
  strip->setBackgroundColor(kStripGrey);
  topListItemView_->addSubview(strip);
  statusLabel_ = std::make_shared<Label>(strStatus);
  statusLabel_->setFrame({15, 0, 100, kStripHeight});
  statusLabel_->setFontSize(12);
  statusLabel_->setTextColor("#FFFFFF");
  strip->addSubview(statusLabel_);

  std::weak_ptr<SLTravelDetailsViewController> weak = selfAs<SLTravelDetailsViewController>();
  auto makeTab = [&](const char* name, const char* image, const char* selectedImage, double fromRight) {
    auto button = std::make_shared<Button>();
    // Tabs are 35 points square, centred vertically in the strip and placed from the right edge.
    // The details tab is 100 points in when chat is offered, otherwise 50.
    button->setFrame({width - fromRight, (kStripHeight - 35) / 2, 35, 35});
    button->setImage(image);
    button->setImage(selectedImage, ControlState::Selected);
    button->setAccessibilityName(name);
    strip->addSubview(button);
    return button;
  };
  const bool withChat = chatTabOffered(reply);
  detailsButton_ = makeTab(kDetailsTab, "icon-info", "icon-info2", withChat ? 100 : 50);
  detailsButton_->setSelected(true);
  detailsButton_->addTarget(weak, [weak] {
    if (auto self = weak.lock()) self->listDidClicked();
  });
  triangle_ = std::make_shared<ImageView>("triangle");
  // The triangle marker sits 15 points into the selected tab, and selectTab moves it.
  triangle_->setFrame({detailsButton_->frame().x + 15, kStripHeight - 5, 5, 5});
  strip->addSubview(triangle_);
  if (!withChat) return;

  chatButton_ = makeTab(kChatTab, "icon-im", "icon-im2", 50);
  chatButton_->addTarget(weak, [weak] {
    if (auto self = weak.lock()) self->chatDidClicked();
  });
  // When ENTER_STATE is 1, the chat opens by itself after kChatAutoOpenDelay.
  if (ENTER_STATE == 1) {
    // Keeps the screen alive until it runs, as the platform's main-queue block does.
    auto self = selfAs<SLTravelDetailsViewController>();
    RunLoop::main().postAfter(kChatAutoOpenDelay, [self] { self->chatDidClicked(); });
  }
}

// ---- table ----

int SLTravelDetailsViewController::numberOfRowsInSection(TableView&, int) { return dictDetails_.empty() ? 1 : 7; }

// Row order: 0 is the header, 1 the gap under the strip, 2 to 4 the service, 5 the information and
// every later row the price block. high5 is converted from int.
std::optional<double> SLTravelDetailsViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
  switch (path.row) {
    case 0:
      return heights_.high0;
    case 1:
      return kStripHeight;
    case 2:
      return heights_.high2;
    case 3:
      return heights_.high3;
    case 4:
      return heights_.high4;
    case 5:
      return static_cast<double>(heights_.high5);
    default:
      return kPriceRowHeight;
  }
}

std::shared_ptr<TableViewCell> SLTravelDetailsViewController::cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
  const double width = Window::screenBounds().width;
  // Each call builds a new cell sized to the row's height.
  auto cell = plainCell(width, heightForRowAtIndexPath(table, path).value_or(0));
  // Before the first reply, the single row stays empty.
  if (dictDetails_.empty()) return cell;
  View& content = *cell->contentView();
  std::weak_ptr<SLTravelDetailsViewController> weak = selfAs<SLTravelDetailsViewController>();
  DetailRowContext context;
  // The context points into dictDetails_. The builders read it only during this call, and their
  // closures copy what they need.
  context.reply = &dictDetails_;
  context.strType = strType;
  context.strTitle = strTitle;
  context.strBidding = strBidding;
  context.strConfirm = strConfirm;
  context.strStatus = strStatus;
  context.heights = heights_;
  context.width = width;
  context.target = weak;
  context.onInfoEntry = [weak](View& entry) {
    if (auto self = weak.lock()) self->pressViewInfo(entry);
  };
  context.onGuideNumber = [weak](Label& number) {
    if (auto self = weak.lock()) self->makephoneCall(number);
  };
  context.onBottom = [weak](const std::string& title) {
    if (auto self = weak.lock()) self->pressBottom(title);
  };
  context.onConfirm = [weak] {
    if (auto self = weak.lock()) self->pressConfirmOrder();
  };

  switch (path.row) {
    case 0:
      content.addSubview(makeTopView(dictDetails_));
      break;
    case 1:
      content.setBackgroundColor("#EEEEEE");
      // Row 1 is an empty grey gap where the pinned strip shows. Building it re-places the strip
      // for the table's current offset.
      scrollViewDidScroll(table);
      break;
    case 2:
    case 3:
    case 4:
      // Only row 2 returns a picture, and viewCar_ keeps the latest one.
      if (auto picture = detail_rows::buildServiceRow(content, path.row, context)) viewCar_ = picture;
      break;
    case 5:
      detail_rows::buildInfoRow(content, context);
      break;
    default:
      detail_rows::buildPriceRow(content, context);
      break;
  }
  return cell;
}

void SLTravelDetailsViewController::scrollViewDidScroll(ScrollView& table) {
  // Only the details table moves the strip.
  if (&table != tableDetails_.get()) return;
  Point offset = table.contentOffset();
  // No bounce at the top: the header must not come loose from the strip.
  if (offset.y <= 0 && offset.y != 0) {
    table.setContentOffset({offset.x, 0});
    return;  // setting it called this again
  }
  if (!topListItemView_) return;
  Rect frame = topListItemView_->frame();
  // The strip container follows the table up to high0 and then stops. For example, with high0 150
  // an offset of 60 puts it at y 4, and any offset of 150 or more puts it at -86. That leaves just
  // the 54-point strip showing below the 64-point bar.
  frame.y = kNavigationBarHeight - std::min(offset.y, heights_.high0);
  topListItemView_->setFrame(frame);
}

// ---- tabs ----

void SLTravelDetailsViewController::selectTab(const std::shared_ptr<Button>& button) {
  for (const auto& tab : {detailsButton_, chatButton_})
    if (tab) tab->setSelected(tab == button);
  Rect marker = triangle_->frame();
  marker.x = button->frame().x + 15;
  triangle_->setFrame(marker);
}

void SLTravelDetailsViewController::listDidClicked() {
  // Nothing happens when the details tab is already selected.
  if (!detailsButton_ || detailsButton_->selected()) return;
  selectTab(detailsButton_);
  if (chatView_) chatView_->view()->setHidden(true);
  // The strip is re-placed for the table's current offset.
  if (tableDetails_) scrollViewDidScroll(*tableDetails_);
}

void SLTravelDetailsViewController::chatDidClicked() {
  if (!chatButton_ || !chatView_) return;
  // strBidding "0" shows an alert and changes no tab.
  if (strBidding == "0") {
    AlertView::create("此单暂未开启聊天功能!", "该单还未被导游接单, 有导游接单后 \n即可畅游聊天~", {}, "等待导游接单")
        ->show();
    return;
  }
  // The chat is opened or closed on every tap, even when its tab is already selected.
  if (ENABLED_CHAT_ == 1)
    chatView_->closeChatFunction();
  else
    chatView_->openChatFunction();
  if (chatButton_->selected()) return;
  selectTab(chatButton_);
  // When the table sits above high0 + 40, it first scrolls to high0 and the chat shows after
  // kChatRevealDelay. A chat controller released by then is skipped.
  if (tableDetails_->contentOffset().y < heights_.high0 + 40) {
    tableDetails_->setContentOffset({0, heights_.high0}, true);
    std::weak_ptr<SLChatViewController> chat = chatView_;
    RunLoop::main().postAfter(kChatRevealDelay, [chat] {
      if (auto c = chat.lock()) c->view()->setHidden(false);
    });
  } else {
    chatView_->view()->setHidden(false);
  }
}

// ---- pop-ups ----

void SLTravelDetailsViewController::pressViewInfo(View& entry) {
  // One pop-up at a time: while one has a blur view, taps do nothing.
  if (popup_ && popup_->blurView()) return;
  // Each label of the entry is tried as a caption, and the first one that opens a pop-up wins.
  // Labels whose text is no caption, such as the see-details text, open nothing.
  for (const auto& child : entry.subviews()) {
    auto label = std::dynamic_pointer_cast<Label>(child);
    if (!label) continue;
    // A fresh pop-up is made for each try, and popup_ is replaced only when one opens.
    auto popup = std::make_shared<DetailInfoPopup>();
    if (popup->open(*view(), label->text(), dictDetails_)) {
      popup_ = popup;
      return;
    }
  }
}

}  // namespace selvaro
