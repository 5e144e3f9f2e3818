#include "app/api/services/AccountServices.h"

#include "app/models/LLObjBuilder.h"
#include "app/session/SLThirdSDKModel.h"
#include "platform/foundation/Settings.h"

namespace selvaro {

void SLRandomNumService::processResponseObject(const Value& payload) {
  answer(&OnResponseSuccess::onResponseSuccess, [&payload] {
    // The two fields are set in the payload's dictionaries; a payload without one gets a dictionary of its own,
    // so the screen always hears that the code was sent.
    auto mark = [](Value& v) {
      v["err_code"] = "0";
      v["err_msg"] = "成功";
    };
    Value data = payload;
    if (data.is_array()) {
      for (auto& element : data)
        if (element.is_object()) mark(element);
    } else {
      if (!data.is_object()) data = Value::object();
      mark(data);
    }
    return LLObjBuilder::buildObjWithData(data, "SLRandomNumObj");
  });
}

void SLLoginService::processResponseObject(const Value& payload) {
  hideAllPrompts();
  SLThirdSDKModel::sharedInstance().isRefresh = true;
  auto build = [&payload] { return LLObjBuilder::buildObjWithData(payload, "SLLoginObj"); };
  int flow = SLThirdSDKModel::sharedInstance().sdkType;
  if (flow == SLThirdSDKModel::kMobileLogin || flow == SLThirdSDKModel::kAccountLogin)
    answer(&OnResponseSuccess::onResponseSuccess, build, nullptr, false);
  else
    answer(&OnResponseSuccessLoginSDK::onResponseSuccessLoginSDK, build, nullptr, false);
}

void SLWechatLoginService::getOpenIdForWeChat(const std::string& query) {
  showWaiting("登录中...");
  getAPI(Settings::shared().get("wechat_oauth_base") + "/sns/oauth2/access_token?" + query);
}

}  // namespace selvaro
