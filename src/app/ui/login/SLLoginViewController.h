#pragma once
// The full login chooser: WeChat, Weibo and QQ sign-in, mobile number with SMS code, own account, registration.
// WeChat and Weibo finish in the application delegate; QQ finishes here with "/user/auth".

#include <memory>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/login/SLLoginChooser.h"
#include "sdk/qq/QqClient.h"

namespace selvaro {

class SLLoginService;

class SLLoginViewController : public SLLoginChooser,
                              public BaseServiceDelegate,
                              public OnResponseSuccessLoginSDK,
                              public QqLoginDelegate {
 public:
  void pressWeChat();
  void pressSina();
  void pressQQ();
  // sdkType 4, then the form screen.
  void pressLoginPhone();
  void changeToPhoneLogin() { pressLoginPhone(); }

  void tencentDidLogin(const QqAuthorization& authorization) override;
  void tencentDidNotLogin(bool cancelled) override;
  // The "/user/auth" reply of the QQ sign-in: a login record with a token signs in, anything else asks for binding.
  void onResponseSuccessLoginSDK(const ServiceResult& result) override;

  // The QQ library running the current authorisation.
  std::shared_ptr<QqClient> tencentLogin() const { return tencentLogin_; }

  static const std::vector<std::string>& qqPermissions();
  static constexpr const char* kWeChatScope = "snsapi_message,snsapi_userinfo,snsapi_friend,snsapi_contact";

 protected:
  void addChoices(View& view) override;

 private:
  std::shared_ptr<QqClient> tencentLogin_;
  std::shared_ptr<SLLoginService> loginService_;
};

}  // namespace selvaro
