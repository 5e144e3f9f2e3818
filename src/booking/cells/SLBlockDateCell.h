#pragma once
// The booking forms' date row: a month calendar on which only the product's open days can be picked, each of them
// marked with the image "rili1". A pick leaves the cell as the date notification with the calendar kind.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CalendarView.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class TableView;

class SLBlockDateCell : public TableViewCell, public CalendarViewDataSource, public CalendarViewDelegate {
 public:
  explicit SLBlockDateCell(std::string reuseIdentifier = kReuseIdentifier);
  ~SLBlockDateCell() override;

  // A row from the table's reuse pool, else a new one.
  static std::shared_ptr<SLBlockDateCell> cellWithTableView(TableView& tableView);
  // 0.7 × the screen width.
  static double height();

  // The bookable days as "yyyy-MM-dd"; only then the cell gives the calendar its day images (which days may be
  // picked it answers from its creation: none until this is set). The calendar turns to the first open day's month.
  void setDateArray(std::vector<std::string> dates);
  const std::vector<std::string>& dateArray() const { return dateArray_; }
  // The calendar kind (SLCalendarType) sent with every pick.
  void setCalendarType(int type) { calendarType_ = type; }
  int calendarType() const { return calendarType_; }

  // The calendar's callbacks.
  bool shouldSelectDay(CalendarView& calendar, const Day& day) override;
  void didSelectDay(CalendarView& calendar, const Day& day) override;
  std::string imageForDay(CalendarView& calendar, const Day& day) override;

  std::shared_ptr<CalendarView> calendar;

  static constexpr const char* kReuseIdentifier = "cellID";
  static constexpr const char* kOpenDayImage = "rili1";

 private:
  bool isOpen(const Day& day) const;

  // Answers the calendar for the cell from its creation on; held by the cell, so it never outlives it.
  class Answers;
  std::shared_ptr<Answers> answers_;

  std::vector<std::string> dateArray_;
  int calendarType_ = 0;
};

}  // namespace selvaro
