#include "app/ui/login/SLLoginByPhoneViewController.h"

#include "app/api/SLCommon.h"
#include "app/api/services/AccountServices.h"
#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/KeyboardShift.h"
#include "app/util/SLCommonUtils.h"
#include "app/util/Selvaro.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/GlobalQueue.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

constexpr double kTopBar = 64;  // status bar and the 44-point bar below it
constexpr double kTitleY = 20;  // in the content view
constexpr double kTitleHeight = 30;
constexpr double kAccountY = 100;  // the account field's top, in the content view
constexpr double kCodeY = 160;
constexpr double kFieldHeight = 40;
constexpr double kFieldX = 30;
constexpr double kRandomWidth = 90;

// The width of a text in the 15-point system font, near enough for the bubble around it: the wide (CJK) and
// the narrow characters.
double textWidth(const std::string& text) {
  double width = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    width += n >= 3 ? 15 : 8;
    i += n;
  }
  return width;
}

}  // namespace

// The running countdown: ticks on the global queue, one at a time, each one scheduling the next. It holds the
// screen until it ends; every reference ends up released on the main queue.
struct SLLoginByPhoneViewController::Countdown {
  std::shared_ptr<SLLoginByPhoneViewController> screen;
  int counter = kCountdownSeconds;  // read and decreased by the ticks only
};

SLLoginByPhoneViewController::~SLLoginByPhoneViewController() = default;

void SLLoginByPhoneViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  int flow = SLThirdSDKModel::sharedInstance().sdkType;
  mobileForm_ = flow >= SLThirdSDKModel::kWeChatLogin && flow <= SLThirdSDKModel::kMobileLogin;

  auto root = view();
  Rect screen = Window::screenBounds();
  std::weak_ptr<SLLoginByPhoneViewController> weak = selfAs<SLLoginByPhoneViewController>();
  std::weak_ptr<TextFieldDelegate> asDelegate = selfAs<SLLoginByPhoneViewController>();

  auto background = std::make_shared<ImageView>("beijing_Login_BG");
  background->setFrame(screen);
  root->addSubview(background);

  // The arrow is small; the left third of the bar takes the tap.
  auto back = std::make_shared<Button>();
  back->setImage("fanhui");
  back->setAccessibilityName("返回");
  back->setFrame({0, 20, screen.width / 3, 44});
  back->addTarget(selfAs<SLLoginByPhoneViewController>(), &SLLoginByPhoneViewController::pressBack);
  root->addSubview(back);
  setBackControl(back);

  viewBackGround_ = std::make_shared<View>(Rect{0, kTopBar, screen.width, screen.height - kTopBar});
  viewBackGround_->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressEndEdit();
  });
  root->addSubview(viewBackGround_);
  setEditingEnd(viewBackGround_, EditingEnd::Gesture::Tap);

  setTitle(mobileForm_ ? "手机号码登录" : "青枞账号登录");  // the bar that would show it stays hidden
  labTitle_ = std::make_shared<Label>(title());
  labTitle_->setFrame({0, kTitleY, screen.width, kTitleHeight});
  labTitle_->setTextColor("#FFFFFF");
  labTitle_->setFontSize(25);
  labTitle_->setTextAlignment(TextAlignment::Center);
  viewBackGround_->addSubview(labTitle_);

  double fieldX = kFieldX;
  if (mobileForm_) {
    auto prefix = std::make_shared<Label>("+86");
    prefix->setFrame({kFieldX, kAccountY, 40, kFieldHeight});
    prefix->setTextColor("#FFFFFF");
    viewBackGround_->addSubview(prefix);
    fieldX += 40;
  }
  double right = screen.width - kFieldX;

  textAccount_ = std::make_shared<TextField>(mobileForm_ ? "请输入手机号" : "请输入用户名/手机/邮箱");
  textAccount_->setFrame({fieldX, kAccountY, right - fieldX, kFieldHeight});
  if (mobileForm_) textAccount_->setKeyboardType(KeyboardType::NumberPad);
  textPwd_ = std::make_shared<TextField>(mobileForm_ ? "请输入验证码" : "请输入密码");
  textPwd_->setFrame({kFieldX, kCodeY, right - kFieldX - (mobileForm_ ? kRandomWidth : 0), kFieldHeight});
  if (!mobileForm_) textPwd_->setSecureTextEntry(true);
  for (auto& field : {textAccount_, textPwd_}) {
    field->setTextColor("#FFFFFF");
    field->setPlaceholderColor("#DDDDDD");
    field->setDelegate(asDelegate);
    viewBackGround_->addSubview(field);
    auto line = std::make_shared<View>(Rect{kFieldX, field->frame().y + kFieldHeight, right - kFieldX, 0.5});
    line->setBackgroundColor("#FFFFFF");
    viewBackGround_->addSubview(line);
  }

  if (mobileForm_) {
    btnRandom_ = std::make_shared<Button>("立即获取");
    btnRandom_->setTitleColor("#FFFFFF");
    btnRandom_->setBackgroundImage("anniu3");
    btnRandom_->setFrame({right - kRandomWidth, kCodeY + 5, kRandomWidth, kFieldHeight - 10});
    btnRandom_->addTarget(selfAs<SLLoginByPhoneViewController>(), &SLLoginByPhoneViewController::pressRandom);
    viewBackGround_->addSubview(btnRandom_);
  }

  auto login = std::make_shared<Button>("登录");
  login->setTitleColor("#FFFFFF");
  login->setBackgroundImage("anniu2");
  login->setBackgroundImage("anniu", ControlState::Highlighted);
  login->setFrame({kFieldX, 240, right - kFieldX, 44});
  login->addTarget(selfAs<SLLoginByPhoneViewController>(), &SLLoginByPhoneViewController::pressLogin);
  viewBackGround_->addSubview(login);
}

void SLLoginByPhoneViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  textAccount_->becomeFirstResponder();
}

void SLLoginByPhoneViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

bool SLLoginByPhoneViewController::textFieldShouldChangeCharacters(TextField&, TextRange,
                                                                   const std::string& replacement) {
  if (replacement.empty() && textAccount_->length() == 1) textPwd_->setText("");
  return true;
}

bool SLLoginByPhoneViewController::textFieldShouldBeginEditing(TextField&) {
  KeyboardShift::move(viewBackGround_, -KeyboardShift::kDistance);
  return true;
}

bool SLLoginByPhoneViewController::textFieldShouldEndEditing(TextField&) {
  KeyboardShift::move(viewBackGround_, KeyboardShift::kDistance);
  return true;
}

bool SLLoginByPhoneViewController::textFieldShouldReturn(TextField&) {
  pressEndEdit();
  return true;
}

void SLLoginByPhoneViewController::pressEndEdit() {
  if (auto root = viewIfLoaded()) TextField::endEditing(*root);
}

void SLLoginByPhoneViewController::pressBack() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SLLoginByPhoneViewController::layoutErrorView(const std::string& text) {
  if (viewError_) {
    errorClose_.reset();
    closeError();
  }
  double width = textWidth(text) + 10;
  double height = 18 + 10;
  double centreY = (kTitleY + kTitleHeight + kAccountY) / 2;
  viewError_ = std::make_shared<ImageView>("tishi");
  viewError_->setFrame({(Window::screenBounds().width - width) / 2, centreY - height / 2, width, height});
  auto label = std::make_shared<Label>(text);
  label->setFrame({5, 0, width - 10, height});
  label->setTextColor("#FFFFFF");
  label->setFontSize(15);
  label->setTextAlignment(TextAlignment::Center);
  viewError_->addSubview(label);
  viewBackGround_->addSubview(viewError_);
  std::weak_ptr<SLLoginByPhoneViewController> weak = selfAs<SLLoginByPhoneViewController>();
  errorClose_ = dispatchMainAfter(kErrorSeconds, [weak] {
    if (auto self = weak.lock()) self->closeError();
  });
}

void SLLoginByPhoneViewController::closeError() {
  if (viewError_) viewError_->removeFromSuperview();
  viewError_.reset();
}

void SLLoginByPhoneViewController::pressRandom() {
  if (TextField::utf16Length(textAccount_->text()) != 11) return;
  auto countdown = std::make_shared<Countdown>();
  countdown->screen = selfAs<SLLoginByPhoneViewController>();
  GlobalQueue::shared().post([countdown]() mutable { tick(std::move(countdown)); });
  getRandomNumber();
}

// Global queue.
void SLLoginByPhoneViewController::tick(std::shared_ptr<Countdown> countdown) {
  if (countdown->counter <= 0) {
    dispatchMain([countdown = std::move(countdown)] { countdown->screen->endCountdown(); });
    return;
  }
  int seconds = countdown->counter--;
  dispatchMain([screen = countdown->screen, seconds] { screen->showCountdown(seconds); });
  GlobalQueue::shared().postAfter(1.0, [countdown = std::move(countdown)]() mutable { tick(std::move(countdown)); });
}

