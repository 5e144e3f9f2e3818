#pragma once
// What a table asks of the screen that fills it: a data source for counts, cells and titles, and a delegate for
// heights, headers, taps on rows and the scroll events. Every call comes on the main thread, during reloadData,
// a layout or a person's gesture. Optional calls are virtuals with a default that answers "no opinion".

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace selvaro {

class TableView;
class TableViewCell;
class View;

struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
  std::string text() const { return std::to_string(section) + "." + std::to_string(row); }
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;

  virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
  virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
  // Usually a cell from tableView.dequeueReusableCellWithIdentifier; null leaves the row empty.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
  // Nullopt: the section has no title (and, in a plain table, no header unless the delegate gives a view).
  virtual std::optional<std::string> titleForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  // The index along the table's edge; empty shows none.
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& /*tableView*/) { return {}; }
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;

  // Nullopt means the delegate does not answer: the table's rowHeight, sectionHeaderHeight or
  // sectionFooterHeight applies.
  virtual std::optional<double> heightForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForFooterInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  // Asked each time the section's header or footer comes into view; null falls back to the data source's title.
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }

  virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) {}
  // A person's tap on a row (or TableView::selectRow, which acts as one).
  virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  // The row selected before loses its selection to a newly tapped one.
  virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}

  // The scroll events, with the table as the scroll view.
  virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
  // Velocity in points per millisecond (positive when the content moves up); the delegate may change where the
  // content comes to rest.
  virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                         Point& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
};

}  // namespace selvaro
