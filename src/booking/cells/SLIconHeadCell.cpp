/*
 * Builds a fixed-layout row of an icon, a title and a text field, and turns each edit of the field
 * into a notification carrying the row's title and the field's current text. Callers get a row
 * through cellWithTableView, which reuses a dequeued row of this type or builds a new one. They
 * then fill it with setImage and, without posting, setTextFieldText.
 */
#include "booking/cells/SLIconHeadCell.h"

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLIconHeadCell::SLIconHeadCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // The row spans the screen width at a fixed height, but the subviews below use absolute x
  // offsets (15, 50, 150). The icon, title and field therefore sit side by side and do not follow
  // the width.
  setFrame({0, 0, Window::screenBounds().width, kHeight});
  setSelectionStyle(TableViewCellSelectionStyle::None);

  iconImage = std::make_shared<ImageView>();
  iconImage->setFrame({15, 10, 25, 25});
  contentView()->addSubview(iconImage);

  titleLabel = std::make_shared<Label>();
  titleLabel->setFrame({50, 0, 100, kHeight});
  titleLabel->setFontSize(14);
  contentView()->addSubview(titleLabel);

  textField = std::make_shared<TextField>(kPlaceholder);
  textField->setFrame({150, 0, 100, kHeight});
  textField->setFontSize(14);
  // The action captures the raw cell pointer and runs textDidChange on every edit made through the
  // field.
  textField->addEditingChangedAction([this] { textDidChange(); });
  contentView()->addSubview(textField);
}

SLIconHeadCell::~SLIconHeadCell() = default;

std::shared_ptr<SLIconHeadCell> SLIconHeadCell::cellWithTableView(TableView& tableView) {
  // A dequeued row with the same identifier but another type fails the cast and falls through to a
  // new cell.
  if (auto cell =
          std::dynamic_pointer_cast<SLIconHeadCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<SLIconHeadCell>();
}

void SLIconHeadCell::setImage(const std::string& imageName, const std::string& title, bool textFieldHide) {
  iconImage->setImageName(imageName);
  titleLabel->setText(title);
  // Passing true hides the field and leaves only the icon and title, as in the heading use.
  textField->setHidden(textFieldHide);
}

void SLIconHeadCell::setTextFieldText(const std::string& text) { textField->setText(text); }

void SLIconHeadCell::textDidChange() {
  auto keep = weak_from_this().lock();  // observers may reload the table that holds this row
  NotificationCenter::defaultCenter().post(
      kNotificationIconCellChangeValue, {},
      Value{{kBookingInfoTitle, titleLabel->text()}, {kBookingInfoValue, textField->text()}});
}

}  // namespace selvaro
