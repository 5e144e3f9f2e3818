#include "catalogue/SLMainViewController.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <thread>

#include "app/AppVersion.h"
#include "app/api/CPHTTPRequestManager.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "app/ui/login/LoginFlow.h"
#include "app/util/SLTipView.h"
#include "app/util/Selvaro.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLWantDressViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

struct PanelSpec {
  int tag;
  const char* picture;
  const char* icon;
  const char* caption;
};

constexpr PanelSpec kPanels[] = {
    {SLMainViewController::kTripsPanel, "bg  行程", "icon xingcheng", "查看我的旅行"},
    {SLMainViewController::kLocatedPanel, "bg  lvxing", "icon lvxing", "我在旅行中"},
    {SLMainViewController::kSelectionPanel, "bg  xiangqu", "icon xiangqu", "我想要去..."},
};

// strtol's reading of one part, saturating like it.
long long partNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

Rect centredAt(double cx, double cy, double width, double height) {
  return {cx - width / 2, cy - height / 2, width, height};
}

}  // namespace

void SLMainViewController::init() {
  SLBaseViewController::init();
  enterTravelMainVC_ = false;
  fortest_ = "true";
}

void SLMainViewController::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor("white");
  buildPanels();
  // After the panels, so the welcome tip is drawn above them.
  welcomeViewManage();
  std::weak_ptr<SLMainViewController> weak = selfAs<SLMainViewController>();
  changeToTravelList_ =
      NotificationCenter::defaultCenter().addObserver(kChangeToTravelList, [weak](const Notification&) {
        if (auto self = weak.lock()) self->changeToTravel();
      });
}

void SLMainViewController::buildPanels() {
  Rect screen = Window::screenBounds();
  double height = 0.333 * screen.height;
  std::weak_ptr<SLMainViewController> weak = selfAs<SLMainViewController>();
  panels_.clear();
  double y = 0;
  for (const auto& entry : kPanels) {
    auto panel = std::make_shared<ImageView>(entry.picture);
    panel->setFrame({0, y, screen.width, height});
    panel->setDecorative(true);  // the background under the panel's icon and caption
    panel->setTag(entry.tag);
    panel->setUserInteractionEnabled(true);
    int tag = entry.tag;
    panel->addTapAction(weak, [weak, tag] {
      if (auto self = weak.lock()) self->tapPanel(tag);
    });
    y += height + 1;

    double cx = screen.width / 2;
    auto icon = std::make_shared<ImageView>(entry.icon);
    icon->setFrame(centredAt(cx, height / 2 - 30, 50, 50));
    panel->addSubview(icon);
    double captionY = height / 2 + 15;
    auto caption = std::make_shared<Label>(entry.caption);
    caption->setFrame(centredAt(cx, captionY, screen.width, 30));
    caption->setTextColor("white");
    caption->setFontSize(23);
    caption->setTextAlignment(TextAlignment::Center);
    panel->addSubview(caption);

    if (entry.tag == kLocatedPanel) {
      locateButton_ = std::make_shared<Button>("立即定位");
      locateButton_->setFrame(centredAt(cx, captionY + 40, 130, 40));
      locateButton_->setBackgroundColor("clear");
      locateButton_->setTitleColor("white");
      // The kit reports only the finished tap (touch-up inside), where the pressed tint is already gone.
      locateButton_->addTarget(weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->locateButton_->setBackgroundColor("clear");
        self->openLocatedCity();
      });
      panel->addSubview(locateButton_);
    } else if (entry.tag == kSelectionPanel) {
      auto small = std::make_shared<View>(centredAt(cx, captionY + 35, 230, 43));
      small->setAccessibilityName("SLMainSmallView");
      small->setUserInteractionEnabled(false);
      panel->addSubview(small);
    }
    panels_.push_back(panel);
    view()->addSubview(panel);
  }
}

std::shared_ptr<ImageView> SLMainViewController::panel(int tag) const {
  for (const auto& p : panels_)
    if (p->tag() == tag) return p;
  return nullptr;
}

void SLMainViewController::viewDidAppear(bool animated) {
  SLBaseViewController::viewDidAppear(animated);
  auto nav = navigationController();
  if (gotoSelectedCity_) {
    if (nav) nav->pushViewController(ViewController::create<SLWantDressViewController>(), true);
    gotoSelectedCity_ = false;
  }
  if (enterTravelMainVC_) {
    if (auto trips = nav ? Screens::make(screens::TripList{}) : nullptr) nav->pushViewController(trips, true);
    enterTravelMainVC_ = false;
  }
}

