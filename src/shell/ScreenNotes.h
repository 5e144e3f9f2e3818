#pragma once
// What the shell writes around its drawing of the key window, for what a person sees beside the app's own
// views: the prompts that flashed by since the last drawing, and the outside app (or server) the app waits for,
// with the command that answers it.

#include <string>

namespace selvaro {

struct Rendering;

class ScreenNotes {
 public:
  // "(shown and gone) text" for each prompt recorded since the last call that the drawing no longer shows, in the
  // order they came; forgets them all. Main loop thread.
  static std::string flashed(const Rendering& drawing);
  // One "(waiting for ...)" line per outside service that waits for an answer. Main loop thread.
  static std::string around();
};

}  // namespace selvaro
