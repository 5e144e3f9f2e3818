#include "sdk/OutsideServices.h"

#include "platform/loop/RunLoop.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/push/SimulatedPushClient.h"
#include "sdk/qq/SimulatedQqClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"

namespace selvaro {

OutsideServices::OutsideServices() { installSimulated(); }

OutsideServices& OutsideServices::shared() {
  static OutsideServices instance;
  return instance;
}

void OutsideServices::reset() {
  auto& s = shared();
  s.installSimulated();
  std::lock_guard lock(s.mutex_);
  s.returnHandler_ = nullptr;
}

void OutsideServices::installSimulated() {
  std::lock_guard lock(mutex_);
  alipay_ = std::make_shared<SimulatedAlipayClient>();
  analytics_ = std::make_shared<SimulatedAnalyticsClient>();
  im_ = std::make_shared<SimulatedImClient>();
  push_ = std::make_shared<SimulatedPushClient>();
  qq_ = std::make_shared<SimulatedQqClient>();
  wechat_ = std::make_shared<SimulatedWeChatClient>();
  weibo_ = std::make_shared<SimulatedWeiboClient>();
}

#define SELVARO_OUTSIDE_SERVICE(Type, getter, simulatedGetter, member)        \
  std::shared_ptr<Type> OutsideServices::getter() const {                     \
    std::lock_guard lock(mutex_);                                             \
    return member;                                                            \
  }                                                                           \
  void OutsideServices::install(std::shared_ptr<Type> client) {               \
    std::lock_guard lock(mutex_);                                             \
    member = std::move(client);                                               \
  }                                                                           \
  std::shared_ptr<Simulated##Type> OutsideServices::simulatedGetter() const { \
    return std::dynamic_pointer_cast<Simulated##Type>(getter());              \
  }

SELVARO_OUTSIDE_SERVICE(AlipayClient, alipay, simulatedAlipay, alipay_)
SELVARO_OUTSIDE_SERVICE(AnalyticsClient, analytics, simulatedAnalytics, analytics_)
SELVARO_OUTSIDE_SERVICE(ImClient, im, simulatedIm, im_)
SELVARO_OUTSIDE_SERVICE(PushClient, push, simulatedPush, push_)
SELVARO_OUTSIDE_SERVICE(QqClient, qq, simulatedQq, qq_)
SELVARO_OUTSIDE_SERVICE(WeChatClient, wechat, simulatedWeChat, wechat_)
SELVARO_OUTSIDE_SERVICE(WeiboClient, weibo, simulatedWeibo, weibo_)

#undef SELVARO_OUTSIDE_SERVICE

void OutsideServices::setReturnHandler(ReturnHandler handler) {
  std::lock_guard lock(mutex_);
  returnHandler_ = std::move(handler);
}

void OutsideServices::returnToApp(const std::string& url) const {
  ReturnHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = returnHandler_;
  }
  if (!handler) return;
  RunLoop::main().post([handler = std::move(handler), url] { handler(url); });
}

}  // namespace selvaro
