/*
 * Keeps one record of which window shows the keyboard, so a field taking the focus can take the
 * keyboard away from another window before showing it in its own. The payload that postFrameChange
 * writes is the one frameEnd reads back.
 */
#include "platform/ui/Keyboard.h"

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

// The window the keyboard shows in while it is up.
std::weak_ptr<Window>& shownIn() {
  // A weak pointer, so the record never keeps a window alive; lock() yields null once that window
  // is gone.
  static std::weak_ptr<Window> window;
  return window;
}

std::shared_ptr<Window> windowOf(View& view) {
  View* root = &view;
  while (root->superview()) root = root->superview();
  // The topmost superview is a window only when the field sits in one; otherwise the key window
  // stands in.
  if (auto* window = dynamic_cast<Window*>(root)) return std::static_pointer_cast<Window>(window->shared_from_this());
  return Application::shared().keyWindow();
}

}  // namespace

Rect Keyboard::frameWhen(bool shown) {
  const Rect screen = Window::screenBounds();
  // For a screen 800 high: shown y = 800 − 216 = 584, hidden y = 800, just below the screen.
  return {0, shown ? screen.height - kHeight : screen.height, screen.width, kHeight};
}

Rect Keyboard::frameEnd(const Notification& notification) {
  const Value& info = notification.userInfo;
  if (!info.is_object()) return frameWhen(false);
  auto it = info.find(kFrameEndUserInfoKey);
  if (it == info.end() || !it->is_object()) return frameWhen(false);
  // Each missing or non-numeric coordinate falls back on its own to the hidden frame.
  auto number = [&](const char* key, double fallback) {
    auto v = it->find(key);
    return v != it->end() && v->is_number() ? v->get<double>() : fallback;
  };
  const Rect hidden = frameWhen(false);
  return {number("x", hidden.x), number("y", hidden.y), number("width", hidden.width), number("height", hidden.height)};
}

bool Keyboard::isShown() { return TextField::firstResponder() != nullptr; }

void Keyboard::postFrameChange(bool shown) {
  const Rect end = frameWhen(shown);
  Value info = Value::object();
  info[kFrameEndUserInfoKey] = {{"x", end.x}, {"y", end.y}, {"width", end.width}, {"height", end.height}};
  info[kAnimationDurationUserInfoKey] = kAnimationDuration;
  NotificationCenter::defaultCenter().post(kWillChangeFrameNotification, {}, std::move(info));
}

void Keyboard::focusTaken(View& field, bool alreadyUp) {
  auto window = windowOf(field);
  auto previous = shownIn().lock();
  // The old window hides the keyboard first, so at most one window shows it.
  if (previous && previous != window) previous->hideKeyboard();
  if (window) window->showKeyboard();
  shownIn() = window;
  if (!alreadyUp) postFrameChange(true);
}

void Keyboard::focusLost() {
  if (auto window = shownIn().lock()) window->hideKeyboard();
  shownIn().reset();
  // Posts even when no window was recorded.
  postFrameChange(false);
}

}  // namespace selvaro
