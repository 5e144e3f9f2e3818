#include "booking/cells/SLTimeCell.h"

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLTimeCell::SLTimeCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  setBackgroundColor("white");
  setSelectionStyle(TableViewCellSelectionStyle::None);

  // Both the row and its mark toggle; the actions hold the cell weakly through the buttons it owns.
  frontBtn = std::make_shared<Button>();
  frontBtn->setFrame({0, 0, width, kHeight});
  frontBtn->addAction([this] { stateChanged(); });
  contentView()->addSubview(frontBtn);
  // The text lies under the finger inside the row's button, so a tap on the text is a tap on the button.
  titleLabel = std::make_shared<Label>();
  titleLabel->setFrame({15, 0, width - 80, kHeight});
  titleLabel->setFontSize(14);
  frontBtn->addSubview(titleLabel);

  stateImage = std::make_shared<Button>();
  stateImage->setFrame({width - 45, 12.5, 25, 25});
  stateImage->setImage(kImageOff);
  stateImage->setImage(kImageOn, ControlState::Selected);
  stateImage->addAction([this] { stateChanged(); });
  contentView()->addSubview(stateImage);
  // Row, button, text and mark are one choice to a person: the row with its text and its mark.
  addPart(titleLabel);
  addPart(stateImage);
  addPart(frontBtn);

  choiceObserver_ = NotificationCenter::defaultCenter().addObserver(
      kNotificationTimeCellChangeValue, [this](const Notification& n) { refreshState_IS_NO(n); });
}

SLTimeCell::~SLTimeCell() = default;

std::shared_ptr<SLTimeCell> SLTimeCell::cellWithTableView(TableView& tableView) {
  if (auto cell = std::dynamic_pointer_cast<SLTimeCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<SLTimeCell>();
}

void SLTimeCell::setTitle(const std::string& title, bool selectedState) {
  titleLabel->setText(title);
  selectedState ? selfChangeState_IS_YES() : selfChangeState_IS_NO();
}

std::string SLTimeCell::title() const { return titleLabel->text(); }

void SLTimeCell::selfChangeState_IS_YES() {
  chosen_ = true;
  stateImage->setSelected(true);
}

void SLTimeCell::selfChangeState_IS_NO() {
  chosen_ = false;
  stateImage->setSelected(false);
}

void SLTimeCell::stateChanged() {
  auto keep = weak_from_this().lock();  // observers may reload the table that holds this row
  // The toggle turns a selected row off and on again in the same step: it stays selected, nothing is posted.
  if (chosen_) {
    selfChangeState_IS_YES();
    return;
  }
  chosen_ = true;
  NotificationCenter::defaultCenter().post(
      kNotificationTimeCellChangeValue, std::static_pointer_cast<SLTimeCell>(keep),
      Value{
          {kBookingInfoTitle, title()}, {kBookingInfoValue, title()}, {kBookingInfoType, std::to_string(goParkType_)}});
  // Every row, this one included, cleared its mark while the post ran.
  selfChangeState_IS_YES();
}

void SLTimeCell::refreshState_IS_NO(const Notification& notification) {
  const std::string postedTitle = getString(notification.userInfo, kBookingInfoTitle);
  if (postedTitle.find(':') != std::string::npos) {
    selfChangeState_IS_NO();
    return;
  }
  if (getInt(notification.userInfo, kBookingInfoType) == goParkType_) selfChangeState_IS_NO();
}

}  // namespace selvaro
