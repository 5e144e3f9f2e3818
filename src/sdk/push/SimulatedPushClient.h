#pragma once
// Push notifications without a server: records what the app hands over; the registration id is what the test
// or the shell sets.

#include "sdk/CallLog.h"
#include "sdk/push/PushClient.h"

namespace selvaro {

class SimulatedPushClient : public PushClient {
 public:
  void registerForRemoteNotifications(unsigned types) override;
  void setup(const Value& launchOptions, const std::string& appKey) override;
  void registerDeviceToken(const std::vector<uint8_t>& deviceToken) override;
  void handleRemoteNotification(const Value& payload) override;
  void showLocalNotificationAtFront(const Value& notification) override;
  std::string registrationId() const override { return registrationId_; }

  // What the service would have assigned; "" (the initial value) stands for "not registered yet".
  void setRegistrationId(std::string id) { registrationId_ = std::move(id); }
  CallLog& log() { return log_; }
  bool appKeyIs(const std::string& candidate) const { return setUp_ && appKey_ == candidate; }

 private:
  CallLog log_;
  std::string registrationId_;
  std::string appKey_;
  bool setUp_ = false;
};

}  // namespace selvaro
