#pragma once
// The on-screen keyboard as a person sees it: an opaque panel across the bottom of the window while a field edits.
// It covers what lies beneath and takes the touches that land on it; a touch on it types nothing and changes
// nothing (typing goes through the Inspector, key by key, into the field that edits).

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class KeyboardView : public View {
 public:
  KeyboardView();

  std::string kind() const override { return "keyboard"; }
  std::string renderLine() const override { return "(keyboard)"; }
  // Nothing on it acts on the app, so a person is never offered it as something to tap.
  bool acceptsTap() const override { return false; }
};

}  // namespace selvaro
