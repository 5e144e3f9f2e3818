#pragma once
// The application object: its key window (where screens, alerts and HUDs are shown), the icon badge, and the
// delegate it drives through launch, foreground and background, notifications and returning URLs.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

namespace selvaro {

class Application {
 public:
  enum class State { NotRunning, Active, Background };
  enum class StatusBarStyle { Default, LightContent };

  static Application& shared();
  // Harness hook: no key window, no delegate, badge 0, no local notifications.
  static void reset();

  std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
  void setKeyWindow(std::shared_ptr<Window> w) { keyWindow_ = std::move(w); }
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long n) { badge_ = n; }
  // Local notifications waiting to fire, oldest first.
  void scheduleLocalNotification(const Value& notification) { localNotifications_.push_back(notification); }
  void cancelAllLocalNotifications() { localNotifications_.clear(); }
  const std::vector<Value>& scheduledLocalNotifications() const { return localNotifications_; }

  // Not drawn headless; kept so a screen can tell which style it asked for.
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
  // While a begin is not yet matched by an end, no touch reaches the key window (around an animation). Nested
  // pairs count; an end without a begin does nothing.
  void beginIgnoringInteractionEvents();
  void endIgnoringInteractionEvents();
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

  // Creates the window with an empty placeholder screen, makes it key, then calls the delegate's launch.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions = Value::object());
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  State state() const { return state_; }
  // Resign active, then entered background; and back: will enter foreground, then became active.
  void enterBackground();
  void enterForeground();
  void terminate();
  // Another app opened one of our URLs.
  bool openURL(const std::string& url, const std::string& sourceApplication = "");

 private:
  std::shared_ptr<Window> keyWindow_;
  std::shared_ptr<ApplicationDelegate> delegate_;
  State state_ = State::NotRunning;
  long badge_ = 0;
  std::vector<Value> localNotifications_;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  int ignoring_ = 0;
};

}  // namespace selvaro
