#pragma once
// Opens a new account with a mobile number and a password, signs the user in with the reply and, after a
// short confirmation, closes the whole login flow. Posts no login notification.

#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "platform/loop/TaskHandle.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class SLResgisterService;

class SLResgisterViewController : public ViewController,
                                  public BaseServiceDelegate,
                                  public OnResponseSuccess,
                                  public TextFieldDelegate {
 public:
  void viewDidLoad() override;
  // Drops a reply still on its way and a pending close.
  void viewWillDisappear(bool animated) override;

  // Deleting while the number holds one character empties both password fields; every change goes ahead.
  bool textFieldShouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) override;
  bool textFieldShouldBeginEditing(TextField& field) override;
  bool textFieldShouldEndEditing(TextField& field) override;
  bool textFieldShouldReturn(TextField& field) override;

  // Ends editing (hides the keyboard).
  void pressClose();
  // The checks in order, then "/user/register".
  void pressLogin();
  void onResponseSuccess(const ServiceResult& result) override;
  // Closes the whole login flow; nothing is posted.
  void pressBack();

  std::shared_ptr<TextField> textAccount() const { return textAccount_; }
  std::shared_ptr<TextField> textPwd1() const { return textPwd1_; }
  std::shared_ptr<TextField> textPwd2() const { return textPwd2_; }
  std::shared_ptr<View> viewBackGround() const { return viewBackGround_; }
  std::shared_ptr<SLResgisterService> registerService() const { return registerService_; }

  static constexpr double kConfirmSeconds = 1.5;

 private:

  std::shared_ptr<TextField> textAccount_;
  std::shared_ptr<TextField> textPwd1_;
  std::shared_ptr<TextField> textPwd2_;
  std::shared_ptr<View> viewBackGround_;
  std::shared_ptr<SLResgisterService> registerService_;
  ScopedTask delayedBack_;
};

}  // namespace selvaro
