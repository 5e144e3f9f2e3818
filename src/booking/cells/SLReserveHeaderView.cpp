/*
 * Implements a section header that shows a name, a read-only field with the picked value, and an
 * arrow. It keeps the field in step with two notifications by matching its own name against fixed
 * phrases. A date post is taken only when the posted type equals the calendar kind the name maps
 * to. A choice post is taken either by time-named headers when the posted title holds a colon, or
 * by the park group the exact name maps to. addTarget lays one full-size button over the header,
 * created on first use.
 */
#include "booking/cells/SLReserveHeaderView.h"

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The calendar kind a header follows by its name; the first name that matches decides.
std::optional<int> followedCalendar(const std::string& name) {
  if (contains(name, "用车日期")) return kCalendarTypeCarDate;
  if (contains(name, "出行时间")) return kCalendarTypeWifiOutbound;
  if (contains(name, "返回时间")) return kCalendarTypeWifiReturn;
  if (contains(name, "预约日期")) return kCalendarTypeReservationDate;
  return std::nullopt;
}

// The park-kind group a header follows by its exact name.
std::optional<int> followedParkGroup(const std::string& name) {
  // These use exact equality, unlike the calendar match, so a name with extra text around these
  // phrases follows no group.
  if (name == "入园种类") return 1;
  if (name == "第一日入园种类") return 2;
  if (name == "第二日入园种类") return 3;
  return std::nullopt;
}

}  // namespace

SLReserveHeaderView::SLReserveHeaderView(Rect frame) : View(frame) {
  // A zero or negative frame size falls back to kHeight and, when the width is missing, to the
  // screen width. The arrow is placed 50 points in from that width.
  const double width = frame.width > 0 ? frame.width : Window::screenBounds().width;
  if (frame.width <= 0 || frame.height <= 0) setFrame({frame.x, frame.y, width, kHeight});
  setBackgroundColor("white");

  nameLabel = std::make_shared<Label>();
  nameLabel->setFrame({15, 0, 80, kHeight});
  nameLabel->setFontSize(14);
  addSubview(nameLabel);

  textField = std::make_shared<TextField>(kDefaultPlaceholder);
  textField->setFrame({100, 0, 200, kHeight});
  textField->setFontSize(14);
  // Shows what was picked in the section; the picking happens in the rows below.
  textField->setEnabled(false);
  addSubview(textField);

  tightIcon = std::make_shared<ImageView>("arrow1");
  // (50 − 7) / 2 = 21.5 centres the 7-point arrow vertically.
  tightIcon->setFrame({width - 50, (kHeight - 7) / 2, 10, 7});
  addSubview(tightIcon);

  auto& center = NotificationCenter::defaultCenter();
  dateObserver_ =
      center.addObserver(kNotificationDateCellChangeValue, [this](const Notification& n) { dateValueChanged(n); });
  timeObserver_ =
      center.addObserver(kNotificationTimeCellChangeValue, [this](const Notification& n) { timeValueChanged(n); });
}

SLReserveHeaderView::~SLReserveHeaderView() = default;

void SLReserveHeaderView::setNameText(const std::string& name, const std::string& placeText, bool iconHideState) {
  nameLabel->setText(name);
  textField->setPlaceholder(placeText);
  tightIcon->setHidden(iconHideState);
}

void SLReserveHeaderView::setTextContent(const std::string& text) { textField->setText(text); }

void SLReserveHeaderView::addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag) {
  // Repeated calls reuse one button, so each call adds another target to it. The button keeps the
  // header's frame from the first call.
  if (!frontBtn) {
    frontBtn = std::make_shared<Button>();
    frontBtn->setFrame({0, 0, frame().width, frame().height});
  }
  frontBtn->setAccessibilityName(nameLabel->text());
  // The button lies over the whole header: its caption is the button's word, drawn once.
  frontBtn->addPart(nameLabel);
  // Each attached action reads button->tag() when it runs, so every action receives the latest tag
  // set here.
  frontBtn->setTag(tag);
  Button* button = frontBtn.get();
  // A raw pointer is captured rather than a shared one, so the button's own action does not keep
  // the button alive.
  frontBtn->addTarget(std::move(target), [button, action = std::move(action)] { action(button->tag()); });
  addSubview(frontBtn);
}

void SLReserveHeaderView::dateValueChanged(const Notification& notification) {
  auto kind = followedCalendar(nameLabel->text());
  // A name with no calendar phrase never updates, whatever type is posted.
  if (kind && getInt(notification.userInfo, kBookingInfoType) == *kind)
    textField->setText(getString(notification.userInfo, kBookingInfoValue));
}

void SLReserveHeaderView::timeValueChanged(const Notification& notification) {
  const std::string& name = nameLabel->text();
  // A time-named header takes any post whose title has a colon, whatever its type; the park group
  // test runs only when this one fails.
  if (contains(name, "时间") && contains(getString(notification.userInfo, kBookingInfoTitle), ":")) {
    textField->setText(getString(notification.userInfo, kBookingInfoValue));
    return;
  }
  auto group = followedParkGroup(name);
  if (group && getInt(notification.userInfo, kBookingInfoType) == *group)
    textField->setText(getString(notification.userInfo, kBookingInfoValue));
}

}  // namespace selvaro