void SLMainViewController::changeToTravel() {
  auto nav = navigationController();
  if (auto trips = nav ? Screens::make(screens::TripList{}) : nullptr) nav->pushViewController(trips, true);
}

void SLMainViewController::tapPanel(int tag) {
  switch (tag) {
    case kTripsPanel:
      openTrips();
      break;
    case kLocatedPanel:
      openLocatedCity();
      break;
    case kSelectionPanel:
      openCitySelection();
      break;
    default:
      break;
  }
}

void SLMainViewController::openTrips() {
  if (SessionRecord::signedIn()) {
    changeToTravel();
    return;
  }
  SLThirdSDKModel::sharedInstance().isLoginToTravel = true;
  LoginFlow::present(*this, fortest_.is_string() && fortest_.get<std::string>() == "true");
}

void SLMainViewController::openLocatedCity() {
  auto home = ViewController::create<SLHomeViewController>();
  home->startLocation();
  if (auto nav = navigationController()) nav->pushViewController(home, true);
}

void SLMainViewController::openCitySelection() {
  if (auto nav = navigationController())
    nav->pushViewController(ViewController::create<SLWantDressViewController>(), true);
}

void SLMainViewController::welcomeViewManage() {
  auto& defaults = UserDefaults::standard();
  if (defaults.boolForKey(keys::kIsFirst)) {
    // A short hold of the main thread on every later start. Only on the real clock: under a test's manual
    // clock nothing is gained by stalling the thread.
    if (dynamic_cast<const SystemClock*>(&RunLoop::main().clock()))
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
  } else {
    SLTipView::ShowTipViewWithText("欢迎使用", *view());
    defaults.setBool(keys::kIsFirst, true);
    defaults.synchronize();
  }
  detectionVersion();
}

void SLMainViewController::detectionVersion() {
  std::weak_ptr<SLMainViewController> weak = selfAs<SLMainViewController>();
  CPHTTPRequestManager manager(CPHTTPRequestManager::uploadReplyTypes());
  versionRequest_ = manager.POST(
      Settings::shared().userApiBase() + kVersionPath, {},
      [weak](const Value& reply) {
        if (auto self = weak.lock()) self->resolveVersionInfo(reply);
      },
      [weak](const ServiceError&) {
        if (!weak.lock()) return;
        auto& defaults = UserDefaults::standard();
        defaults.setString(keys::kForTest, "true");
        defaults.synchronize();
        Selvaro::sharedInstance().showUIPromptJustMessage("请检查您的网络连接!", true);
      });
}

void SLMainViewController::resolveVersionInfo(const Value& reply) {
  updateState_ = getString(reply, "enforce");
  if (reply.is_object() && versionIsOlder(kAppShortVersion, getString(reply, "version"))) {
    url_ = getString(reply, "url");
    updateAlert();
  }
  const Value* fortest = getMember(reply, "fortest");
  fortest_ = fortest ? *fortest : Value();
  auto& defaults = UserDefaults::standard();
  defaults.setObject(keys::kForTest, fortest_);
  defaults.synchronize();
}

void SLMainViewController::updateAlert() {
  std::weak_ptr<AlertViewDelegate> delegate = selfAs<SLMainViewController>();
  if (updateState_ == "true")
    alert_ = AlertView::create("版本更新", "有新版本更新", delegate, "立即更新");
  else
    alert_ = AlertView::create("版本更新", "有新版本更新", delegate, "下次更新", {"立即更新"});
  alert_->show();
}

void SLMainViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
  if (&alert != alert_.get()) return;
  if (updateState_ == "true" || buttonIndex == 1) UrlOpener::shared().openURL(url_);
}

std::vector<long long> SLMainViewController::exchangeVersionNum(const std::string& version) {
  std::vector<long long> parts;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(partNumber(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool SLMainViewController::versionIsOlder(const std::string& local, const std::string& remote) {
  auto a = exchangeVersionNum(local);
  auto b = exchangeVersionNum(remote);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    long long x = i < a.size() ? a[i] : 0;
    long long y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace selvaro
