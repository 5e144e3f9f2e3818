#pragma once
// The client's two WeChat Pay steps before the WeChat app is involved: the unified order that yields a prepay
// id (a signed XML post to WeChat Pay's merchant API), and the signed payment request the WeChat app is handed.
// One handler per payment; main thread (it waits for the network there, up to WXUtil::kTimeoutSeconds).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pay/wxpay/WeChatPayFormat.h"
#include "pay/wxpay/WeChatPrepayHandler.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class payRequsestHandler : public WeChatPrepayHandler {
 public:
  static constexpr const char* kFailureText = "该订单重复支付或支付信息错误,\n请重新下单或刷新后支付";
  static constexpr const char* kPath = "/pay/unifiedorder";
  enum ErrCode : int { kNone = 0, kSignMismatch = 1, kReturnFailed = 2 };

  // appId: the client's WeChat app id; mchId: the merchant id. The unified-order URL is the setting
  // "wechat_pay_api_base" followed by kPath. Empties the log.
  payRequsestHandler(std::string appId, std::string mchId);
  // The handler of the settings "wechat_app_id", "wechat_pay_mch_id" and "wechat_pay_api_key"; null when one of
  // them is empty, for then no payment can be signed.
  static std::unique_ptr<payRequsestHandler> fromSettings();
  // The API key that signs the requests and checks the replies; kept in memory only.
  void setKey(const std::string& key);

  // WeChatPrepayHandler: sendPay_Selvaro with its result as a dictionary, and the log as the failure text.
  std::optional<Value> sendPay(const std::string& typeName, const std::string& orderNo,
                               const std::string& amount) override;
  std::string failureText() const override { return debugInfo_; }

  // The payment request for the WeChat app (appid, partnerid, prepayid, noncestr, timestamp, package, sign), or
  // nullopt when no prepay id was had; the log then holds kFailureText alone.
  std::optional<WXParams> sendPay_Selvaro(const std::string& typeName, const std::string& orderNo,
                                          const std::string& amount);
  // The log of the last steps, emptied by the call. The API key never appears in it.
  std::string getDebugifo();
  int last_errcode() const { return lastErrcode_; }
  const std::string& payUrl() const { return payUrl_; }

  std::string createMd5Sign(const WXParams& params);  // logs the sign string with the key shown as "***"
  std::string genPackage(const WXParams& params);     // the XML body, signed
  std::optional<std::string> sendPrepay(const WXParams& params);

  // Tests: the time in whole seconds since 1970 (default: the system clock).
  void setNowForTesting(std::function<int64_t()> now) { now_ = std::move(now); }

 private:
  std::string appId_;
  std::string mchId_;
  std::string spkey_;
  std::string payUrl_;
  std::string debugInfo_;
  int lastErrcode_ = kNone;
  std::function<int64_t()> now_;
};

}  // namespace selvaro
