#pragma once
// The Alipay client library: a signed order string handed to the Alipay app, and the "safepay" URL with which the
// Alipay app returns, whose result reaches the callback given with the order. Main thread; results arrive on the
// main run loop.

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

class AlipayClient {
 public:
  // The result dictionary: "resultStatus" ("9000" paid, "6001" cancelled by the user, ...), "memo", "result".
  using ResultCallback = std::function<void(const Value& result)>;

  virtual ~AlipayClient() = default;

  // fromScheme: the URL scheme under which the Alipay app returns to this app.
  virtual void payOrder(const std::string& orderString, const std::string& fromScheme, ResultCallback callback) = 0;
  // The result goes to the callback of the payment in progress; fallback only when there is none.
  virtual void processOrderWithPaymentResult(const std::string& url, ResultCallback fallback) = 0;
};

}  // namespace selvaro
