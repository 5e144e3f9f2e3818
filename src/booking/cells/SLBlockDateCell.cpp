/*
 * A calendar cell whose open days are the texts in dateArray_. isOpen compares each day's
 * formatted text against that list, and both selection and day images use it, so only listed days
 * can be picked and only they are marked. Answers forwards the calendar's callbacks to the cell.
 * It becomes the delegate at construction but the data source only in setDateArray. A pick is
 * posted as the date notification, with the cell as object and calendarType_ as decimal text.
 */
#include "booking/cells/SLBlockDateCell.h"

#include <algorithm>

#include "booking/cells/BookingNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace selvaro {

class SLBlockDateCell::Answers : public CalendarViewDelegate, public CalendarViewDataSource {
 public:
  explicit Answers(SLBlockDateCell& cell) : cell_(cell) {}
  bool shouldSelectDay(CalendarView& calendar, const Day& day) override { return cell_.shouldSelectDay(calendar, day); }
  void didSelectDay(CalendarView& calendar, const Day& day) override { cell_.didSelectDay(calendar, day); }
  std::string imageForDay(CalendarView& calendar, const Day& day) override { return cell_.imageForDay(calendar, day); }

 private:
  SLBlockDateCell& cell_;
};

SLBlockDateCell::SLBlockDateCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, height()});
  setBackgroundColor("#F2F2F2");
  setSelectionStyle(TableViewCellSelectionStyle::None);
  // The calendar has a 30 pt inset on each side. On a 375 pt screen it is 315 pt wide and 262.5 pt
  // high.
  calendar = std::make_shared<CalendarView>(Rect{30, 0, width - 60, height()});
  answers_ = std::make_shared<Answers>(*this);
  calendar->setDelegate(answers_);
  contentView()->addSubview(calendar);
}

SLBlockDateCell::~SLBlockDateCell() = default;

std::shared_ptr<SLBlockDateCell> SLBlockDateCell::cellWithTableView(TableView& tableView) {
  // A pooled row that is not an SLBlockDateCell is ignored, and a new cell is made.
  if (auto cell =
          std::dynamic_pointer_cast<SLBlockDateCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
    return cell;
  return std::make_shared<SLBlockDateCell>();
}

double SLBlockDateCell::height() { return 0.7 * Window::screenBounds().width; }

void SLBlockDateCell::setDateArray(std::vector<std::string> dates) {
  dateArray_ = std::move(dates);
  calendar->setDataSource(answers_);
  // A person expects to land on the first day that can be booked, not on an empty month.
  std::optional<Day> first;
  for (const auto& text : dateArray_) {
    auto day = Dates::parse(text);
    // The earliest parsable day wins, and unparsable texts are skipped. With an empty or
    // unparsable list, the calendar keeps its month.
    if (day && (!first || *day < *first)) first = day;
  }
  if (first) calendar->showMonthOf(*first);
}

bool SLBlockDateCell::isOpen(const Day& day) const {
  // This is a text comparison, so a listed day counts only if it is in exactly the form
  // Dates::format produces.
  return std::find(dateArray_.begin(), dateArray_.end(), Dates::format(day)) != dateArray_.end();
}

bool SLBlockDateCell::shouldSelectDay(CalendarView& /*calendar*/, const Day& day) { return isOpen(day); }

void SLBlockDateCell::didSelectDay(CalendarView& /*calendar*/, const Day& day) {
  auto keep = weak_from_this().lock();  // an observer may reload the table that holds this cell
  NotificationCenter::defaultCenter().post(
      kNotificationDateCellChangeValue, std::static_pointer_cast<SLBlockDateCell>(keep),
      Value{{kBookingInfoValue, Dates::format(day)}, {kBookingInfoType, std::to_string(calendarType_)}});
}

std::string SLBlockDateCell::imageForDay(CalendarView& /*calendar*/, const Day& day) {
  // A day that is not open gets an empty image name, which means no image.
  return isOpen(day) ? kOpenDayImage : "";
}

}  // namespace selvaro
