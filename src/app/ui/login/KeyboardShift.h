#pragma once
// The login and registration forms move their content up while the keyboard is shown, and back down after.

#include <memory>

#include "platform/ui/View.h"

namespace selvaro {

struct KeyboardShift {
  static constexpr double kDistance = 115;
  // Animated over 0.3 s; the content stays centred horizontally on the screen.
  static void move(const std::shared_ptr<View>& content, double dy);
};

}  // namespace selvaro
