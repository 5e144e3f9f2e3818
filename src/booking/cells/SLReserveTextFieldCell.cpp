/*
 * Implements a labelled text row whose edits are posted with the row's name as title and the
 * field's text as value. Two observers copy values posted by the date and choice rows into the
 * field when the row's name contains a date or time phrase. Rows come from cellWithTableView,
 * which reuses a dequeued row of this type or makes a new one. setNameText and setText then fill
 * the row without posting.
 */
#include "booking/cells/SLReserveTextFieldCell.h"

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

SLReserveTextFieldCell::SLReserveTextFieldCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  setBackgroundColor("white");
  setSelectionStyle(TableViewCellSelectionStyle::None);

  nameLabel = std::make_shared<Label>();
  nameLabel->setFrame({15, 0, 80, kHeight});
  nameLabel->setFontSize(14);
  contentView()->addSubview(nameLabel);

  textField = std::make_shared<TextField>(kDefaultPlaceholder);
  // The field starts at x 95, right after the 80-point label at x 15.
  textField->setFrame({95, 0, 200, kHeight});
  textField->setFontSize(14);
  textField->addEditingChangedAction([this] { textDidChange(); });
  contentView()->addSubview(textField);

  tightIcon = std::make_shared<ImageView>(kArrowImage);
  // The arrow sits 50 points in from the right edge and is centred vertically by (50 − 7) / 2 =
  // 21.5.
  tightIcon->setFrame({width - 50, (kHeight - 7) / 2, 10, 7});
  contentView()->addSubview(tightIcon);

  auto& center = NotificationCenter::defaultCenter();
  dateObserver_ =
      center.addObserver(kNotificationDateCellChangeValue, [this](const Notification& n) { dateValueChanged(n); });
  timeObserver_ =
      center.addObserver(kNotificationTimeCellChangeValue, [this](const Notification& n) { timeValueChanged(n); });
}

SLReserveTextFieldCell::~SLReserveTextFieldCell() = default;

std::shared_ptr<SLReserveTextFieldCell> SLReserveTextFieldCell::cellWithTableView(TableView& tableView) {
  // A dequeued row of another type fails the cast, and a new cell is built instead.
  if (auto cell = std::dynamic_pointer_cast<SLReserveTextFieldCell>(
          tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<SLReserveTextFieldCell>();
}

void SLReserveTextFieldCell::setNameText(const std::string& name, const std::string& placeText, bool iconHideState) {
  nameLabel->setText(name);
  textField->setPlaceholder(placeText);
  tightIcon->setHidden(iconHideState);
}

void SLReserveTextFieldCell::setText(const std::string& text, bool enabledState) {
  textField->setText(text);
  textField->setEnabled(enabledState);
}

void SLReserveTextFieldCell::textDidChange() {
  auto keep = weak_from_this().lock();  // observers may reload the table that holds this row
  NotificationCenter::defaultCenter().post(
      kNotificationTextCellChangeValue, {},
      Value{{kBookingInfoTitle, nameLabel->text()}, {kBookingInfoValue, textField->text()}});
}

void SLReserveTextFieldCell::dateValueChanged(const Notification& notification) {
  // Any date post matches, whatever its type; unlike the header view, there is no calendar-kind
  // filter. Every row whose name holds the phrase takes the value.
  if (contains(nameLabel->text(), "日期")) textField->setText(getString(notification.userInfo, kBookingInfoValue));
}

void SLReserveTextFieldCell::timeValueChanged(const Notification& notification) {
  // Both tests must hold: a time-named row ignores any choice post whose title has no colon.
  if (contains(nameLabel->text(), "时间") && contains(getString(notification.userInfo, kBookingInfoTitle), ":"))
    textField->setText(getString(notification.userInfo, kBookingInfoValue));
}

}  // namespace selvaro
