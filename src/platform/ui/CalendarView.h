#pragma once
// A month calendar: one month at a time, paged by its arrows, each day asking its data source for an image and
// its delegate whether it may be picked. A pick (a tap on the day, or pickDay as the shell does) runs the same
// selection callback. Drawn as the month's line with its arrows, then under them the grid of weeks, a day that can
// be picked marked with "*".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dates.h"
#include "platform/ui/View.h"

namespace selvaro {

class Button;
class CalendarView;
class Label;

class CalendarViewDataSource {
 public:
  virtual ~CalendarViewDataSource() = default;
  // An image name drawn under the day, empty for none.
  virtual std::string imageForDay(CalendarView& /*calendar*/, const Day& /*day*/) { return ""; }
};

class CalendarViewDelegate {
 public:
  virtual ~CalendarViewDelegate() = default;
  // A calendar without delegate lets every day be picked.
  virtual bool shouldSelectDay(CalendarView& /*calendar*/, const Day& /*day*/) { return true; }
  virtual void didSelectDay(CalendarView& /*calendar*/, const Day& /*day*/) {}
};

class CalendarView : public View {
 public:
  // Shows the month of today in the device zone.
  explicit CalendarView(Rect frame = {});
  ~CalendarView() override;

  // Both held weakly; setting either redraws the days.
  void setDataSource(std::weak_ptr<CalendarViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<CalendarViewDelegate> delegate);

  // The first day of the month shown.
  Day month() const { return month_; }
  void showMonthOf(const Day& day);
  void showNextMonth();
  void showPreviousMonth();
  // The arrows a finger pages the months with.
  std::shared_ptr<Button> previousMonthButton() const { return previous_; }
  std::shared_ptr<Button> nextMonthButton() const { return next_; }

  // A person's pick of a day: shows its month, asks the delegate and, when allowed, selects it and calls back.
  // False when the day may not be picked.
  bool pickDay(const Day& day);
  // The same for a "yyyy-MM-dd" text; false for a text that is no day.
  bool pickDay(const std::string& text);
  std::optional<Day> selectedDay() const { return selected_; }

  // Asks the data source and the delegate again for the days of the month shown.
  void reloadData();
  // Days of the month shown that may be picked, in order.
  std::vector<Day> selectableDays() const;

  std::string kind() const override { return "calendar"; }
  // "(calendar 2026-12)": the month's line, which the arrows share.
  std::string renderLine() const override;
  // What the grid under the arrows draws: the weekdays, then the week rows; picked day in brackets, selectable ones
  // with "*", images named with their days (but not an image that marks just the days with "*").
  std::string gridText() const;

 private:
  class Grid;
  struct DayState {
    Day day;
    bool selectable = false;
    std::string image;
  };
  void rebuild();

  std::weak_ptr<CalendarViewDataSource> dataSource_;
  std::weak_ptr<CalendarViewDelegate> delegate_;
  Day month_;
  std::optional<Day> selected_;
  std::vector<DayState> days_;
  std::shared_ptr<Button> previous_, next_;
  std::shared_ptr<Grid> grid_;
};

}  // namespace selvaro
