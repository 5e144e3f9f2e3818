#pragma once
// Endpoint services of the accounts: registration, the SMS code, the logins and WeChat's token exchange.

#include "app/api/services/PayloadService.h"

namespace selvaro {

class SLResgisterService : public SuccessPayloadService {
 public:
  void registerPost(const Params& params, const SignatureArray& array) {
    showWaiting("注册中...");
    postAPII("/user/register", array, params);
  }
  bool changesServer() const override { return true; }
};

// The screen is told the code was sent by an SLRandomNumObj that always reads "0" / "成功".
class SLRandomNumService : public SLbaseService {
 public:
  void postRandomNumber(const Params& params, const SignatureArray& array) {
    showWaiting("获取中..");
    postAPII("/user/mcode", array, params);
  }
  bool changesServer() const override { return true; }
  void processResponseObject(const Value& payload) override;
};

// /user/login, /user/mlogin or /user/auth. The result goes to onResponseSuccess for a mobile or own-account
// login and to onResponseSuccessLoginSDK for every other flow.
class SLLoginService : public SLbaseService {
 public:
  void loginPost(const Params& params, const SignatureArray& array, const std::string& path) {
    showWaiting("登录中...");
    postAPII(path, array, params);
  }
  // A login starts a session and may spend a one-time code.
  bool changesServer() const override { return true; }
  void processResponseObject(const Value& payload) override;
};

// WeChat's OAuth token exchange: a GET whose whole reply (no envelope) reaches onResponseSuccess.
class SLWechatLoginService : public SuccessPayloadService {
 public:
  void getOpenIdForWeChat(const std::string& query);
};

}  // namespace selvaro
