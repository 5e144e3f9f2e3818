#include "platform/ui/Keyboard.h"

#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

Rect Keyboard::frameWhen(bool shown) {
  const Rect screen = Window::screenBounds();
  return {0, shown ? screen.height - kHeight : screen.height, screen.width, kHeight};
}

Rect Keyboard::frameEnd(const Notification& notification) {
  const Value& info = notification.userInfo;
  if (!info.is_object()) return frameWhen(false);
  auto it = info.find(kFrameEndUserInfoKey);
  if (it == info.end() || !it->is_object()) return frameWhen(false);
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

}  // namespace selvaro
