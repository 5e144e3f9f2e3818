#pragma once
// The WeChat Pay step the pay screen runs before it hands a payment to the WeChat app: the prepay request and
// the signed payment request that comes of it (payRequsestHandler, made from the settings). Without the WeChat
// app id, merchant id or API key, every payment ends in kUnavailableText. One handler per payment; main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

class WeChatPrepayHandler {
 public:
  using Factory = std::function<std::unique_ptr<WeChatPrepayHandler>()>;

  virtual ~WeChatPrepayHandler() = default;

  // The payment request for the WeChat app ("appid", "partnerid", "prepayid", "noncestr", "timestamp",
  // "package", "sign"), or nullopt when the payment cannot be prepared. May wait for the network.
  virtual std::optional<Value> sendPay(const std::string& typeName, const std::string& orderNo,
                                       const std::string& amount) = 0;
  // What the pay screen shows after sendPay gave nothing.
  virtual std::string failureText() const = 0;

  // A new handler from the installed factory, else the one of the settings.
  static std::unique_ptr<WeChatPrepayHandler> create();
  // Installs the factory (tests); null puts back the one of the settings.
  static void setFactory(Factory factory);

  static constexpr const char* kUnavailableText = "暂不支持微信支付,\n请使用支付宝支付";
};

}  // namespace selvaro
