#pragma once
// Where the app finds the outside services' client libraries: simulated ones until a test or the shell installs
// others. Also the road back from an outside app: what the platform calls when another app opens our URL.
// Any thread; the clients themselves are main-thread objects.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/alipay/AlipayClient.h"
#include "sdk/analytics/AnalyticsClient.h"
#include "sdk/im/ImClient.h"
#include "sdk/push/PushClient.h"
#include "sdk/qq/QqClient.h"
#include "sdk/wechat/WeChatClient.h"
#include "sdk/weibo/WeiboClient.h"

namespace selvaro {

class SimulatedAlipayClient;
class SimulatedAnalyticsClient;
class SimulatedImClient;
class SimulatedPushClient;
class SimulatedQqClient;
class SimulatedWeChatClient;
class SimulatedWeiboClient;

class OutsideServices {
 public:
  using ReturnHandler = std::function<void(const std::string& url)>;

  static OutsideServices& shared();
  // Harness hook: fresh simulated clients for every service and no return handler.
  static void reset();

  std::shared_ptr<AlipayClient> alipay() const;
  std::shared_ptr<AnalyticsClient> analytics() const;
  std::shared_ptr<ImClient> im() const;
  std::shared_ptr<PushClient> push() const;
  std::shared_ptr<QqClient> qq() const;
  std::shared_ptr<WeChatClient> wechat() const;
  std::shared_ptr<WeiboClient> weibo() const;

  void install(std::shared_ptr<AlipayClient> client);
  void install(std::shared_ptr<AnalyticsClient> client);
  void install(std::shared_ptr<ImClient> client);
  void install(std::shared_ptr<PushClient> client);
  void install(std::shared_ptr<QqClient> client);
  void install(std::shared_ptr<WeChatClient> client);
  void install(std::shared_ptr<WeiboClient> client);

  // The installed client when it is the simulated one, else null: for tests and the shell.
  std::shared_ptr<SimulatedAlipayClient> simulatedAlipay() const;
  std::shared_ptr<SimulatedAnalyticsClient> simulatedAnalytics() const;
  std::shared_ptr<SimulatedImClient> simulatedIm() const;
  std::shared_ptr<SimulatedPushClient> simulatedPush() const;
  std::shared_ptr<SimulatedQqClient> simulatedQq() const;
  std::shared_ptr<SimulatedWeChatClient> simulatedWeChat() const;
  std::shared_ptr<SimulatedWeiboClient> simulatedWeibo() const;

  // The app (or the harness) installs what the platform does with a URL that opens this app.
  void setReturnHandler(ReturnHandler handler);
  // For the simulated outside apps: opens this app with url, later on the main loop; dropped without a handler.
  void returnToApp(const std::string& url) const;

 private:
  OutsideServices();
  void installSimulated();

  mutable std::mutex mutex_;
  std::shared_ptr<AlipayClient> alipay_;
  std::shared_ptr<AnalyticsClient> analytics_;
  std::shared_ptr<ImClient> im_;
  std::shared_ptr<PushClient> push_;
  std::shared_ptr<QqClient> qq_;
  std::shared_ptr<WeChatClient> wechat_;
  std::shared_ptr<WeiboClient> weibo_;
  ReturnHandler returnHandler_;
};

}  // namespace selvaro
