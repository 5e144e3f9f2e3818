/*
 * Lays out a table of sections and rows over the scroll view and keeps cells only for the rows in
 * view. measure asks the data source and delegate for counts, titles and heights and stores each
 * section's header, row and footer positions in sections_, then placeVisible recycles cells of
 * rows that left the frame into per-identifier pools, asks the data source for cells of rows that
 * came in (which usually draw from dequeueReusableCellWithIdentifier), and places section views,
 * the table header and footer, the load-more footer and the section index. Reload and remeasure
 * requests only set needsReload_ or needsMeasure_; layoutVisible does the work, guarded by
 * inLayout_, so requests made from callbacks during a layout are handled by a later pass instead
 * of re-entering. Offset changes come back through offsetDidChange, which lays out again unless a
 * drag or deceleration runs and notes when the load-more footer has been scrolled into view, so
 * checkLoadMore can start it once the content rests.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace selvaro {
namespace {

// A height from outside: negative or not a number counts as nothing.
double sane(double h) { return std::isfinite(h) && h > 0 ? h : 0; }

// At most this many reloads asked for by the data source or delegate while a layout runs are honoured in a row,
// so one that reloads from every cell cannot hang the screen.
constexpr int kMaxLayoutPasses = 4;

// The strip the platform draws a section index in, and the most height one title takes in it.
constexpr double kIndexWidth = 20;
constexpr double kIndexTitleHeight = 16;

}  // namespace

// The style is fixed here; it decides whether untitled sections get header and footer gaps and
// whether plain headers stick to the top.
TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {}

TableView::~TableView() = default;

// Only a weak reference is held. Nothing is asked of the new data source until the next layout,
// which the set flag forces.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  needsReload_ = true;
}

// The old view is detached only while it is still a subview of this table. The new one is not
// added here: arrangeSubviews adds it once it is in view. Its height shifts every section, hence
// the remeasure; while a reload is pending, the layout waits for that reload.
void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  needsMeasure_ = true;
  if (!needsReload_) layoutVisible();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  needsMeasure_ = true;
  if (!needsReload_) layoutVisible();
}

// Clearing loadMoreRevealed_ keeps a reveal seen for the previous footer from starting the new
// one.
void TableView::setLoadMoreFooter(std::shared_ptr<LoadMoreFooter> footer) {
  if (loadMoreFooter_ && loadMoreFooter_->superview() == this) loadMoreFooter_->removeFromSuperview();
  loadMoreFooter_ = std::move(footer);
  loadMoreRevealed_ = false;
  needsMeasure_ = true;
  if (!needsReload_) layoutVisible();
}

void TableView::reloadData() {
  needsReload_ = true;
  layoutVisible();  // inside a running layout this only marks it; the layout reloads before it ends
}

// Inside a running layout, or with a reload already pending, this becomes a full reload. Otherwise
// only the cells and section views of the listed sections are dropped, so the data source is asked
// for them again, while every section is remeasured because any height may have changed. Duplicate
// or out-of-range sections match nothing extra.
void TableView::reloadSections(const std::vector<int>& sections) {
  if (inLayout_ || needsReload_) {
    reloadData();
    return;
  }
  std::set<int> wanted(sections.begin(), sections.end());
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (wanted.count(it->first.section)) {
      recycle(it->second);
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto* shown : {&headers_, &footers_}) {
    for (auto it = shown->begin(); it != shown->end();) {
      if (wanted.count(it->first)) {
        it->second.view->removeFromSuperview();
        it = shown->erase(it);
      } else {
        ++it;
      }
    }
  }
  needsMeasure_ = true;
  layoutVisible();
}

// Listed rows without a shown cell are skipped: they are asked for anyway when they come into
// view.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  if (inLayout_ || needsReload_) {
    reloadData();
    return;
  }
  for (const auto& path : indexPaths) {
    auto it = cells_.find(path);
    if (it == cells_.end()) continue;
    recycle(it->second);
    cells_.erase(it);
  }
  needsMeasure_ = true;
  layoutVisible();
}

// Counts come from the last measured layout, not from the data source, and are 0 for a section out
// of range.
int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[static_cast<size_t>(section)].rowY.size());
}

bool TableView::contains(const IndexPath& p) const { return p.row >= 0 && p.row < numberOfRowsInSection(p.section); }

// Rects are in content coordinates and span the frame's width; a path out of range gives an empty
// rect.
Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const {
  if (!contains(p)) return {};
  const auto& s = sections_[static_cast<size_t>(p.section)];
  auto r = static_cast<size_t>(p.row);
  return {0, s.rowY[r], frame().width, s.rowHeight[r]};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const auto& s = sections_[static_cast<size_t>(section)];
  return {0, s.headerY, frame().width, s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const auto& s = sections_[static_cast<size_t>(section)];
  return {0, s.footerY, frame().width, s.footerHeight};
}

// A point on a header, a footer, a gap or a zero-height row finds nothing. Sections whose span
// from header top to end misses the point are skipped without scanning their rows.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& sec = sections_[s];
    if (p.y < sec.headerY || p.y >= sec.endY) continue;
    for (size_t r = 0; r < sec.rowY.size(); ++r)
      if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rowHeight[r])
        return IndexPath{static_cast<int>(s), static_cast<int>(r)};
  }
  return std::nullopt;
}

// Lays out first so the result matches the current frame and offset, and returns cells in the
// map's index-path order.
std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [path, cell] : cells_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [path, cell] : cells_) out.push_back(path);
  return out;
}

// Only rows in view have cells, so a row scrolled out gives nullptr.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = cells_.find(indexPath);
  return it != cells_.end() ? it->second : nullptr;
}

// Reads the last layout without updating it.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (auto& [path, shown] : cells_)
    if (shown.get() == cell) return path;
  return std::nullopt;
}

// Also lays out when the frame or offset moved since the last layout, e.g. after a drag moved the
// offset without laying out.
void TableView::layoutIfNeeded() {
  if (needsReload_ || needsMeasure_ || !laidOut_ || frame() != laidOutFrame_ || contentOffset() != laidOutOffset_)
    layoutVisible();
}

// A pooled cell is taken before the factory is used, newest first, and only pooled cells get
// prepareForReuse. A factory cell is stamped with the identifier so recycle can pool it later;
// with neither a pooled cell nor a factory the result is nullptr.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it != pool_.end() && !it->second.empty()) {
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end() || !factory->second) return nullptr;
  auto cell = factory->second();
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

// Replaces any earlier factory for the identifier; cells already pooled under it stay.
void TableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

size_t TableView::reusableCellCount(const std::string& identifier) const {
  auto it = pool_.find(identifier);
  return it != pool_.end() ? it->second.size() : 0;
}

// Cells without a reuse identifier are only detached and not pooled. The find keeps a cell from
// entering its pool twice.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
  if (cell->superview() == this) cell->removeFromSuperview();
  if (cell->reuseIdentifier().empty()) return;
  auto& waiting = pool_[cell->reuseIdentifier()];
  if (std::find(waiting.begin(), waiting.end(), cell) == waiting.end()) waiting.push_back(cell);
}

// Heights are accumulated down the content. Example: a 100-high table header, a 30 header gap, two
// rows of 44 and a 10 footer gap give headerY 100, rows at 130 and 174, footerY 218 and endY 228.
void TableView::measure() {
  auto ds = dataSource_.lock();
  auto dg = delegate_.lock();
  sections_.clear();
  indexTitles_.clear();
  double y = tableHeaderView_ ? sane(tableHeaderView_->frame().height) : 0;
  // No data source, or a negative count, gives no sections; ds is therefore non-null inside the
  // loop.
  int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  // A delegate height wins, made sane. Otherwise grouped tables and titled sections get the
  // default height and untitled plain sections get 0, which keeps any view from being placed
  // there.
  auto gap = [this](const std::optional<double>& asked, bool titled, double fallback) {
    if (asked) return sane(*asked);
    return style_ == TableViewStyle::Grouped || titled ? fallback : 0.0;
  };
  for (int s = 0; s < count; ++s) {
    SectionLayout sec;
    int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
    auto headerTitle = ds->titleForHeaderInSection(*this, s);
    auto footerTitle = ds->titleForFooterInSection(*this, s);
    // Empty titles count as none, so they neither make a gap nor a title view.
    if (headerTitle && !headerTitle->empty()) sec.headerTitle = headerTitle;
    if (footerTitle && !footerTitle->empty()) sec.footerTitle = footerTitle;
    sec.headerY = y;
    sec.headerHeight = gap(dg ? dg->heightForHeaderInSection(*this, s) : std::nullopt, sec.headerTitle.has_value(),
                           sectionHeaderHeight_);
    y += sec.headerHeight;
    for (int r = 0; r < rows; ++r) {
      auto asked = dg ? dg->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
      // The table's rowHeight_ is used when there is no delegate or it gives no height.
      double h = asked ? sane(*asked) : sane(rowHeight_);
      sec.rowY.push_back(y);
      sec.rowHeight.push_back(h);
      y += h;
    }
    sec.footerY = y;
    sec.footerHeight = gap(dg ? dg->heightForFooterInSection(*this, s) : std::nullopt, sec.footerTitle.has_value(),
                           sectionFooterHeight_);
    y += sec.footerHeight;
    sec.endY = y;
    sections_.push_back(std::move(sec));
  }
  // footerViewY_ is where the table footer view starts and contentEnd_ where the load-more footer
  // starts; the content width always follows the frame.
  footerViewY_ = y;
  if (tableFooterView_) y += sane(tableFooterView_->frame().height);
  contentEnd_ = y;
  if (loadMoreFooter_) y += sane(loadMoreFooter_->frame().height);
  setContentSize({frame().width, y});
  if (ds) indexTitles_ = ds->sectionIndexTitlesForTableView(*this);
}

// A frame with no height counts every row as in view. Otherwise the range starts at the offset:
// offset 200 in a 600-high frame covers [200, 800).
TableView::Visible TableView::visibleRange() const {
  Rect f = frame();
  if (f.height <= 0) return {0, 0, true};
  double top = contentOffset().y;
  return {top, top + f.height, false};
}

namespace {

// Zero-height items are never in view, even when everything is. The range is open at both ends: a
// row ending exactly at the top is out.
bool inView(double y, double h, double top, double bottom, bool everything) {
  return h > 0 && (everything || (y < bottom && y + h > top));
}

}  // namespace

// A delegate view wins; without one, a title makes a standard view, and with neither the section
// shows nothing there.
std::shared_ptr<View> TableView::makeSectionView(int section, bool footer) {
  auto dg = delegate_.lock();
  std::shared_ptr<View> v;
  if (dg) v = footer ? dg->viewForFooterInSection(*this, section) : dg->viewForHeaderInSection(*this, section);
  if (v) return v;
  const auto& sec = sections_[static_cast<size_t>(section)];
  const auto& title = footer ? sec.footerTitle : sec.headerTitle;
  if (!title) return nullptr;
  return std::make_shared<TableViewHeaderFooterView>(*title, footer);
}

// Views are created only when their rect comes into view and are then kept and only moved; leaving
// the view detaches and forgets them. Adding them as subviews is left to arrangeSubviews.
void TableView::placeSectionView(std::map<int, Shown>& shown, int section, bool footer, Rect rect, const Visible& v) {
  auto it = shown.find(section);
  if (!inView(rect.y, rect.height, v.top, v.bottom, v.everything)) {
    if (it != shown.end()) {
      if (it->second.view->superview() == this) it->second.view->removeFromSuperview();
      shown.erase(it);
    }
    return;
  }
  if (it == shown.end()) {
    auto view = makeSectionView(section, footer);
    if (!view) return;
    it = shown.emplace(section, Shown{view}).first;
  }
  it->second.view->setFrame(rect);
}

// keep holds keepAlive()'s reference across the data source and delegate callbacks below.
// inLayout_ makes a nested call return at once, so its request is only a flag the loop picks up.
void TableView::layoutVisible() {
  if (inLayout_) return;
  auto keep = keepAlive();
  inLayout_ = true;
  // A pass repeats only when a callback asked for a reload or remeasure during it. After
  // kMaxLayoutPasses the flags stay set, so the next layoutIfNeeded carries on.
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    if (needsReload_) {
      needsReload_ = false;
      needsMeasure_ = true;
      for (auto& [path, cell] : cells_) recycle(cell);
      cells_.clear();
      for (auto* shown : {&headers_, &footers_}) {
        for (auto& [section, s] : *shown)
          if (s.view->superview() == this) s.view->removeFromSuperview();
        shown->clear();
      }
      // A full reload forgets the selection and any load-more reveal.
      selected_.reset();
      loadMoreRevealed_ = false;
    }
    if (needsMeasure_) {
      needsMeasure_ = false;
      measure();
    }
    placeVisible();
    if (!needsReload_ && !needsMeasure_) break;
  }
  inLayout_ = false;
}

void TableView::placeVisible() {
  Visible v = visibleRange();
  double width = frame().width;
  // Rows, section views and the header views span the frame, so the content width follows it.
  if (contentSize().width != width) setContentSize({width, contentSize().height});

  std::vector<IndexPath> wanted;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& sec = sections_[s];
    for (size_t r = 0; r < sec.rowY.size(); ++r)
      if (inView(sec.rowY[r], sec.rowHeight[r], v.top, v.bottom, v.everything))
        wanted.push_back({static_cast<int>(s), static_cast<int>(r)});
  }
  std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
  // Rows leaving the view give their cells back first, so the rows coming in can reuse them.
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (!wantedSet.count(it->first)) {
      recycle(it->second);
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  auto ds = dataSource_.lock();
  std::vector<IndexPath> fresh;
  for (const auto& path : wanted) {
    if (needsReload_) break;  // the data source asked for a reload while giving a cell: start over
    auto it = cells_.find(path);
    if (it == cells_.end()) {
      // Without a cell the row stays empty and is asked for again at the next layout.
      auto cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
      if (!cell) continue;
      // A data source that hands out a cell shown for another row moves it here.
      for (auto other = cells_.begin(); other != cells_.end(); ++other) {
        if (other->second == cell) {
          cells_.erase(other);
          break;
        }
      }
      // Restores the selected look on cells that were recycled while their row was out of view.
      cell->setSelected(selected_ == path);
      it = cells_.emplace(path, cell).first;
      fresh.push_back(path);
    }
    Rect r = rectForRowAtIndexPath(path);
    it->second->setFrame(r);
    // The content view fills the cell from its top left corner.
    it->second->contentView()->setFrame({0, 0, r.width, r.height});
  }
  // Leaves without recording the layout, so layoutVisible's next pass reloads before section views
  // are placed.
  if (needsReload_) return;

  // The edge under the top inset. Example, plain style: a header at 300, 30 high, with footerY 600
  // moves to 400 when stickyTop is 400, and to 570 at stickyTop 590, where the section's footer
  // pushes it.
  double stickyTop = contentOffset().y + contentInset().top;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& sec = sections_[s];
    double headerY = sec.headerY;
    // A plain table keeps the header of the section at the top pinned there until the section's end pushes it.
    if (style_ == TableViewStyle::Plain && !v.everything && stickyTop > headerY)
      headerY = std::max(sec.headerY, std::min(stickyTop, sec.footerY - sec.headerHeight));
    placeSectionView(headers_, static_cast<int>(s), false, {0, headerY, width, sec.headerHeight}, v);
    placeSectionView(footers_, static_cast<int>(s), true, {0, sec.footerY, width, sec.footerHeight}, v);
  }
  // Drops section views of sections that a new measure no longer has.
  for (auto* shown : {&headers_, &footers_}) {
    for (auto it = shown->begin(); it != shown->end();) {
      if (it->first >= numberOfSections()) {
        if (it->second.view->superview() == this) it->second.view->removeFromSuperview();
        it = shown->erase(it);
      } else {
        ++it;
      }
    }
  }
  arrangeSubviews(v);
  placeSectionIndex();
  // Recording frame and offset lets layoutIfNeeded skip the next layout when neither moved.
  laidOutFrame_ = frame();
  laidOutOffset_ = contentOffset();
  laidOut_ = true;

  // Delegates hear about new cells only after everything is placed and recorded, so a query from
  // willDisplayCell needs no new layout.
  if (auto dg = delegate_.lock()) {
    for (const auto& path : fresh) {
      auto it = cells_.find(path);
      if (it != cells_.end()) dg->willDisplayCell(*this, *it->second, path);
    }
  }
}

// Table header, footer and load-more footer keep their own height and span the width; out of view
// they are detached. The table header sits at 0, which is why measure starts the sections at its
// height.
void TableView::arrangeSubviews(const Visible& v) {
  double width = frame().width;
  std::vector<std::shared_ptr<View>> order;
  auto place = [&](const std::shared_ptr<View>& view, double y) {
    if (!view) return;
    double h = sane(view->frame().height);
    view->setFrame({0, y, width, h});
    if (inView(y, h, v.top, v.bottom, v.everything)) {
      order.push_back(view);
    } else if (view->superview() == this) {
      view->removeFromSuperview();
    }
  };
  place(tableHeaderView_, 0);
  for (size_t s = 0; s < sections_.size(); ++s) {
    auto section = static_cast<int>(s);
    if (auto h = headers_.find(section); h != headers_.end()) order.push_back(h->second.view);
    for (auto it = cells_.lower_bound({section, 0}); it != cells_.end() && it->first.section == section; ++it)
      order.push_back(it->second);
    if (auto f = footers_.find(section); f != footers_.end()) order.push_back(f->second.view);
  }
  place(tableFooterView_, footerViewY_);
  place(loadMoreFooter_, contentEnd_);

  // Only touch the tree when something changed, and keep views the screen added itself beneath the rows.
  std::set<const View*> managed;
  for (auto& view : order) managed.insert(view.get());
  std::vector<std::shared_ptr<View>> current;
  for (auto& child : subviews())
    if (managed.count(child.get())) current.push_back(child);
  // Subviews are only re-added when the managed ones are not already in content order.
  if (current == order) return;
  for (auto& view : order) addSubview(view);
}

// With no titles the strip is removed. It is rebuilt only when the titles differ from its labels,
// so an unchanged index keeps its views.
void TableView::placeSectionIndex() {
  if (indexTitles_.empty()) {
    if (indexStrip_) indexStrip_->removeFromSuperview();
    indexStrip_.reset();
    return;
  }
  const auto& entries = indexStrip_ ? indexStrip_->subviews() : std::vector<std::shared_ptr<View>>{};
  bool same = entries.size() == indexTitles_.size();
  for (size_t i = 0; same && i < entries.size(); ++i) same = entries[i]->displayText() == indexTitles_[i];
  if (!same) {
    if (indexStrip_) indexStrip_->removeFromSuperview();
    indexStrip_ = std::make_shared<View>();
    std::weak_ptr<void> table = keepAlive();
    for (size_t i = 0; i < indexTitles_.size(); ++i) {
      auto entry = std::make_shared<Label>(indexTitles_[i]);
      entry->setUserInteractionEnabled(true);
      // Each label taps through to tapSectionIndexTitle with its own position.
      entry->addTapAction(table, [this, i] { tapSectionIndexTitle(i); });
      indexStrip_->addSubview(entry);
      addPart(entry);
    }
  }
  // The strip stays where the frame is, whatever the offset; its titles are centred in it.
  const Rect f = frame();
  const bool sized = f.height > 0;
  const double height = sized ? f.height : contentSize().height;
  const double count = static_cast<double>(indexTitles_.size());
  // Example: 30 titles in a 400-high frame take 13.33 each from 0; 10 titles take 16 each starting
  // at (400 - 160) / 2 = 120.
  const double each = std::min(kIndexTitleHeight, height / count);
  const double top = (height - each * count) / 2;
  // Placed at the offset so it stays over the frame as the content moves, against the right edge;
  // a zero-height frame puts it over the whole content.
  indexStrip_->setFrame({std::max(0.0, f.width - kIndexWidth), sized ? contentOffset().y : 0, kIndexWidth, height});
  for (size_t i = 0; i < indexStrip_->subviews().size(); ++i)
    indexStrip_->subviews()[i]->setFrame({0, top + each * static_cast<double>(i), kIndexWidth, each});
  // Kept as the last subview, above the rows.
  if (subviews().empty() || subviews().back() != indexStrip_) addSubview(indexStrip_);
}

// A title's position is taken as the section number. The section header is scrolled to the edge
// under the top inset, clamped to the offsets the content allows, without animation.
bool TableView::tapSectionIndexTitle(size_t index) {
  auto keep = keepAlive();
  layoutIfNeeded();
  const int section = static_cast<int>(index);
  if (index >= indexTitles_.size() || section >= numberOfSections()) return false;
  if (frame().height <= 0) return true;  // every section shows already
  const double y =
      std::clamp(rectForHeaderInSection(section).y - contentInset().top, minimumOffset().y, maximumOffset().y);
  if (y != contentOffset().y) setContentOffset({contentOffset().x, y});
  return true;
}

// The position of the tapped label in the strip, or nothing when it is not one.
std::optional<size_t> TableView::sectionIndexTitleOf(const View& view) const {
  if (!indexStrip_) return std::nullopt;
  const auto& entries = indexStrip_->subviews();
  auto at = std::find_if(entries.begin(), entries.end(), [&view](const auto& entry) { return entry.get() == &view; });
  if (at == entries.end()) return std::nullopt;
  return static_cast<size_t>(at - entries.begin());
}

// With None the view moves only as far as needed: to the top when the row starts above the inset
// edge, to the bottom when it ends below, not at all when it fits. Example, 600 high, no insets,
// row at 1000 40 high: Middle gives 1020 - 300 = 720, Bottom gives 1040 - 600 = 440.
void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  layoutIfNeeded();
  if (!contains(indexPath)) return;
  double h = frame().height;
  if (h <= 0) return;  // every row shows already
  Rect row = rectForRowAtIndexPath(indexPath);
  EdgeInsets inset = contentInset();
  Point offset = contentOffset();
  double viewTop = offset.y + inset.top;
  double viewBottom = offset.y + h - inset.bottom;
  double y = offset.y;
  if (position == TableViewScrollPosition::None) {
    if (row.y < viewTop) {
      position = TableViewScrollPosition::Top;
    } else if (row.y + row.height > viewBottom) {
      position = TableViewScrollPosition::Bottom;
    }
  }
  switch (position) {
    case TableViewScrollPosition::Top:
      y = row.y - inset.top;
      break;
    case TableViewScrollPosition::Middle:
      y = row.y + row.height / 2 - (inset.top + (h - inset.top - inset.bottom) / 2);
      break;
    case TableViewScrollPosition::Bottom:
      y = row.y + row.height - (h - inset.bottom);
      break;
    case TableViewScrollPosition::None:
      break;
  }
  y = std::clamp(y, minimumOffset().y, maximumOffset().y);
  if (y != offset.y) setContentOffset({offset.x, y}, animated);
}

// Plays a finger drag: willBeginDragging, the move (reported through offsetDidChange without a
// layout, as dragging_ is set), willEndDragging, which may change the target, didEndDragging and
// the drag-end handler and refresh control at the lifted offset, then a jump to the target and its
// deceleration end. Without bounces the finger cannot take the content past its limits.
bool TableView::drag(double deltaY, double velocityY) {
  if (!scrollEnabled()) return false;
  auto keep = keepAlive();
  // Only a reveal during this drag starts the load-more footer.
  loadMoreRevealed_ = false;
  dragging_ = true;
  if (auto dg = delegate()) dg->scrollViewWillBeginDragging(*this);
  Point start = contentOffset();
  double y = start.y + deltaY;
  if (!bounces()) y = std::clamp(y, minimumOffset().y, maximumOffset().y);
  setContentOffset(Point{start.x, y});

  Point lifted = contentOffset();
  Point target{lifted.x, std::clamp(lifted.y + velocityY * kMomentumPerVelocity, minimumOffset().y, maximumOffset().y)};
  if (auto dg = delegate()) dg->scrollViewWillEndDragging(*this, Point{0, velocityY}, target);
  target.y = std::clamp(target.y, minimumOffset().y, maximumOffset().y);
  dragging_ = false;
  // Momentum only when the clamped target differs from where the finger lifted; then the layout
  // waits for decelerationDidEnd.
  bool decelerate = target != contentOffset();
  decelerating_ = decelerate;
  if (!decelerate) layoutIfNeeded();  // the content rests where the finger lifted
  if (auto dg = delegate()) dg->scrollViewDidEndDragging(*this, decelerate);
  endDragging(decelerate);  // the drag-end handler and the refresh control, at the offset where the finger lifted
  if (decelerate) {
    setContentOffset(target);
    endDecelerating();  // reports to the handler and through decelerationDidEnd
  } else {
    // Without momentum nothing else reports the end, so a reveal starts the footer here.
    checkLoadMore();
  }
  return true;
}

// Pulls the content down until its offset is kPullDistance past the minimum; e.g. at offset 0 with
// no inset the delta is -kPullDistance, with no momentum.
bool TableView::pull() { return drag(minimumOffset().y - kPullDistance - contentOffset().y, 0); }

// Acts like a tap on a row: refused when selection is off or the table is hidden or not
// interactive. The row is scrolled just into view first so its cell exists. A previous row is
// deselected with its delegate call; tapping the selected row again reports didSelect again.
bool TableView::selectRow(const IndexPath& indexPath) {
  auto keep = keepAlive();
  layoutIfNeeded();
  if (!contains(indexPath) || !allowsSelection_ || !visible() || !interactionEnabledInTree()) return false;
  scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
  auto previous = selected_;
  if (previous && *previous != indexPath) {
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(*previous)) cell->setSelected(false);
    if (auto dg = delegate()) dg->didDeselectRowAtIndexPath(*this, *previous);
  }
  selected_ = indexPath;
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true);
  if (auto dg = delegate()) dg->didSelectRowAtIndexPath(*this, indexPath);
  return true;
}

// Programmatic: no delegate calls, and scrolling only when a position is given.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
  layoutIfNeeded();
  if (!contains(indexPath)) return;
  if (selected_ && *selected_ != indexPath) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  selected_ = indexPath;
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
}

// Only the selected row is deselected, without telling the delegate.
void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
  if (selected_ != indexPath) return;
  selected_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

// Lays out first so a tap lands on the cells of the current offset, only when the table is shown
// and takes touches.
std::shared_ptr<View> TableView::hitTest(Point point) {
  if (shownSelf() && userInteractionEnabled()) layoutIfNeeded();
  return ScrollView::hitTest(point);
}

// Example: offset 100 in a 600-high frame with 44-high rows from 0: rows ending by 100.5 are 0 and
// 1, so two more above; row 2 is cut by the edge and counts as in view. The 0.5 absorbs rounding.
std::string TableView::renderLine() const {
  // The platform lays a table out before drawing it; the frame or the data may have changed since.
  const_cast<TableView*>(this)->layoutIfNeeded();
  std::string line = "(table)";
  if (!indexTitles_.empty()) {
    line += " index:";
    for (const auto& t : indexTitles_) line += " " + t;
  }
  if (frame().height > 0) {
    // Rows wholly out of the frame; a row cut by an edge is in view.
    double top = contentOffset().y, bottom = top + frame().height;
    int above = 0, below = 0;
    for (const auto& section : sections_) {
      for (size_t r = 0; r < section.rowY.size(); ++r) {
        if (section.rowY[r] + section.rowHeight[r] <= top + 0.5) ++above;
        if (section.rowY[r] >= bottom - 0.5) ++below;
      }
    }
    // Headers, footers and the load-more footer count as more without a number; the insets around the content
    // hold nothing.
    if (above)
      line += " (" + std::to_string(above) + " more above)";
    else if (top > 0.5)
      line += " (more above)";
    if (below)
      line += " (" + std::to_string(below) + " more below)";
    else if (bottom < contentSize().height - 0.5)
      line += " (more below)";
  }
  return line;
}

// During a drag or deceleration the rows wait for the content to rest. The footer counts as
// revealed only on an upward move past the minimum offset with its bottom edge within the frame's
// bottom: a 60-high footer at 2000 in a 600-high frame needs an offset of at least 1459.5.
void TableView::offsetDidChange() {
  auto keep = keepAlive();
  // A drag lays the rows out once, where the content comes to rest (or when someone asks for them meanwhile).
  if (!dragging_ && !decelerating_) layoutVisible();
  Point now = contentOffset();
  // Pulled up past where the content rests at its top, with the footer's bottom edge in view or passed; the
  // spring back from a pull down moves up too, but only to the top.
  if (loadMoreFooter_ && now.y > lastOffset_.y && now.y > minimumOffset().y + 0.5 && loadMoreFooter_->shownSelf()) {
    Rect f = loadMoreFooter_->frame();
    Rect frameRect = frame();
    if (frameRect.height <= 0 || f.y + f.height <= now.y + frameRect.height + 0.5) loadMoreRevealed_ = true;
  }
  lastOffset_ = now;
  if (auto dg = delegate()) dg->scrollViewDidScroll(*this);
}

// The rows are laid out where the content came to rest before the delegate hears of it and before
// the load-more check.
void TableView::decelerationDidEnd() {
  auto keep = keepAlive();
  decelerating_ = false;
  layoutIfNeeded();
  if (auto dg = delegate()) dg->scrollViewDidEndDecelerating(*this);
  checkLoadMore();
}

void TableView::scrollingAnimationDidEnd() {
  if (auto dg = delegate()) dg->scrollViewDidEndScrollingAnimation(*this);
}

// One reveal starts the footer at most once, and only while it is shown and idle.
void TableView::checkLoadMore() {
  if (!loadMoreRevealed_) return;
  loadMoreRevealed_ = false;
  auto footer = loadMoreFooter_;
  if (footer && footer->shownSelf() && footer->state() == LoadMoreFooter::State::Idle) footer->beginRefreshing();
}

}  // namespace selvaro
