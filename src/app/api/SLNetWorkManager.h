#pragma once
// The operations-API client: signed JSON posts whose reply is read by its integer err_code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpTransport.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class SLNetWorkManager {
 public:
  using FailureListener = std::function<void(const std::string& message)>;
  using ResultListener = std::function<void(const Value& reply)>;

  static SLNetWorkManager& sharedClient();

  // Adds Version, AppKey, TimeStamp, ExecutorID and the upper-case MD5 `sign` over them.
  Value& signWithParameterInMD5(Value& params) const;
  // Adds apiVersion, moduleKeyLogo and actionKeyLogo.
  Value& commonParameter(Value& params) const;
  // Any thread; the listeners run on the main loop. An absent listener is skipped.
  void postNewOPRequset(const std::string& path, Value params, FailureListener failureListener,
                        ResultListener resultListener);

  // Hooks for the codes 101/102 and 104; they do nothing.
  void resultNetWorkStatrs(bool) {}
  void resultExamine(bool) {}

  static constexpr const char* kFailureMessage = "请求网络失败";

 private:
  SLNetWorkManager() = default;
  void send(const std::string& path, Value params, FailureListener failureListener, ResultListener resultListener);
  void handleReply(const Value& reply, const FailureListener& failureListener, const ResultListener& resultListener);
  std::vector<std::unique_ptr<HttpRequestHandle>> pending_;  // main thread only
};

}  // namespace selvaro
