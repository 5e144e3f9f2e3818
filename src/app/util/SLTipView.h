#pragma once
// A short text that fades in on a view, stays a moment, fades out and removes itself.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class SLTipView {
 public:
  // 1.0 s fade in to 0.9, 0.5 s pause, 1.5 s fade out, then removed. Several tips live side by side.
  static void ShowTipViewWithText(const std::string& text, View& onView);
};

}  // namespace selvaro
