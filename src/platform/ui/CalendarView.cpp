#include "platform/ui/CalendarView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/ui/Button.h"

namespace selvaro {

namespace {

constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

Day firstOfMonth(const Day& day) { return {day.year, day.month, 1}; }

constexpr double kArrowHeight = 30;

}  // namespace

// The weeks under the month's line: one view, as a person reads them, drawn by the calendar's days.
class CalendarView::Grid : public View {
 public:
  Grid(const CalendarView& calendar, Rect frame) : View(frame), calendar_(&calendar) {}
  std::string kind() const override { return "calendar grid"; }
  std::string renderLine() const override { return calendar_ ? calendar_->gridText() : ""; }
  // A drawing may hold the grid longer than the calendar lives.
  void detach() { calendar_ = nullptr; }

 private:
  const CalendarView* calendar_;
};

CalendarView::CalendarView(Rect frame) : View(frame), month_(firstOfMonth(Dates::today())) {
  previous_ = std::make_shared<Button>("‹");
  previous_->setAccessibilityName("上个月");
  previous_->setFrame({0, 0, 44, kArrowHeight});
  previous_->addAction([this] { showPreviousMonth(); });
  addSubview(previous_);
  next_ = std::make_shared<Button>("›");
  next_->setAccessibilityName("下个月");
  next_->setFrame({frame.width > 44 ? frame.width - 44 : 0, 0, 44, kArrowHeight});
  next_->addAction([this] { showNextMonth(); });
  addSubview(next_);
  grid_ = std::make_shared<Grid>(*this, Rect{0, kArrowHeight, frame.width, std::max(0.0, frame.height - kArrowHeight)});
  addSubview(grid_);
  rebuild();
}

CalendarView::~CalendarView() { grid_->detach(); }

void CalendarView::setDataSource(std::weak_ptr<CalendarViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  rebuild();
}

void CalendarView::setDelegate(std::weak_ptr<CalendarViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  rebuild();
}

void CalendarView::showMonthOf(const Day& day) {
  if (!Dates::isValid(day)) return;
  const Day first = firstOfMonth(day);
  if (first == month_) return;
  month_ = first;
  rebuild();
}

void CalendarView::showNextMonth() {
  month_ = Dates::addMonths(month_, 1);
  rebuild();
}

void CalendarView::showPreviousMonth() {
  month_ = Dates::addMonths(month_, -1);
  rebuild();
}

void CalendarView::reloadData() { rebuild(); }

void CalendarView::rebuild() {
  days_.clear();
  auto dataSource = dataSource_.lock();
  auto delegate = delegate_.lock();
  const int count = Dates::daysInMonth(month_.year, month_.month);
  for (int d = 1; d <= count; ++d) {
    DayState state;
    state.day = {month_.year, month_.month, d};
    state.selectable = delegate ? delegate->shouldSelectDay(*this, state.day) : true;
    if (dataSource) state.image = dataSource->imageForDay(*this, state.day);
    days_.push_back(std::move(state));
  }
}

bool CalendarView::pickDay(const Day& day) {
  if (!Dates::isValid(day)) return false;
  auto keep = weak_from_this().lock();  // the callback may take the calendar off the screen
  showMonthOf(day);
  auto delegate = delegate_.lock();
  if (delegate && !delegate->shouldSelectDay(*this, day)) return false;
  selected_ = day;
  if (delegate) delegate->didSelectDay(*this, day);
  return true;
}

bool CalendarView::pickDay(const std::string& text) {
  auto day = Dates::parse(text);
  return day && pickDay(*day);
}

std::vector<Day> CalendarView::selectableDays() const {
  std::vector<Day> out;
  for (const auto& d : days_)
    if (d.selectable) out.push_back(d.day);
  return out;
}

std::string CalendarView::renderLine() const { return "(calendar " + Dates::format(month_).substr(0, 7) + ")"; }

std::string CalendarView::gridText() const {
  std::ostringstream out;
  // A weekday's sign is as wide as two digits, so it stands over the day numbers.
  std::string header;
  for (const char* w : kWeekdays) header += std::string(" ") + w + "  ";
  while (!header.empty() && header.back() == ' ') header.pop_back();
  out << header;
  // Each day takes five columns: the number right-aligned in brackets when picked, "*" when it may be picked.
  const int lead = Dates::weekday(month_);
  std::string row(static_cast<size_t>(lead) * 5, ' ');
  int column = lead;
  auto flush = [&] {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out << "\n" << row;
    row.clear();
  };
  std::map<std::string, std::vector<int>> images;
  std::vector<int> selectable;
  for (const auto& d : days_) {
    const bool picked = selected_ && *selected_ == d.day;
    char cell[16];
    const char mark = d.selectable ? '*' : ' ';
    if (picked)
      std::snprintf(cell, sizeof cell, "[%2d]%c", d.day.day, mark);
    else
      std::snprintf(cell, sizeof cell, " %2d%c ", d.day.day, mark);
    row += cell;
    if (!d.image.empty()) images[d.image].push_back(d.day.day);
    if (d.selectable) selectable.push_back(d.day.day);
    if (++column == 7) {
      flush();
      column = 0;
    }
  }
  if (column != 0) flush();
  for (const auto& [image, list] : images) {
    // An image under exactly the days that may be picked says what their "*" says.
    if (list == selectable) continue;
    out << "\n<" << image << ">:";
    for (int d : list) out << " " << d;
  }
  if (selected_) out << "\npicked " << Dates::format(*selected_);
  return out.str();
}

}  // namespace selvaro
