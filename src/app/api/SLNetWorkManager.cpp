#include "app/api/SLNetWorkManager.h"

#include "app/api/CPHTTPRequestManager.h"
#include "app/api/DigestHelpers.h"
#include "app/api/SLCommon.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

SLNetWorkManager& SLNetWorkManager::sharedClient() {
  static SLNetWorkManager* client = new SLNetWorkManager();  // lives for the whole run
  return *client;
}

Value& SLNetWorkManager::signWithParameterInMD5(Value& params) const {
  if (!params.is_object()) params = Value::object();
  auto& settings = Settings::shared();
  params["Version"] = "0.0.1";
  params["AppKey"] = settings.get("ops_app_key");
  params["TimeStamp"] = SLCommon::getTimeStamp();
  params["ExecutorID"] = "1";
  // The four keys in ordinal order, each followed by its value, after the app secret.
  std::string text = settings.get("ops_app_secret");
  for (const char* key : {"AppKey", "ExecutorID", "TimeStamp", "Version"}) text += key + params[key].get<std::string>();
  std::string sign = generateMD5(text).value_or("");
  for (auto& c : sign) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  params["sign"] = sign;
  return params;
}

Value& SLNetWorkManager::commonParameter(Value& params) const {
  params["apiVersion"] = "v1.0.0";
  params["moduleKeyLogo"] = "";
  params["actionKeyLogo"] = "";
  return params;
}

void SLNetWorkManager::postNewOPRequset(const std::string& path, Value params, FailureListener failureListener,
                                        ResultListener resultListener) {
  if (RunLoop::main().isLoopThread()) {
    send(path, std::move(params), std::move(failureListener), std::move(resultListener));
    return;
  }
  // Started from a background queue: the request itself is made on the main loop, which owns the transport.
  RunLoop::main().post([this, path, params = std::move(params), failureListener = std::move(failureListener),
                        resultListener = std::move(resultListener)]() mutable {
    send(path, std::move(params), std::move(failureListener), std::move(resultListener));
  });
}

void SLNetWorkManager::send(const std::string& path, Value params, FailureListener failureListener,
                            ResultListener resultListener) {
  signWithParameterInMD5(params);
  commonParameter(params);
  CPHTTPRequestManager manager(CPHTTPRequestManager::uploadReplyTypes());
  std::string url = Settings::shared().get("ops_api_base") + path;
  auto onFailure = [failureListener](const ServiceError&) {
    if (failureListener) failureListener(kFailureMessage);
  };
  auto onSuccess = [this, failureListener, resultListener](const Value& reply) {
    handleReply(reply, failureListener, resultListener);
  };
  auto handle = manager.POSTJson(url, toJsonText(params), onSuccess, onFailure);
  if (handle) pending_.push_back(std::move(handle));
}

void SLNetWorkManager::handleReply(const Value& reply, const FailureListener& failureListener,
                                   const ResultListener& resultListener) {
  // An unreadable or missing code reads as 0, as the platform's integerValue has it.
  const Value* codeValue = getMember(reply, "err_code");
  long long code = codeValue ? intOf(*codeValue).value_or(0) : 0;
  std::string message = getString(reply, "err_msg");
  if (code == 0) {
    if (resultListener) resultListener(reply);
    return;
  }
  if (failureListener) failureListener(message);
  if (code == 101 || code == 102)
    resultNetWorkStatrs(false);
  else if (code == 104)
    resultExamine(false);
}

}  // namespace selvaro
