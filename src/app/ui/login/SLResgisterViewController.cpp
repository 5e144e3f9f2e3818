#include "app/ui/login/SLResgisterViewController.h"

#include "app/api/services/AccountServices.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/KeyboardShift.h"
#include "app/util/SLCommonUtils.h"
#include "app/util/Selvaro.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

namespace {

constexpr double kTopBar = 64;
constexpr double kFieldX = 30;
constexpr double kFieldHeight = 40;

void toast(const std::string& text) { Selvaro::sharedInstance().showUIPromptJustMessage(text, true); }

}  // namespace

void SLResgisterViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  Rect screen = Window::screenBounds();
  std::weak_ptr<SLResgisterViewController> weak = selfAs<SLResgisterViewController>();
  std::weak_ptr<TextFieldDelegate> asDelegate = selfAs<SLResgisterViewController>();

  auto background = std::make_shared<ImageView>("beijing_Login_BG");
  background->setFrame(screen);
  root->addSubview(background);
  root->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressClose();
  });
  setEditingEnd(root, EditingEnd::Gesture::Tap);

  auto back = std::make_shared<Button>();
  back->setImage("fanhui");
  back->setAccessibilityName("返回");
  back->setFrame({0, 20, screen.width / 3, 44});
  back->addTarget(selfAs<SLResgisterViewController>(), &SLResgisterViewController::pressBack);
  root->addSubview(back);
  setBackControl(back);

  viewBackGround_ = std::make_shared<View>(Rect{0, kTopBar, screen.width, screen.height - kTopBar});
  root->addSubview(viewBackGround_);

  setTitle("注册账号");  // the bar that would show it stays hidden
  auto title = std::make_shared<Label>(this->title());
  title->setFrame({0, 20, screen.width, 30});
  title->setTextColor("#FFFFFF");
  title->setFontSize(25);
  title->setTextAlignment(TextAlignment::Center);
  viewBackGround_->addSubview(title);

  double width = screen.width - 2 * kFieldX;
  textAccount_ = std::make_shared<TextField>("请输入手机号");
  textAccount_->setKeyboardType(KeyboardType::NumberPad);
  textPwd1_ = std::make_shared<TextField>("请输入密码");
  textPwd2_ = std::make_shared<TextField>("请确认密码");
  double y = 100;
  for (auto& field : {textAccount_, textPwd1_, textPwd2_}) {
    if (field != textAccount_) field->setSecureTextEntry(true);
    field->setFrame({kFieldX, y, width, kFieldHeight});
    field->setTextColor("#FFFFFF");
    field->setPlaceholderColor("#DDDDDD");
    field->setDelegate(asDelegate);
    viewBackGround_->addSubview(field);
    auto line = std::make_shared<View>(Rect{kFieldX, y + kFieldHeight, width, 0.5});
    line->setBackgroundColor("#FFFFFF");
    viewBackGround_->addSubview(line);
    y += 60;
  }

  auto submit = std::make_shared<Button>("注册");
  submit->setTitleColor("#FFFFFF");
  submit->setBackgroundImage("anniu2");
  submit->setBackgroundImage("anniu", ControlState::Highlighted);
  submit->setFrame({kFieldX, y + 20, width, 44});
  submit->addTarget(selfAs<SLResgisterViewController>(), &SLResgisterViewController::pressLogin);
  viewBackGround_->addSubview(submit);
}

void SLResgisterViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (registerService_) registerService_->setDelegate({});
  delayedBack_.reset();
}

bool SLResgisterViewController::textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) {
  if (replacement.empty() && textAccount_->length() == 1) {
    textPwd1_->setText("");
    textPwd2_->setText("");
  }
  return true;
}

bool SLResgisterViewController::textFieldShouldBeginEditing(TextField&) {
  KeyboardShift::move(viewBackGround_, -KeyboardShift::kDistance);
  return true;
}

bool SLResgisterViewController::textFieldShouldEndEditing(TextField&) {
  KeyboardShift::move(viewBackGround_, KeyboardShift::kDistance);
  return true;
}

bool SLResgisterViewController::textFieldShouldReturn(TextField&) {
  pressClose();
  return true;
}

void SLResgisterViewController::pressClose() {
  if (auto root = viewIfLoaded()) TextField::endEditing(*root);
}

void SLResgisterViewController::pressLogin() {
  std::string mobile = textAccount_->text();
  std::string password = textPwd1_->text();
  if (mobile.empty()) return toast("请输入手机号");
  if (password.empty()) return toast("请输入密码");
  if (textPwd2_->text().empty()) return toast("请输入密码");
  if (password != textPwd2_->text()) return toast("密码输入不一致!");

  Value registration = OutsideServices::shared().push()->registrationId();
  std::string deviceToken =
      SLCommonUtils::isEmptyString(registration) ? mobile + "default" : SLCommonUtils::emptyString(registration);
  registerService_ = std::make_shared<SLResgisterService>();
  registerService_->setDelegate(selfAs<SLResgisterViewController>());
  registerService_->registerPost(
      {{"mobile", mobile}, {"type", "iOS"}, {"passwd", password}, {"devicetoken", deviceToken}},
      {mobile, password, deviceToken, "iOS", Settings::shared().get("signing_salt")});
}

void SLResgisterViewController::onResponseSuccess(const ServiceResult& result) {
  // The account exists whatever the payload: keys it does not carry are removed, as from any login reply.
  // A new account must not connect chat with the previous user's token.
  UserDefaults::standard().removeObjectForKey(keys::kRongToken);
  SessionRecord::writeLogin(result.payload, false);
  toast("注册成功");
  std::weak_ptr<SLResgisterViewController> weak = selfAs<SLResgisterViewController>();
  delayedBack_ = dispatchMainAfter(kConfirmSeconds, [weak] {
    if (auto self = weak.lock()) self->pressBack();
  });
}

void SLResgisterViewController::pressBack() {
  delayedBack_.reset();
  dismissViewControllerAnimated(true);
}

}  // namespace selvaro
