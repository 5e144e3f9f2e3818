#include "trips/review/SLPingjiaVC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/api/services/TripServices.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/util/Selvaro.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "trips/detail/TelephoneNumber.h"

namespace selvaro {

namespace {

constexpr double kTopBarHeight = 64;
// The header gets no booking model here, so it shows the logo, the type name under it and the title.
constexpr double kHeaderHeight = 110;
constexpr double kTextBoxHeight = 70;
constexpr double kRowSpacing = 50;
constexpr double kCaptionWidth = 110;
constexpr double kStarSize = 30;
constexpr double kPopDelay = 2.0;
constexpr const char* kChosenColor = "#EC3B6E";
constexpr const char* kPlaceholderColor = "#999999";
constexpr const char* kRequestFailed = "NOTIFICATION_FAILED";
constexpr const char* kLevelWords[] = {"好评", "中评", "差评"};
constexpr const char* kCaptions[] = {"整体服务评价", "导游是否准时", "导游服务态度", "行程是否熟悉"};

// Network failures reach the screen too, so it knows the review may be sent again.
class ReviewPost : public SLPingjiaService {
 public:
  void processResponseObjectFailed(const ServiceError& error) override {
    SLPingjiaService::processResponseObjectFailed(error);
    forwardFailure(error);
  }
};

// A row of five stars, drawn with the name a touch reaches it by and its rating, so a person in the shell knows
// which row to touch. The name is not the question's caption, which lies beside the row and takes no touch.
class StarRow : public View {
 public:
  StarRow(Rect frame, const std::string& question) : View(frame) { setAccessibilityName(question + " 星级"); }
  void setStars(int stars) { stars_ = stars; }
  std::string kind() const override { return "stars"; }
  std::string renderLine() const override {
    return "(stars " + accessibilityName() + ") " + std::to_string(stars_) + "/5";
  }

