#pragma once
// What both login choosers share: the background, title, close mark and "注册账号" link, the own-account button's
// road to the form screen, and the two outside-sign-in notifications ("login_phone_occur" pushes the form,
// "login_in_appdelgate" closes the flow). The root of the presented login flow.

#include <memory>

#include "app/session/OutsideSignIn.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class SLLoginByPhoneViewController;

class SLLoginChooser : public ViewController {
 public:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Closes the flow; "login_cancel" follows once it is gone.
  void pressClose();
  void pressRegister();
  // sdkType 5, then the form screen.
  void pressLoginSelvaro();
  // Pushes a new form screen; it takes its mode from sdkType.
  void changetoLogin();
  // Closes the flow without a word: an outside sign-in has completed.
  void DISMISSvC();

  std::shared_ptr<SLLoginByPhoneViewController> loginPage() const { return loginPage_; }

  static constexpr const char* kLoginPhoneOccur = OutsideSignIn::kLoginPhoneOccur;
  static constexpr const char* kLoginInAppDelegate = OutsideSignIn::kLoginInAppDelegate;
  static constexpr const char* kLoginCancel = "login_cancel";

 protected:
  // The sign-in buttons below the title, into the screen's view.
  virtual void addChoices(View& view) = 0;
  // A wide button ("anniu2" / "anniu") at y.
  std::shared_ptr<Button> wideButton(const char* title, double y);
  // The divider line under the title area at y.
  static std::shared_ptr<View> divider(double y);

 private:
  void closeFlow(bool announce);

  std::shared_ptr<SLLoginByPhoneViewController> loginPage_;
  ObserverToken phoneOccur_;
  ObserverToken loggedIn_;
};

}  // namespace selvaro
