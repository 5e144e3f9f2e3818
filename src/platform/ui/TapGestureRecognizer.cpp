#include "platform/ui/TapGestureRecognizer.h"

namespace selvaro {

bool TapGestureRecognizer::recognize(Point location, int taps) {
  if (!enabled_ || taps != taps_ || !action_) return false;
  auto alive = target_.lock();
  if (hasTarget_ && !alive) return false;
  location_ = location;
  auto action = action_;  // the action may drop this recognizer
  action(*this);
  return true;
}

}  // namespace selvaro
