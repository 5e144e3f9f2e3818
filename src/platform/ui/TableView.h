#pragma once
// A list of rows in sections on a vertical scroll view. It asks its data source for counts, cells and titles and
// its delegate for heights, headers and what a tap means. Only what the frame shows at the current offset is in
// the view tree (headers, rows, footers), so the renderer draws what a person sees; a row scrolled out of view
// hands its cell to the reuse pool. A frame without height shows every row (a table nobody sized).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewProtocols.h"

namespace selvaro {

class LoadMoreFooter;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableView : public ScrollView {
 public:
  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kDefaultSectionHeaderHeight = 28;
  static constexpr double kDefaultSectionFooterHeight = 28;
  // How far a lifted finger carries the content per unit of velocity (points per millisecond): the platform's
  // normal deceleration, rate 0.998 a millisecond.
  static constexpr double kMomentumPerVelocity = 0.998 / (1 - 0.998);
  // How far past its top a pull to refresh drags the content: beyond what refresh controls ask for.
  static constexpr double kPullDistance = 80;

  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  // Both are held weakly; the data is first asked for at reloadData or at the first layout.
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  // Used when the delegate does not answer the height calls. A section without title or view has no header
  // (nor footer) in a plain table; a grouped table keeps the gap.
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }

  // Above the first section and below the last; their frame heights count, their widths follow the table.
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> v);
  // Below everything else; null detaches it.
  std::shared_ptr<LoadMoreFooter> loadMoreFooter() const { return loadMoreFooter_; }
  void setLoadMoreFooter(std::shared_ptr<LoadMoreFooter> footer);

  // Asks the data source and delegate again for everything: counts, heights, then the cells in view (the cells
  // shown before go to the reuse pool first). Clears the selection. Called during a layout, it runs after it.
  void reloadData();
  // The cells and headers of these sections are asked for again; the whole layout is measured again.
  void reloadSections(const std::vector<int>& sections);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);

  // As of the last reload.
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  bool contains(const IndexPath& indexPath) const;
  const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
  // A finger on a title of the section index: its section comes to the top of the table (as far as the content
  // goes). False when there is no such title or section.
  bool tapSectionIndexTitle(size_t index);
  // Which title of the section index the view shows; none for a view of no title.
  std::optional<size_t> sectionIndexTitleOf(const View& view) const;
  // In content coordinates; an empty rect outside the table.
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point contentPoint) const;

  // What a person sees now, in order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  // The cell showing the row, null when the row is out of view.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  // Lays out now when the data, the offset or the frame changed since the last layout.
  void layoutIfNeeded();

  // A cell from the reuse pool (after its prepareForReuse), else a new one from the factory registered for the
  // identifier, else null.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  void registerCellFactory(const std::string& identifier, CellFactory factory);
  template <class T>
  void registerCellClass(const std::string& identifier) {
    registerCellFactory(identifier, [] { return std::make_shared<T>(); });
  }
  bool hasCellFactory(const std::string& identifier) const { return factories_.count(identifier) > 0; }
  // Cells waiting in the pool for the identifier.
  size_t reusableCellCount(const std::string& identifier) const;

  // Moves the offset so that the row shows where asked (None: the least move that brings it fully into view),
  // within the content and its insets.
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
  // A person's drag: the content follows the finger by deltaY (past an edge only with bounces), then the finger
  // lifts with velocityY (points per millisecond, positive when the content moves up): will-end-dragging may
  // change where the content comes to rest (by default inside the content, carried by the velocity), then
  // did-end-dragging, and when the content still moves, the settling and did-end-decelerating. The rows are laid
  // out where the content comes to rest, as the screen is drawn then: a row the finger carried out of the frame
  // for a moment and back keeps its cell, and what that cell shows. False when scrolling is disabled.
  bool drag(double deltaY, double velocityY = 0);
  // Pull to refresh: a drag from where the content is to kPullDistance past its top, lifted without velocity, so
  // the content springs back. False when scrolling is disabled.
  bool pull();
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // A person's tap on the row: scrolls it into view, selects it (the row tapped before loses its selection) and
  // tells the delegate. False when the row does not exist, selection is off or the table takes no touches.
  bool selectRow(const IndexPath& indexPath);
  // Selects without telling the delegate, as a screen does in code.
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

  // Lays out first, as the platform does before a touch reaches the rows.
  std::shared_ptr<View> hitTest(Point point) override;

  std::string kind() const override { return "table"; }
  // "(table)", with the section index and whether rows lie above or below the frame. Lays out first. The titles of
  // the index are parts of the table, standing on its right edge over the rows, so a finger reaches each by its
  // word.
  std::string renderLine() const override;

 protected:
  void offsetDidChange() override;
  void decelerationDidEnd() override;
  void scrollingAnimationDidEnd() override;

 private:
  struct SectionLayout {
    double headerY = 0, headerHeight = 0;
    std::vector<double> rowY, rowHeight;
    double footerY = 0, footerHeight = 0;
    double endY = 0;
    std::optional<std::string> headerTitle, footerTitle;
  };
  struct Shown {
    std::shared_ptr<View> view;
  };
  struct Visible {
    double top = 0, bottom = 0;
    bool everything = false;
  };

  void measure();
  void layoutVisible();
  void placeVisible();
  Visible visibleRange() const;
  void recycle(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<View> makeSectionView(int section, bool footer);
  void placeSectionView(std::map<int, Shown>& shown, int section, bool footer, Rect rect, const Visible& visible);
  void arrangeSubviews(const Visible& visible);
  void checkLoadMore();
  // The section index strip on the right edge, one entry per title, kept on top of the rows where the frame shows.
  void placeSectionIndex();
  std::shared_ptr<View> keepAlive() { return weak_from_this().lock(); }

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  double sectionFooterHeight_ = kDefaultSectionFooterHeight;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  bool allowsSelection_ = true;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<LoadMoreFooter> loadMoreFooter_;

  std::vector<SectionLayout> sections_;
  std::vector<std::string> indexTitles_;
  std::shared_ptr<View> indexStrip_;
  double footerViewY_ = 0;  // below the last section
  double contentEnd_ = 0;   // below the table footer view, where the load-more footer goes
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
  std::map<int, Shown> headers_, footers_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<std::string, CellFactory> factories_;
  std::optional<IndexPath> selected_;

  bool needsReload_ = true;
  bool needsMeasure_ = false;
  bool inLayout_ = false;
  Rect laidOutFrame_;
  Point laidOutOffset_;
  bool laidOut_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  Point lastOffset_;
  bool loadMoreRevealed_ = false;
};

}  // namespace selvaro
