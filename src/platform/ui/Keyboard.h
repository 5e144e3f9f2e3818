#pragma once
// The on-screen keyboard as screens see it: a frame-change notification posted when a text field begins editing
// (the keyboard rises) and when the last field ends editing (it falls), with the keyboard's end frame in window
// coordinates, so a screen can move its content out of the way. While it is up, the window shows it as a view
// (KeyboardView) that covers the bottom of the screen and takes the touches landing there.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace selvaro {

class Keyboard {
 public:
  static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
  // userInfo key of the end frame: {"x", "y", "width", "height"}.
  static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
  static constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;

  // Where the keyboard ends: across the screen's bottom when shown, just below the screen when hidden.
  static Rect frameWhen(bool shown);
  // The end frame of a frame-change notification; the hidden frame when the payload lacks one.
  static Rect frameEnd(const Notification& notification);
  // Whether a text field holds the focus, so the keyboard is up.
  static bool isShown();
  // Posts the frame change (the text field does this; tests may too). Main thread.
  static void postFrameChange(bool shown);

  // The text field calls these as the focus comes and goes. A field taking the focus brings the keyboard up in its
  // window (the key window while the field is in none), posting the frame change when it was down; losing the focus
  // with no field taking it over takes the keyboard down. Main thread.
  static void focusTaken(View& field, bool alreadyUp);
  static void focusLost();
};

}  // namespace selvaro
