#include "platform/ui/LiveBlurView.h"

#include <cmath>

namespace selvaro {

std::string LiveBlurView::renderLine() const {
  Rect f = frame();
  return "(live blur " + std::to_string(std::lround(f.width)) + "x" + std::to_string(std::lround(f.height)) + ")";
}

}  // namespace selvaro
