#pragma once
// Opening the login flow: a chooser as the root of a new navigation controller with a hidden bar, presented
// modally and animated. The reduced chooser when the switch says "true", the full one otherwise.

#include "platform/ui/ViewController.h"

namespace selvaro {

struct LoginFlow {
  // False when the presenter refused (a flow or another screen is already presented over the stack).
  static bool present(ViewController& presenter, bool reduced);
};

}  // namespace selvaro
