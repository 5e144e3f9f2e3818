/*
 * Lays out three caption and count label pairs, each 30×20 at 14 pt, at fixed offsets from the
 * screen's right edge. Each count label is subscribed to one of the three real-person
 * notifications, whose value replaces its text. The observer tokens are kept in the PersonLine, so
 * each subscription lasts as long as the line does.
 */
#include "booking/cells/PersonLine.h"

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr const char* kCaptionColor = "#9B9B9B";
constexpr const char* kCountColor = "#4A4A4A";

std::shared_ptr<Label> addLabel(View& parent, const std::string& text, double x, double y, const char* color) {
  auto label = std::make_shared<Label>(text);
  label->setFrame({x, y, 30, 20});
  label->setFontSize(14);
  label->setTextColor(color);
  parent.addSubview(label);
  return label;
}

}  // namespace

void PersonLine::build(View& parent, double y) {
  // On a 375 pt screen, the adult caption starts at x 215 and the infant count at x 345. That
  // count ends exactly at the right edge.
  const double right = Window::screenBounds().width;
  addLabel(parent, "成人", right - 160, y, kCaptionColor);
  adult = addLabel(parent, "0", right - 130, y, kCountColor);
  addLabel(parent, "儿童", right - 110, y, kCaptionColor);
  child = addLabel(parent, "0", right - 80, y, kCountColor);
  addLabel(parent, "婴儿", right - 60, y, kCaptionColor);
  baby = addLabel(parent, "0", right - 30, y, kCountColor);

  auto& center = NotificationCenter::defaultCenter();
  // The labels are held here and by the parent, so the handlers never see them gone.
  auto follow = [&center](const char* name, const std::shared_ptr<Label>& label) {
    std::weak_ptr<Label> weak = label;
    // The handler holds the label weakly, so a subscription never keeps a label alive.
    return center.addObserver(name, [weak](const Notification& n) {
      if (auto l = weak.lock()) l->setText(getString(n.userInfo, kBookingInfoValue));
    });
  };
  adultObserver = follow(kNotificationRealPerson1ChangeValue, adult);
  childObserver = follow(kNotificationRealPerson2ChangeValue, child);
  babyObserver = follow(kNotificationRealPerson3ChangeValue, baby);
}

}  // namespace selvaro
