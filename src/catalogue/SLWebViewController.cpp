#include "catalogue/SLWebViewController.h"

#include <array>
#include <string_view>

#include "app/session/SessionRecord.h"
#include "app/util/Selvaro.h"
#include "booking/SLReserveBlockViewController.h"
#include "booking/SLReserveCateAndTicketViewController.h"
#include "booking/SLReserveSpliceViewController.h"
#include "booking/SLReserveWifiViewController.h"
#include "catalogue/CatalogueTopBar.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadingIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

constexpr double kReserveBarHeight = 45;
constexpr const char* kReserveTint = "#EC3B6E";  // RGB 236, 59, 110
constexpr const char* kOrderEvent = "下单";
constexpr const char* kOtherType = "其他类型";
// Longer addresses are left alone by the id re-read: the product's own rule, kept as it is.
constexpr size_t kMaxIdAddress = 99;

enum class BookingForm { Transfer, Car, Ticket, Service };

BookingForm formForTheme(const std::string& theme) {
  static constexpr std::array<std::string_view, 2> kTransfer{"traffic", "接送机"};
  static constexpr std::array<std::string_view, 6> kCar{"car", "hotel", "locals", "business", "包车畅游", "结伴拼车"};
  static constexpr std::array<std::string_view, 4> kTicket{"mp", "ticket", "美食娱乐", "门票"};
  auto in = [&theme](const auto& names) {
    for (auto name : names)
      if (theme == name) return true;
    return false;
  };
  if (in(kTransfer)) return BookingForm::Transfer;
  if (in(kCar)) return BookingForm::Car;
  if (in(kTicket)) return BookingForm::Ticket;
  return BookingForm::Service;
}

template <class Form>
std::shared_ptr<ViewController> makeForm(const std::string& id) {
  auto form = ViewController::create<Form>();
  form->setId(id);
  return form;
}

std::string mobileHomePage() { return Settings::shared().get("mobile_web_base") + "/service/index.html"; }

}  // namespace

SLWebViewController::~SLWebViewController() {
  if (webView_) webView_->removeFromSuperview();
}

std::string SLWebViewController::pageAddress(const std::string& id) {
  return Settings::shared().get("mobile_web_base") + "/service/jdetail/hide/1/id/" + percentEncode(id) + ".html";
}

std::string SLWebViewController::idFromAddress(const std::string& address, const std::string& current) {
  if (address.size() > kMaxIdAddress) return current;
  auto start = address.find("id/");
  if (start == std::string::npos) return current;
  start += 3;
  auto end = address.find(".html", start);
  // Without an end mark the address names no product; guessing one would book the wrong thing.
  if (end == std::string::npos) return current;
  // The page address carries the id percent-encoded; the id itself is kept as the opener gave it.
  return percentDecode(address.substr(start, end - start));
}

void SLWebViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor("white");
  Rect screen = Window::screenBounds();

  webView_ = std::make_shared<WebView>();
  webView_->setFrame({0, CatalogueTopBar::kHeight, screen.width, screen.height - CatalogueTopBar::kHeight});
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(selfAs<WebViewDelegate>());
  root->addSubview(webView_);

  buildTopBar();

  loader_ = LoadingIndicator::showOn(*root, kLoadingText);
  webView_->loadRequest(pageAddress(id_));
}

void SLWebViewController::buildTopBar() {
  std::weak_ptr<SLWebViewController> weak = selfAs<SLWebViewController>();
  auto top = CatalogueTopBar::addTo(*view(), kTitle, [weak] {
    if (auto self = weak.lock()) self->backAction();
  });
  setBackControl(top.back);
  closeBtn_ = std::make_shared<Button>("关闭");
  closeBtn_->setTitleColor(CatalogueTopBar::kTint);
  closeBtn_->setFrame({70, 27, 50, 30});
  closeBtn_->setHidden(true);
  closeBtn_->addAction([weak] {
    if (auto self = weak.lock()) self->closeAction();
  });
  top.bar->addSubview(closeBtn_);
}

void SLWebViewController::viewDidDisappear(bool animated) {
  SLBaseViewController::viewDidDisappear(animated);
  // The page stays on screen and keeps reporting to this screen; only the reference and the observing end.
  webView_.reset();
  stopObservingLoginViewOccur();
}

bool SLWebViewController::shouldStartLoadWithRequest(WebView& /*webView*/, const std::string& url,
                                                     WebNavigationType /*type*/) {
  if (webView_ && webView_->canGoBack()) closeBtn_->setHidden(false);
  id_ = idFromAddress(url, id_);
  return true;
}

void SLWebViewController::didFinishLoad(WebView& /*webView*/) {
  hideLoader();
  if (!reserveBar_) addReserveBar();
}

void SLWebViewController::didFailLoadWithError(WebView& /*webView*/, const std::string& /*error*/) { hideLoader(); }

void SLWebViewController::hideLoader() {
  if (loader_) loader_->hide();
  loader_.reset();
}

void SLWebViewController::addReserveBar() {
  auto root = view();
  Rect screen = Window::screenBounds();
  reserveBar_ = std::make_shared<View>(Rect{0, screen.height - kReserveBarHeight, screen.width, kReserveBarHeight});
  reserveBtn_ = std::make_shared<Button>(kReserveText);
  reserveBtn_->setFrame({0, 0, screen.width, kReserveBarHeight});
  reserveBtn_->setTitleColor("#FFFFFF");
  reserveBtn_->setBackgroundColor(kReserveTint);
  reserveBtn_->addTarget(selfAs<SLWebViewController>(), &SLWebViewController::getOrderType);
  reserveBar_->addSubview(reserveBtn_);
  root->addSubview(reserveBar_);
}

void SLWebViewController::backAction() {
  if (webView_ && webView_->canGoBack() && webView_->currentUrl() != mobileHomePage()) {
    webView_->goBack();
    return;
  }
  SLBaseViewController::backAction();
}

void SLWebViewController::closeAction() { SLBaseViewController::backAction(); }

void SLWebViewController::getOrderType() {
  Selvaro::sharedInstance().showUIPromptMessage("确认预定信息..", true);
  std::string username = SessionRecord::username();
  std::string token = SessionRecord::token();
  std::string nonce = SessionRecord::nonce();
  reserveOrder_ = std::make_shared<SLReserveOrderService>();
  reserveOrder_->setDelegate(selfAs<BaseServiceDelegate>());
  reserveOrder_->postReserveOrderDress({{"username", username}, {"token", token}, {"id", id_}},
                                       {id_, username, token, nonce});
}

void SLWebViewController::onResponseSuccess(const ServiceResult& result) {
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
  const Value* type = getMember(result.payload, "type");
  theme_ = type ? textOf(*type) : std::string();
  payAtNow();
}

void SLWebViewController::payAtNow() {
  if (theme_.empty()) theme_ = kOtherType;
  BookingForm kind = formForTheme(theme_);
  std::shared_ptr<ViewController> form;
  switch (kind) {
    case BookingForm::Transfer:
      form = makeForm<SLReserveSpliceViewController>(id_);
      break;
    case BookingForm::Car:
      form = makeForm<SLReserveBlockViewController>(id_);
      break;
    case BookingForm::Ticket:
      form = makeForm<SLReserveCateAndTicketViewController>(id_);
      break;
    case BookingForm::Service:
      form = makeForm<SLReserveWifiViewController>(id_);
      break;
  }
  if (auto nav = navigationController()) nav->pushViewController(form, true);
  if (kind != BookingForm::Transfer) {
    if (auto analytics = OutsideServices::shared().analytics()) analytics->event(kOrderEvent, theme_);
  }
}

}  // namespace selvaro
