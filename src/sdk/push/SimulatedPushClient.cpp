#include "sdk/push/SimulatedPushClient.h"

namespace selvaro {

void SimulatedPushClient::registerForRemoteNotifications(unsigned types) {
  Value names = Value::array();
  if (types & kAlert) names.push_back("alert");
  if (types & kBadge) names.push_back("badge");
  if (types & kSound) names.push_back("sound");
  log_.append("registerForRemoteNotifications", {{"types", names}});
}

void SimulatedPushClient::setup(const Value& launchOptions, const std::string& appKey) {
  setUp_ = true;
  appKey_ = appKey;
  log_.append("setup", {{"launchOptions", launchOptions}, {"appKey", CallLog::redacted(appKey)}});
}

void SimulatedPushClient::registerDeviceToken(const std::vector<uint8_t>& deviceToken) {
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : deviceToken) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  log_.append("registerDeviceToken", {{"deviceToken", hex}});
}

void SimulatedPushClient::handleRemoteNotification(const Value& payload) {
  log_.append("handleRemoteNotification", {{"payload", payload}});
}

void SimulatedPushClient::showLocalNotificationAtFront(const Value& notification) {
  log_.append("showLocalNotificationAtFront", {{"notification", notification}});
}

}  // namespace selvaro
