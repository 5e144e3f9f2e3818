#pragma once
// The line of the car forms' person headers: "成人", "儿童" and "婴儿" each followed by its count, laid out from
// the right edge of the screen, and the observations that keep the counts following the counters.

#include <memory>

#include "platform/foundation/NotificationCenter.h"

namespace selvaro {

class Label;
class View;

struct PersonLine {
  std::shared_ptr<Label> adult, child, baby;
  ObserverToken adultObserver, childObserver, babyObserver;

  // Adds the captions and counts to parent at y; the counts start at "0" and follow the person notifications.
  void build(View& parent, double y);
};

}  // namespace selvaro