 private:
  int stars_ = 0;
};

std::shared_ptr<Label> addLabel(View& parent, const std::string& text, Rect frame, double fontSize) {
  auto label = std::make_shared<Label>(text);
  label->setFrame(frame);
  label->setFontSize(fontSize);
  parent.addSubview(label);
  return label;
}

}  // namespace

int starsForTouch(double x, double rowWidth) {
  const double cell = rowWidth / 5;
  const auto c = static_cast<int64_t>(std::clamp(x, -1e9, 1e9));
  const auto t = static_cast<int64_t>(cell);
  // A row narrower than five points has cells under one point wide; the touched cell is still the answer.
  if (t == 0) return cell > 0 ? static_cast<int>(std::clamp(std::ceil(x / cell), 1.0, 5.0)) : 1;
  if (c % t == c) return 1;
  int64_t n = static_cast<int64_t>(std::clamp(x / cell, -1e9, 1e9)) + (c % t != 0 ? 1 : 0);
  return static_cast<int>(std::clamp<int64_t>(n, 1, 5));
}

SLPingjiaVC::SLPingjiaVC() = default;
SLPingjiaVC::~SLPingjiaVC() = default;

void SLPingjiaVC::viewDidLoad() {
  SLBaseViewController::viewDidLoad();
  numPingjia = starNum1 = starNum2 = starNum3 = 0;
  setTitle("评价");
  setHidesBackButton(true);
  view()->setBackgroundColor("#FFFFFF");
  const Rect bounds = Window::screenBounds();

  scroll_ = std::make_shared<ScrollView>(Rect{0, kTopBarHeight, bounds.width, bounds.height - kTopBarHeight});
  view()->addSubview(scroll_);
  topView_ = std::make_shared<TravelDetailsTopView>(Rect{0, 0, bounds.width, kHeaderHeight});
  topView_->setStrTravelType(strType);
  topView_->setStrTitle(strTitle);
  topView_->layoutForTopView();
  scroll_->addSubview(topView_);
  buildControls(topView_->frame().height + 15);
  buildTopBar();

  // A tap anywhere ends text editing.
  std::weak_ptr<ViewController> weak = weak_from_this();
  view()->addTapAction(weak, [this] { TextField::endEditing(*view()); });
}

void SLPingjiaVC::buildTopBar() {
  const double width = Window::screenBounds().width;
  auto bar = std::make_shared<View>(Rect{0, 0, width, kTopBarHeight});
  bar->setBackgroundColor("#FFFFFF");
  view()->addSubview(bar);

  auto back = std::make_shared<View>(Rect{0, 20, width / 3, 44});
  auto arrow = std::make_shared<ImageView>("back");
  arrow->setFrame({10, 12, 20, 20});
  back->addSubview(arrow);
  addLabel(*back, "返回", {32, 0, 60, 44}, 16);
  std::weak_ptr<ViewController> weak = weak_from_this();
  back->addTapAction(weak, [this] { backAction(); });
  bar->addSubview(back);

  auto title = addLabel(*bar, "评价", {width / 3, 20, width / 3, 44}, 20);
  title->setTextAlignment(TextAlignment::Center);

  auto right = std::make_shared<Button>("联系客服");
  right->setFrame({width - 90, 20, 80, 44});
  right->addTarget(weak, [this] { pressRight(); });
  bar->addSubview(right);
}

void SLPingjiaVC::buildControls(double top) {
  const double width = Window::screenBounds().width;
  std::weak_ptr<ViewController> weak = weak_from_this();

  auto box = std::make_shared<View>(Rect{15, top, width - 30, kTextBoxHeight});
  box->setBackgroundColor("#E1E1E1");  // the 1-pt frame around the text
  scroll_->addSubview(box);
  viewText = std::make_shared<TextView>(Rect{1, 1, width - 32, kTextBoxHeight - 2});
  viewText->setText(kPlaceholder);
  viewText->setTextColor(kPlaceholderColor);
  viewText->setAccessibilityName("评价内容");
  viewText->setDelegate(selfAs<TextViewDelegate>());
  box->addSubview(viewText);

  const double rowsTop = top + kTextBoxHeight + 15;
  for (int i = 0; i < 4; ++i)
    addLabel(*scroll_, kCaptions[i], {15, rowsTop + kRowSpacing * i, kCaptionWidth - 15, 30}, 14)
        ->setTextColor("#999999");

  for (int i = 0; i < 3; ++i) {
    auto level = std::make_shared<View>(Rect{kCaptionWidth + 70.0 * i, rowsTop, 60, 30});
    auto& image = levelImages_[static_cast<size_t>(i)];
    image = std::make_shared<ImageView>("ping2");
    image->setHighlightedImageName("ping1");
    image->setFrame({0, 0, 60, 30});
    level->addSubview(image);
    auto& word = levelWords_[static_cast<size_t>(i)];
    word = addLabel(*level, kLevelWords[i], {0, 0, 60, 30}, 14);
    word->setTextAlignment(TextAlignment::Center);
    // One choice to a person: the word, and its mark when chosen.
    level->addPart(word);
    level->addPart(image);
    level->addTapAction(weak, [this, i] { chooseLevel(i + 1); });
    scroll_->addSubview(level);
  }

  widthForStar = static_cast<int>((width - kCaptionWidth - 15) / 5);
  for (int row = 0; row < 3; ++row) {
    auto stars = std::make_shared<StarRow>(
        Rect{kCaptionWidth, rowsTop + kRowSpacing * (row + 1), 5.0 * widthForStar, 30}, kCaptions[row + 1]);
    // The rating is taken as the finger lands; the tap that may follow adds nothing.
    stars->setTouchesBeganHandler([weak, row](Point at) {
      if (auto self = std::static_pointer_cast<SLPingjiaVC>(weak.lock())) self->touchStarRow(row, at.x);
    });
    starRows_[static_cast<size_t>(row)] = stars;
    scroll_->addSubview(stars);
    redrawStars(row, 0);
  }

  const double bottom = rowsTop + kRowSpacing * 4;
  auto line = std::make_shared<ImageView>("#E1E1E1");
  line->setFrame({0, bottom, width, 1});
  scroll_->addSubview(line);
  auto submit = std::make_shared<Button>("提交评价");
  submit->setFrame({15, bottom + 15, width - 30, 45});
  submit->setBackgroundImage("pingjia#EC3B6E");
  submit->addTarget(weak, [this] { pressPingjia(); });
  scroll_->addSubview(submit);
  scroll_->setContentSize({width, bottom + 75});
}

std::shared_ptr<View> SLPingjiaVC::starRow(int row) const {
  if (row < 0 || row > 2) return nullptr;
  return starRows_[static_cast<size_t>(row)];
}

void SLPingjiaVC::chooseLevel(int level) {
  if (level < 1 || level > 3) return;
  for (int i = 0; i < 3; ++i) {
    const bool chosen = i + 1 == level;
    levelImages_[static_cast<size_t>(i)]->setHighlighted(chosen);
    levelWords_[static_cast<size_t>(i)]->setTextColor(chosen ? kChosenColor : "#000000");
  }
  numPingjia = level;
}

void SLPingjiaVC::touchStarRow(int row, double x) {
  auto stars = starRow(row);
  if (!stars) return;
  const int n = starsForTouch(x, stars->frame().width);
  (row == 0 ? starNum1 : row == 1 ? starNum2 : starNum3) = n;
  redrawStars(row, n);
}

void SLPingjiaVC::redrawStars(int row, int stars) {
  auto starsView = starRow(row);
  std::static_pointer_cast<StarRow>(starsView)->setStars(stars);
  for (auto& old : std::vector<std::shared_ptr<View>>(starsView->subviews())) old->removeFromSuperview();
  for (int k = 0; k < 5; ++k) {
    auto star = std::make_shared<ImageView>(k < stars ? "star1" : "star3");
    star->setFrame({double(k * widthForStar + widthForStar / 2) - kStarSize / 2, 0, kStarSize, kStarSize});
    star->setDecorative(true);  // the row already reads as its rating ("3/5")
    starsView->addSubview(star);
  }
}

void SLPingjiaVC::textViewDidBeginEditing(TextView& text) {
  if (text.text() != kPlaceholder) return;
  text.setText("");
  text.setTextColor("#000000");
}

void SLPingjiaVC::textViewDidEndEditing(TextView& text) {
  if (!text.text().empty()) return;
  text.setText(kPlaceholder);
  text.setTextColor(kPlaceholderColor);
}

void SLPingjiaVC::pressPingjia() {
  // One review at a time: a second tap while the first is on its way would post it twice, and once the server
  // has taken it, taps in the moments before the screen closes must not post it again.
  if (sending_ || reviewed_) return;
  const std::string content = viewText ? viewText->text() : "";
  if (numPingjia == 0 || content.empty() || content == kPlaceholder) return;
  if (starNum1 == 0 || starNum2 == 0 || starNum3 == 0) return;

  const std::string username = SessionRecord::username();
  const std::string token = SessionRecord::token();
  const std::string level = std::to_string(numPingjia);
  const std::string star = std::to_string(starNum1);
  const std::string star2 = std::to_string(starNum2);
  const std::string star3 = std::to_string(starNum3);
  const Params params = {{"username", username}, {"token", token}, {"id", strOrderId}, {"level", level},
                         {"star", star},         {"star2", star2}, {"star3", star3},   {"content", content}};
  const SignatureArray array = {username, token,  SessionRecord::nonce(), strOrderId, level, star, star2,
                                star3,    content};

  sending_ = true;
  std::weak_ptr<ViewController> weak = weak_from_this();
  // An error reply is shown by the service layer and ends the wait here too.
  failedObserver_ = NotificationCenter::defaultCenter().addObserver(kRequestFailed, [weak](const Notification&) {
    if (auto self = std::static_pointer_cast<SLPingjiaVC>(weak.lock())) self->sendingEnded();
  });
  pingjiaService = std::make_shared<ReviewPost>();
  pingjiaService->setDelegate(selfAs<BaseServiceDelegate>());
  pingjiaService->postPingjia(params, array);
}

void SLPingjiaVC::sendingEnded() {
  sending_ = false;
  failedObserver_ = ObserverToken();
}

void SLPingjiaVC::onResponseDownPingjiaSuccess(const ServiceResult&) {
  sendingEnded();
  reviewed_ = true;
  Selvaro::sharedInstance().showUIPromptJustMessage("评价成功！", true);
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  std::weak_ptr<ViewController> weak = weak_from_this();
  RunLoop::main().postAfter(kPopDelay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
  });
}

