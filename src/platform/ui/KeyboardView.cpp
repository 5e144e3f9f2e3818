/*
 * A panel sized at the keyboard's shown frame, filled light gray.
 */
#include "platform/ui/KeyboardView.h"

#include "platform/ui/Keyboard.h"

namespace selvaro {

KeyboardView::KeyboardView() : View(Keyboard::frameWhen(true)) { setBackgroundColor("#D1D5DB"); }

}  // namespace selvaro
