#include "app/session/OutsideSignIn.h"

#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/util/SLCommonUtils.h"
#include "crypto/Random.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "sdk/OutsideServices.h"

namespace selvaro {

std::shared_ptr<SLLoginService> OutsideSignIn::post(const std::string& authType, const std::string& authKey,
                                                    std::weak_ptr<BaseServiceDelegate> delegate) {
  std::string deviceToken;
  if (auto push = OutsideServices::shared().push()) deviceToken = SLCommonUtils::emptyString(push->registrationId());
  if (deviceToken.empty()) deviceToken = authKey + "default";
  Params params{{"devicetoken", deviceToken}, {"authtype", authType}, {"authkey", authKey}, {"type", "iOS"}};
  SignatureArray array{authType, authKey, deviceToken, "iOS", Settings::shared().get("signing_salt")};
  auto service = std::make_shared<SLLoginService>();
  service->setDelegate(std::move(delegate));
  service->loginPost(params, array, "/user/auth");
  return service;
}

void OutsideSignIn::handleReply(const ServiceResult& result) {
  auto login = result.objectAs<SLLoginObj>();
  if (!login) {
    NotificationCenter::defaultCenter().post(kLoginPhoneOccur);
    return;
  }
  if (login->token && (login->token->empty() || *login->token == LLObjBuilder::kNullText)) return;
  SessionRecord::writeLogin(SessionRecord::valuesOf(*login), true);
  NotificationCenter::defaultCenter().post(kLoginInAppDelegate, login);
}

void OutsideSignIn::await(int flow, std::weak_ptr<const void> waiter, std::string state) {
  auto& model = SLThirdSDKModel::sharedInstance();
  model.awaitedSignIn = flow;
  model.awaitedState = std::move(state);
  model.awaitedBy = std::move(waiter);
}

bool OutsideSignIn::takeAnswer(int flow, const std::string& state) {
  auto& model = SLThirdSDKModel::sharedInstance();
  bool waiting = flow != SLThirdSDKModel::kNone && model.awaitedSignIn == flow && model.sdkType == flow &&
                 !model.awaitedBy.expired();
  if (!waiting || state != model.awaitedState) return false;
  stopWaiting();
  return true;
}

void OutsideSignIn::stopWaiting() {
  auto& model = SLThirdSDKModel::sharedInstance();
  model.awaitedSignIn = SLThirdSDKModel::kNone;
  model.awaitedState.clear();
  model.awaitedBy.reset();
}

std::string OutsideSignIn::newState() { return randomHex(16); }

}  // namespace selvaro
