/*
 * Implements a counter row whose count lives only in numberLabel's text, read back by number().
 * Its minus and plus buttons are enabled by comparing that count with the stored min_ and max_.
 * Taps reach wide invisible buttons that call downAction or upAction, which go through
 * judgeBtnState. That method shows the number, resets both buttons and posts the count under the
 * row's title. When the title holds one of three person words, it also posts a second count
 * notification. Three observers let other code switch plus on or off without touching its image,
 * or reset the count to 0 with a post.
 */
#include "booking/cells/SLPersonNumberCell.h"

#include <cstdlib>

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

// Image names for the on and off states of each drawn button, chosen in setDownEnabled and
// setUpEnabled.
constexpr const char* kDownOn = "jian1";
constexpr const char* kDownOff = "jian2";
constexpr const char* kUpOn = "jia1";
constexpr const char* kUpOff = "jia2";

// A text read as the platform's intValue: leading blanks and sign, digits up to the first other character, 0 when
// there are none.
int intValueOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

SLPersonNumberCell::SLPersonNumberCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, kHeight});
  setBackgroundColor("white");
  setSelectionStyle(TableViewCellSelectionStyle::None);

  titleLabel = std::make_shared<Label>();
  titleLabel->setFrame({15, 0, 150, kHeight});
  titleLabel->setFontSize(14);
  contentView()->addSubview(titleLabel);

  downBtn = std::make_shared<Button>();
  // Each drawn 25-point button sits inside its 45-point touch area. Minus spans
  // width−120..width−95 within width−130..width−85, and plus spans width−55..width−30 within
  // width−65..width−20. The 12.5 offset centres both in the 50-point row.
  downBtn->setFrame({width - 120, 12.5, 25, 25});
  contentView()->addSubview(downBtn);

  numberLabel = std::make_shared<Label>("0");
  numberLabel->setFrame({width - 95, 0, 40, kHeight});
  numberLabel->setTextAlignment(TextAlignment::Center);
  numberLabel->setFontSize(14);
  contentView()->addSubview(numberLabel);

  upBtn = std::make_shared<Button>();
  upBtn->setFrame({width - 55, 12.5, 25, 25});
  contentView()->addSubview(upBtn);

  // The larger touch areas take the finger; the drawn buttons beneath only show the state, so a person sees each
  // pair as one button.
  downButtonReal = std::make_shared<Button>();
  downButtonReal->setFrame({width - 130, 0, 45, kHeight});
  downButtonReal->setAccessibilityName("-");
  downButtonReal->addAction([this] { downAction(); });
  contentView()->addSubview(downButtonReal);

  upButtonReal = std::make_shared<Button>();
  upButtonReal->setFrame({width - 65, 0, 45, kHeight});
  upButtonReal->setAccessibilityName("+");
  upButtonReal->addAction([this] { upAction(); });
  contentView()->addSubview(upButtonReal);

  downBtn->setUserInteractionEnabled(false);
  upBtn->setUserInteractionEnabled(false);
  downButtonReal->addPart(downBtn);
  upButtonReal->addPart(upBtn);
  // Start state for the default bounds 0..9 and count 0: minus is off because 0 is not above 0,
  // and plus is on.
  setDownEnabled(false);
  setUpEnabled(true);

  auto& center = NotificationCenter::defaultCenter();
  // These two observers change only whether plus is enabled; its image stays as the last
  // setUpEnabled left it.
  yesMaxObserver_ =
      center.addObserver(kNotificationUpstateIsYesPeopleMax, [this](const Notification&) { setUpButtonsOnly(true); });
  noMaxObserver_ =
      center.addObserver(kNotificationUpstateIsNoPeopleMax, [this](const Notification&) { setUpButtonsOnly(false); });
  // The reset goes through judgeBtnState, so this row also posts 0 along with its person
  // notification.
  resetObserver_ = center.addObserver(kNotificationSpliceTypeChangeValue, [this](const Notification&) {
    numberLabel->setText("0");
    judgeBtnState(0);
  });
}

SLPersonNumberCell::~SLPersonNumberCell() = default;

