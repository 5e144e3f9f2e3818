/*
 * Builds the person header of the car forms: a fixed caption, then a PersonLine whose three count
 * labels are exposed as realPerson1 to 3 so setPersonsNumberWithAdult can rewrite them, and a
 * transparent button that addTarget creates on its first call and lays over the top 50 pt.
 */
#include "booking/cells/SLTravelPersonView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLTravelPersonView::SLTravelPersonView(Rect frame) : View(frame) {
  const double width = Window::screenBounds().width;
  // A frame without size falls back to the screen width and kHeight, so the default Rect{} yields
  // {0, 0, screen width, 94}.
  if (frame.width <= 0 || frame.height <= 0) setFrame({frame.x, frame.y, width, kHeight});
  setBackgroundColor("white");

  auto caption = std::make_shared<Label>("出行人数");
  caption->setFrame({15, 15, 80, 20});
  caption->setFontSize(14);
  addSubview(caption);

  persons_.build(*this, 15);
  realPerson1 = persons_.adult;
  realPerson2 = persons_.child;
  realPerson3 = persons_.baby;
}

SLTravelPersonView::~SLTravelPersonView() = default;

void SLTravelPersonView::setPersonsNumberWithAdult(const std::string& adult, const std::string& child,
                                                   const std::string& baby) {
  realPerson1->setText(adult);
  realPerson2->setText(child);
  realPerson3->setText(baby);
}

void SLTravelPersonView::addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag) {
  if (!frontBtn) {
    frontBtn = std::make_shared<Button>();
    frontBtn->setFrame({0, 0, frame().width, 50});
    frontBtn->setAccessibilityName("出行人数");
  }
  frontBtn->setTag(tag);
  Button* button = frontBtn.get();
  // The lambda reads the tag from the button when tapped, not when added, so every action added so
  // far reports the tag of the latest addTarget call.
  frontBtn->addTarget(std::move(target), [button, action = std::move(action)] { action(button->tag()); });
  addSubview(frontBtn);
}

}  // namespace selvaro
