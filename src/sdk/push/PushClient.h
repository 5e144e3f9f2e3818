#pragma once
// The push-notification service's client library: registration with the system, the device token, incoming
// notifications, and the registration id that identifies this device to the company's servers. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

class PushClient {
 public:
  enum NotificationType : unsigned { kBadge = 1, kSound = 2, kAlert = 4 };

  virtual ~PushClient() = default;

  // types: a set of NotificationType flags.
  virtual void registerForRemoteNotifications(unsigned types) = 0;
  // appKey comes from settings and is a secret: implementations must not log it.
  virtual void setup(const Value& launchOptions, const std::string& appKey) = 0;
  virtual void registerDeviceToken(const std::vector<uint8_t>& deviceToken) = 0;
  virtual void handleRemoteNotification(const Value& payload) = 0;
  // Shows a local notification while the app is in the foreground.
  virtual void showLocalNotificationAtFront(const Value& notification) = 0;
  // "" until the service has registered this device.
  virtual std::string registrationId() const = 0;
};

}  // namespace selvaro
