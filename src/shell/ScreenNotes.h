#pragma once
// What the shell writes around its drawing of the key window, for what a person sees beside the app's own
// views: the prompts that flashed by since the last drawing, the other apps an address brought up, and the outside
// app (or server) the app waits for, with the command that answers it.

#include <string>

namespace selvaro {

struct Rendering;

class ScreenNotes {
 public:
  // "(shown and gone) text" for each prompt recorded since the last call that the drawing no longer shows, in the
  // order they came, the same text come and gone several times in a row once with its count ("(x2)"); forgets
  // them all. Nothing while the app is in the background. Main loop thread.
  static std::string flashed(const Rendering& drawing);
  // "(opened) address" for each address handed to another app since the last call: that app came up and went
  // as a person looked. Marks them shown, so a drawing rendered afterwards leaves them out. Main loop thread.
  static std::string opened();
  // A "(waiting for ...)" line for the outside app whose answer the app waits for. The chat server's connect waits
  // in the background: its line comes with the first drawing after the connect began, then only with the screens
  // that show the chat (the one that hears its messages, the one that holds a conversation). Main loop thread.
  static std::string around(const Rendering& drawing);
};

}  // namespace selvaro
