#include "app/ui/login/SLLoginChooser.h"

#include "app/session/SLThirdSDKModel.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "app/util/Selvaro.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

constexpr double kStatusBar = 20;
constexpr double kBar = 44;

}  // namespace

void SLLoginChooser::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  Rect screen = Window::screenBounds();
  std::weak_ptr<SLLoginChooser> weak = selfAs<SLLoginChooser>();

  auto background = std::make_shared<ImageView>("beijing_Login_BG");
  background->setFrame(screen);
  root->addSubview(background);

  // The mark is small; the whole right third of the bar below the status bar takes the tap.
  auto close = std::make_shared<Button>();
  close->setImage("guanbi");
  close->setAccessibilityName("关闭");
  close->setFrame({screen.width * 2 / 3, kStatusBar, screen.width / 3, kBar});
  close->addTarget(selfAs<SLLoginChooser>(), &SLLoginChooser::pressClose);
  root->addSubview(close);
  // The flow's only way back is to close it.
  setBackControl(close);

  // Named for a reader by the title it shows; its bar, which would show the name, stays hidden.
  setTitle("青枞旅行");
  auto title = std::make_shared<Label>(this->title());
  title->setFrame({0, 100, screen.width, 40});
  title->setTextColor("#FFFFFF");
  title->setFontSize(28);
  title->setTextAlignment(TextAlignment::Center);
  root->addSubview(title);

  addChoices(*root);

  auto reg = std::make_shared<Label>("注册账号");
  reg->setFrame({screen.width - 110, screen.height - 40, 100, 30});
  reg->setTextColor("#FFFFFF");
  reg->setFontSize(15);
  reg->setTextAlignment(TextAlignment::Right);
  reg->setUserInteractionEnabled(true);
  reg->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressRegister();
  });
  root->addSubview(reg);

  phoneOccur_ = NotificationCenter::defaultCenter().addObserver(kLoginPhoneOccur, [weak](const Notification&) {
    if (auto self = weak.lock()) self->changetoLogin();
  });
  loggedIn_ = NotificationCenter::defaultCenter().addObserver(kLoginInAppDelegate, [weak](const Notification&) {
    if (auto self = weak.lock()) self->DISMISSvC();
  });
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

void SLLoginChooser::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  Selvaro::sharedInstance().hideAllUIPromptMessage(true);
}

void SLLoginChooser::pressClose() { closeFlow(true); }

void SLLoginChooser::DISMISSvC() { closeFlow(false); }

void SLLoginChooser::closeFlow(bool announce) {
  // An outside app answering after this is answering nobody.
  OutsideSignIn::stopWaiting();
  std::function<void()> done;
  if (announce) done = [] { NotificationCenter::defaultCenter().post(kLoginCancel); };
  dismissViewControllerAnimated(true, std::move(done));
}

void SLLoginChooser::pressRegister() {
  if (auto nav = navigationController())
    nav->pushViewController(ViewController::create<SLResgisterViewController>(), true);
}

void SLLoginChooser::pressLoginSelvaro() {
  SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kAccountLogin;
  changetoLogin();
}

void SLLoginChooser::changetoLogin() {
  loginPage_ = ViewController::create<SLLoginByPhoneViewController>();
  if (auto nav = navigationController()) nav->pushViewController(loginPage_, true);
}

std::shared_ptr<Button> SLLoginChooser::wideButton(const char* title, double y) {
  Rect screen = Window::screenBounds();
  auto button = std::make_shared<Button>(title);
  button->setTitleColor("#FFFFFF");
  button->setBackgroundImage("anniu2");
  button->setBackgroundImage("anniu", ControlState::Highlighted);
  button->setFrame({30, y, screen.width - 60, 44});
  return button;
}

std::shared_ptr<View> SLLoginChooser::divider(double y) {
  auto line = std::make_shared<View>(Rect{30, y, Window::screenBounds().width - 60, 0.5});
  line->setBackgroundColor("#FFFFFF");
  return line;
}

}  // namespace selvaro
