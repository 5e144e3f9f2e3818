/*
 * Chooses the WeChat Pay handler a payment gets: an installed factory, else the settings handler,
 * else one that always fails with kUnavailableText.
 */
#include "pay/wxpay/WeChatPrepayHandler.h"

#include <mutex>

#include "pay/wxpay/payRequsestHandler.h"

namespace selvaro {

namespace {

class UnavailableWeChatPrepay : public WeChatPrepayHandler {
 public:
  std::optional<Value> sendPay(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::string failureText() const override { return kUnavailableText; }
};

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}

WeChatPrepayHandler::Factory& factorySlot() {
  static WeChatPrepayHandler::Factory factory;
  return factory;
}

}  // namespace

std::unique_ptr<WeChatPrepayHandler> WeChatPrepayHandler::create() {
  // The factory is copied under the lock and called after the lock is released, so it may call
  // setFactory itself without deadlocking on the std::mutex.
  Factory factory;
  {
    std::lock_guard lock(factoryMutex());
    factory = factorySlot();
  }
  if (factory) {
    // When the installed factory returns null, the payment gets the unavailable handler, not the
    // settings one.
    if (auto handler = factory()) return handler;
  } else if (auto handler = payRequsestHandler::fromSettings()) {
    return handler;
  }
  return std::make_unique<UnavailableWeChatPrepay>();
}

void WeChatPrepayHandler::setFactory(Factory factory) {
  std::lock_guard lock(factoryMutex());
  factorySlot() = std::move(factory);
}

}  // namespace selvaro