void SLPingjiaVC::onResponseFailed(const ServiceError&) { sendingEnded(); }

void SLPingjiaVC::viewWillDisappear(bool animated) {
  SLBaseViewController::viewWillDisappear(animated);
  // A reply that comes once the screen is going away is dropped: no toast, no refresh flag.
  if (pingjiaService) pingjiaService->setDelegate({});
  sendingEnded();
}

void SLPingjiaVC::pressRight() {
  if (strTel.empty()) return;
  const std::string number = telephone::nationalNumber(strTel);
  // A number without digits cannot be dialled, so no choice is offered.
  if (number.empty()) return;
  ActionSheet::create("", selfAs<ActionSheetDelegate>(), "取消", {"境内拨打 " + number, "境外拨打 +86 " + number})
      ->showInView(view().get());
}

void SLPingjiaVC::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  std::optional<std::string> url;
  if (buttonIndex == 0) url = telephone::domesticAddress(strTel);
  if (buttonIndex == 1) url = telephone::internationalAddress(strTel);
  if (url) placeCall(*url);
}

// An invisible web view loads the address, so the system asks the person before it calls.
void SLPingjiaVC::placeCall(const std::string& url) {
  auto web = std::make_shared<WebView>();
  web->setFrame({0, 0, 0, 0});
  view()->addSubview(web);
  web->loadRequest(url);
}

}  // namespace selvaro