std::shared_ptr<SLPersonNumberCell> SLPersonNumberCell::cellWithTableView(TableView& tableView) {
  if (auto cell =
          std::dynamic_pointer_cast<SLPersonNumberCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<SLPersonNumberCell>();
}

void SLPersonNumberCell::setTitle(const std::string& title) { titleLabel->setText(title); }

std::string SLPersonNumberCell::title() const { return titleLabel->text(); }

int SLPersonNumberCell::number() const { return intValueOf(numberLabel->text()); }

void SLPersonNumberCell::setMax_PersonNum(int maxNum, int minNum) {
  max_ = maxNum;
  min_ = minNum;
  // Example: setMax_PersonNum(0, 0) turns plus off, then judgeBtnState(0) shows and posts 0 and
  // re-evaluates plus as 0 < 0, which is false.
  if (maxNum == 0) {
    setUpEnabled(false);
    judgeBtnState(0);
  }
  // Example: bounds (9, 1) show and post 1, with minus off (1 > 1 is false) and plus on (1 < 9).
  if (minNum != 0) judgeBtnState(minNum);
}

// The buttons are not refreshed here, so a new bound shows only at the next count change or
// setNumberAtNow.
void SLPersonNumberCell::setMaxNumber(const std::string& maxNum) { max_ = intValueOf(maxNum); }

void SLPersonNumberCell::setMinNumber(const std::string& minNum) { min_ = intValueOf(minNum); }

void SLPersonNumberCell::setNumberAtNow(const std::string& number) {
  // The text is normalised through the integer read, so " 3x" shows as 3 and text with no digits
  // shows as 0.
  numberLabel->setText(std::to_string(intValueOf(number)));
  judgeBtnStateNoNotification(intValueOf(number));
}

void SLPersonNumberCell::setMinBtnEnabled_NO() { setDownEnabled(false); }

void SLPersonNumberCell::setMaxBtnEnabled_NO() { setUpEnabled(false); }

// The step does not clamp to min_ or max_; that is left to the buttons' enabled states.
void SLPersonNumberCell::downAction() { judgeBtnState(number() - 1); }

void SLPersonNumberCell::upAction() { judgeBtnState(number() + 1); }

void SLPersonNumberCell::judgeBtnStateNoNotification(int n) {
  // The comparisons are strict, so at a bound the button that would pass it is off. Example: with
  // min 0 and max 9, n 9 gives minus on and plus off.
  setDownEnabled(n > min_);
  setUpEnabled(n < max_);
}

void SLPersonNumberCell::judgeBtnState(int n) {
  auto keep = weak_from_this().lock();  // observers may reload the table that holds this row
  numberLabel->setText(std::to_string(n));
  judgeBtnStateNoNotification(n);
  // The count and title are taken once, so both posts carry the same values.
  const std::string count = std::to_string(n);
  const std::string rowTitle = title();
  auto& center = NotificationCenter::defaultCenter();
  // The sender is this cell, so observers can tell which counter row changed.
  center.post(kNotificationTicketPersonChangeValue, std::static_pointer_cast<SLPersonNumberCell>(keep),
              Value{{kBookingInfoTitle, rowTitle}, {kBookingInfoValue, count}});
  // The first matching word in this order decides, so a title holding several posts only for the
  // first. Titles with none of them post only the generic count.
  const char* personNotification = contains(rowTitle, "成人")   ? kNotificationRealPerson1ChangeValue
                                   : contains(rowTitle, "儿童") ? kNotificationRealPerson2ChangeValue
                                   : contains(rowTitle, "婴儿") ? kNotificationRealPerson3ChangeValue
                                                                : nullptr;
  if (personNotification) center.post(personNotification, {}, Value{{kBookingInfoValue, count}});
}

void SLPersonNumberCell::setDownEnabled(bool on) {
  downBtn->setEnabled(on);
  downButtonReal->setEnabled(on);
  downBtn->setImage(on ? kDownOn : kDownOff);
}

void SLPersonNumberCell::setUpEnabled(bool on) {
  upBtn->setEnabled(on);
  upButtonReal->setEnabled(on);
  upBtn->setImage(on ? kUpOn : kUpOff);
}

void SLPersonNumberCell::setUpButtonsOnly(bool on) {
  upBtn->setEnabled(on);
  upButtonReal->setEnabled(on);
}

}  // namespace selvaro
