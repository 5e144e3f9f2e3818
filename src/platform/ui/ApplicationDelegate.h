#pragma once
// What the platform tells the application's delegate: launch, push registration, notifications, the moves
// between foreground and background, and URLs with which other apps return. Every call is on the main thread.

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace selvaro {

class ApplicationDelegate {
 public:
  enum class FetchResult { NewData, NoData, Failed };
  virtual ~ApplicationDelegate() = default;

  // The key window exists (with an empty placeholder screen) when this runs.
  virtual bool didFinishLaunchingWithOptions(const Value& launchOptions) = 0;
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& /*tokenBytes*/) {}
  virtual void didReceiveRemoteNotification(const Value& /*userInfo*/) {}
  virtual void didReceiveRemoteNotification(const Value& userInfo, std::function<void(FetchResult)> completion) {
    didReceiveRemoteNotification(userInfo);
    if (completion) completion(FetchResult::NoData);
  }
  virtual void didReceiveLocalNotification(const Value& /*notification*/) {}
  virtual void applicationWillResignActive() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationWillTerminate() {}
  // An app returns to ours with a URL; true when it was handled.
  virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/) { return false; }
};

}  // namespace selvaro