void SLLoginByPhoneViewController::showCountdown(int seconds) {
  if (!btnRandom_) return;
  btnRandom_->setHidden(true);
  if (!labRandom_) {
    Rect button = btnRandom_->frame();
    labRandom_ = std::make_shared<Label>();
    labRandom_->setFrame({button.x + button.width - 110, kCodeY, 110, 30});
    labRandom_->setTextAlignment(TextAlignment::Right);
    labRandom_->setTextColor("#FFFFFF");
    labRandom_->setFontSize(15);
    viewBackGround_->addSubview(labRandom_);
  }
  labRandom_->setText(std::to_string(seconds) + "秒后重新发送");
}

void SLLoginByPhoneViewController::endCountdown() {
  if (btnRandom_) btnRandom_->setHidden(false);
  if (labRandom_) labRandom_->removeFromSuperview();
  labRandom_.reset();
}

void SLLoginByPhoneViewController::getRandomNumber() {
  std::string mobile = textAccount_->text();
  std::string timestamp = SLCommon::getTimeStamp();
  randomService_ = std::make_shared<SLRandomNumService>();
  randomService_->setDelegate(selfAs<SLLoginByPhoneViewController>());
  randomService_->postRandomNumber({{"mobile", mobile}, {"timestamp", timestamp}},
                                   {mobile, timestamp, Settings::shared().get("signing_salt")});
}

void SLLoginByPhoneViewController::pressLogin() {
  int flow = SLThirdSDKModel::sharedInstance().sdkType;
  std::string account = textAccount_->text();
  std::string secret = textPwd_->text();
  if (flow == SLThirdSDKModel::kMobileLogin && TextField::utf16Length(account) != 11) {
    layoutErrorView("手机号码不正确，请重新输入!");
    return;
  }
  if (secret.empty()) {
    layoutErrorView("请输入密码!");
    return;
  }
  if (account.empty()) {
    layoutErrorView("请输入青枞账号!");
    return;
  }

  Value registration = OutsideServices::shared().push()->registrationId();
  std::string deviceToken =
      SLCommonUtils::isEmptyString(registration) ? account + "default" : SLCommonUtils::emptyString(registration);
  std::string salt = Settings::shared().get("signing_salt");
  std::string path;
  Params params;
  SignatureArray array;
  const char* authtype = flow == SLThirdSDKModel::kWeChatLogin  ? "weixin"
                         : flow == SLThirdSDKModel::kQQLogin    ? "qq"
                         : flow == SLThirdSDKModel::kWeiboLogin ? "weibo"
                                                                : nullptr;
  if (flow == SLThirdSDKModel::kMobileLogin || authtype) {
    path = "/user/mlogin";
    params = {{"mobile", account}, {"mcode", secret}, {"devicetoken", deviceToken}, {"type", "iOS"}};
    array = {account, secret, deviceToken, "iOS", salt};
    if (authtype) {
      const std::string& authkey = SLThirdSDKModel::sharedInstance().authkey;
      params["authkey"] = authkey;
      params["authtype"] = authtype;
      array.push_back(authkey);
      array.push_back(authtype);
    }
  } else {
    // The own-account form, whatever other flow code is running.
    path = "/user/login";
    params = {{"username", account}, {"passwd", secret}, {"devicetoken", deviceToken}, {"type", "iOS"}};
    array = {account, secret, deviceToken, "iOS", salt};
  }
  loginService_ = std::make_shared<SLLoginService>();
  loginService_->setDelegate(selfAs<SLLoginByPhoneViewController>());
  loginService_->loginPost(params, array, path);
}

void SLLoginByPhoneViewController::onResponseSuccess(const ServiceResult& result) { handleLoginReply(result); }

void SLLoginByPhoneViewController::onResponseSuccessLoginSDK(const ServiceResult& result) { handleLoginReply(result); }

void SLLoginByPhoneViewController::handleLoginReply(const ServiceResult& result) {
  // The SMS-code reply comes here too and needs nothing.
  auto login = result.objectAs<SLLoginObj>();
  if (!login) return;
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  dismissSelfView(login);
}

void SLLoginByPhoneViewController::dismissSelfView(const std::shared_ptr<SLLoginObj>& login) {
  if (!login) return;
  loginObj_ = login;
  textAccount_->setText("");
  // The typed password or code is not kept.
  SessionRecord::writeLogin(SessionRecord::valuesOf(*login), true);
  NotificationCenter::defaultCenter().post(kLoginSucceed);
  dismissViewControllerAnimated(true, [] {
    if (SLThirdSDKModel::sharedInstance().isLoginToTravel)
      NotificationCenter::defaultCenter().post(kChangeToTravelList);
  });
}

}  // namespace selvaro
