#pragma once
// The form screen of the login flow: mobile number with SMS code (sdkType 4), own account with password (any
// other code but 1 to 3), or binding an outside WeChat, QQ or Weibo account to a mobile number (1, 2, 3). The mode
// is fixed when the screen loads; the login press reads sdkType again. A login closes the whole flow.

#include <atomic>
#include <memory>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "platform/loop/TaskHandle.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class SLLoginObj;
class SLLoginService;
class SLRandomNumService;

class SLLoginByPhoneViewController : public ViewController,
                                     public BaseServiceDelegate,
                                     public OnResponseSuccess,
                                     public OnResponseSuccessLoginSDK,
                                     public TextFieldDelegate {
 public:
  ~SLLoginByPhoneViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Deleting while the account holds one character empties the second field; every change goes ahead.
  bool textFieldShouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) override;
  // Beginning lifts the content above the keyboard, ending lowers it again.
  bool textFieldShouldBeginEditing(TextField& field) override;
  bool textFieldShouldEndEditing(TextField& field) override;
  bool textFieldShouldReturn(TextField& field) override;

  void pressEndEdit();
  // Back to the chooser.
  void pressBack();
  // Shows text in the error bubble for 3.0 s, replacing a bubble already shown.
  void layoutErrorView(const std::string& text);
  void closeError();
  // "立即获取": with an 11-character account, starts the 60-second countdown and asks for a code.
  void pressRandom();
  void getRandomNumber();
  // The checks in order, then "/user/mlogin" or "/user/login".
  void pressLogin();
  void onResponseSuccess(const ServiceResult& result) override;
  void onResponseSuccessLoginSDK(const ServiceResult& result) override;
  // Stores the login, announces it and closes the flow.
  void dismissSelfView(const std::shared_ptr<SLLoginObj>& login);

  std::shared_ptr<TextField> textAccount() const { return textAccount_; }
  std::shared_ptr<TextField> textPwd() const { return textPwd_; }
  std::shared_ptr<Label> labTitle() const { return labTitle_; }
  std::shared_ptr<Button> btnRandom() const { return btnRandom_; }
  std::shared_ptr<Label> labRandom() const { return labRandom_; }
  std::shared_ptr<View> viewBackGround() const { return viewBackGround_; }
  std::shared_ptr<ImageView> viewError() const { return viewError_; }
  std::shared_ptr<SLLoginObj> loginObj() const { return loginObj_; }
  // Fixed at load: the SMS-code form (also used for binding) rather than the own-account one.
  bool isMobileForm() const { return mobileForm_; }

  static constexpr const char* kLoginSucceed = "login_succeed";
  static constexpr const char* kChangeToTravelList = "CHANGETOTRAVELLIST";
  static constexpr int kCountdownSeconds = 60;
  static constexpr double kErrorSeconds = 3.0;

 private:
  struct Countdown;
  static void tick(std::shared_ptr<Countdown> countdown);
  void showCountdown(int seconds);
  void endCountdown();
  void handleLoginReply(const ServiceResult& result);

  bool mobileForm_ = true;
  std::shared_ptr<TextField> textAccount_;
  std::shared_ptr<TextField> textPwd_;
  std::shared_ptr<Label> labTitle_;
  std::shared_ptr<Button> btnRandom_;
  std::shared_ptr<Label> labRandom_;
  std::shared_ptr<View> viewBackGround_;
  std::shared_ptr<ImageView> viewError_;
  ScopedTask errorClose_;
  std::shared_ptr<SLLoginObj> loginObj_;
  std::shared_ptr<SLRandomNumService> randomService_;
  std::shared_ptr<SLLoginService> loginService_;
};

}  // namespace selvaro
