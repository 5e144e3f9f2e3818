#include "app/session/OutsideSignIn.h"

#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "app/session/SessionRecord.h"
#include "app/util/SLCommonUtils.h"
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

}  // namespace selvaro
