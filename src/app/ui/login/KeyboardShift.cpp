#include "app/ui/login/KeyboardShift.h"

#include "platform/ui/Window.h"

namespace selvaro {

void KeyboardShift::move(const std::shared_ptr<View>& content, double dy) {
  if (!content) return;
  View::animate(0.3, [&] {
    Rect f = content->frame();
    f.x = (Window::screenBounds().width - f.width) / 2;
    f.y += dy;
    content->setFrame(f);
  });
}

}  // namespace selvaro
