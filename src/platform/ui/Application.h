#pragma once
// The application object: its key window (where screens, alerts and HUDs are shown) and the icon badge.

#include <memory>

#include "platform/ui/Window.h"

namespace selvaro {

class Application {
 public:
  static Application& shared();
  // Harness hook: no key window, badge 0.
  static void reset();

  std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
  void setKeyWindow(std::shared_ptr<Window> w) { keyWindow_ = std::move(w); }
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long n) { badge_ = n; }

 private:
  std::shared_ptr<Window> keyWindow_;
  long badge_ = 0;
};

}  // namespace selvaro
