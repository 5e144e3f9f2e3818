// The table as a person meets it: which rows show at an offset, cells handed out again after scrolling, taps on
// rows reaching the delegate, reloads after the data changed, and the drag whose velocity the screen reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/CellNibRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class NameCell : public TableViewCell {
 public:
  static constexpr const char* kClassName = "NameCell";
  explicit NameCell(std::string reuseIdentifier = "")
      : TableViewCell(TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}
  void prepareForReuse() override {
    TableViewCell::prepareForReuse();
    ++reuses;
  }
  void awakeFromNib() override { ++awakenings; }
  int reuses = 0;
  int awakenings = 0;
};

// Rows named by text, one list per section; records what the table tells it.
class List : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::vector<std::string>> rows;
  std::map<int, std::string> titles;
  std::map<IndexPath, double> rowHeights;  // answered when present
  std::map<int, double> headerHeights;
  std::vector<std::string> index;
  std::string identifier = "name";
  std::vector<std::string> events;
  std::vector<IndexPath> asked;  // cellForRowAtIndexPath calls
  std::vector<std::shared_ptr<TableViewCell>> made;
  // What will-end-dragging sets as the resting offset, when set.
  std::optional<double> redirect;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return static_cast<int>(rows[static_cast<size_t>(section)].size());
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    asked.push_back(p);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
      cell = std::make_shared<NameCell>(identifier);
      made.push_back(cell);
    }
    cell->textLabel()->setText(rows[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    auto it = titles.find(section);
    return it != titles.end() ? std::optional(it->second) : std::nullopt;
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return index; }

  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto it = rowHeights.find(p);
    return it != rowHeights.end() ? std::optional(it->second) : std::nullopt;
  }
  std::optional<double> heightForHeaderInSection(TableView&, int section) override {
    auto it = headerHeights.find(section);
    return it != headerHeights.end() ? std::optional(it->second) : std::nullopt;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { events.push_back("select " + p.text()); }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { events.push_back("deselect " + p.text()); }
  void scrollViewDidScroll(ScrollView& sv) override { events.push_back("scroll " + y(sv)); }
  void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin"); }
  void scrollViewWillEndDragging(ScrollView& sv, Point velocity, Point& target) override {
    events.push_back("willEnd v=" + num(velocity.y) + " at " + y(sv) + " target " + num(target.y));
    if (redirect) target.y = *redirect;
  }
  void scrollViewDidEndDragging(ScrollView& sv, bool decelerate) override {
    events.push_back(std::string("didEnd at ") + y(sv) + (decelerate ? " decelerating" : ""));
  }
  void scrollViewDidEndDecelerating(ScrollView& sv) override { events.push_back("rest " + y(sv)); }

  static std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  static std::string y(ScrollView& sv) { return num(sv.contentOffset().y); }
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    CellNibRegistry::shared().reset();
  }
  void TearDown() override {
    CellNibRegistry::shared().reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }

  std::shared_ptr<TableView> makeTable(double height, TableViewStyle style = TableViewStyle::Plain) {
    table = std::make_shared<TableView>(Rect{0, 0, 320, height}, style);
    table->setDataSource(list);
    table->setDelegate(list);
    return table;
  }
  std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (auto& cell : table->visibleCells()) out.push_back(cell->textLabel()->text());
    return out;
  }

  std::shared_ptr<List> list = std::make_shared<List>();
  std::shared_ptr<TableView> table;
};

std::vector<std::string> paths(const std::vector<IndexPath>& ps) {
  std::vector<std::string> out;
  for (auto& p : ps) out.push_back(p.text());
  return out;
}

TEST_F(TableViewTest, CountsAndHeightsGiveTheContentSizeAndTheRowsInView) {
  // Two titled sections of 3 and 2 rows at the default heights: header 0 [0,28), rows 28, 72, 116; header 1
  // [160,188), rows 188, 232; the content ends at 276.
  list->rows = {{"a", "b", "c"}, {"d", "e"}};
  list->titles = {{0, "A"}, {1, "B"}};
  makeTable(100);
  table->reloadData();
  EXPECT_EQ(table->contentSize(), (Size{320, 276}));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 188, 320, 44}));

  struct Case {
    double offset;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {0, {"0.0", "0.1"}},
      {100, {"0.1", "0.2", "1.0"}},
      {176, {"1.0", "1.1"}},  // the end of the content
      {300, {}},              // pulled past the end
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offset);
    table->setContentOffset({0, c.offset});
    EXPECT_THAT(paths(table->indexPathsForVisibleRows()), ElementsAreArray(c.rows));
    // Only the rows in view are in the view tree.
    size_t cellsInTree = 0;
    for (auto& child : table->subviews()) cellsInTree += dynamic_cast<TableViewCell*>(child.get()) != nullptr;
    EXPECT_EQ(cellsInTree, c.rows.size());
  }
}

TEST_F(TableViewTest, DelegateHeightsWinAndAnEmptyRowNeverShows) {
  list->rows = {{"hot"}, {"x", "y"}};
  list->titles = {{0, "热门"}, {1, "B"}};
  list->rowHeights = {{{0, 0}, 0}, {{1, 0}, 55}, {{1, 1}, 55}};
  list->headerHeights = {{0, 40}, {1, 40}};
  makeTable(0);  // never sized: every row shows
  table->reloadData();
  EXPECT_EQ(table->contentSize().height, 40 + 0 + 40 + 55 + 55);
  EXPECT_THAT(shownTexts(), ElementsAre("x", "y"));

  // Without answers the table's own heights apply; a plain table has no header for an untitled section.
  list->rowHeights.clear();
  list->headerHeights.clear();
  list->titles.clear();
  table->setRowHeight(50);
  table->reloadData();
  EXPECT_EQ(table->contentSize().height, 3 * 50);
  auto grouped = makeTable(0, TableViewStyle::Grouped);
  grouped->reloadData();
  EXPECT_EQ(grouped->contentSize().height,
            2 * (TableView::kDefaultSectionHeaderHeight + TableView::kDefaultSectionFooterHeight) + 3 * 44);
}

TEST_F(TableViewTest, ACellScrolledAwayIsHandedOutAgainAfterPrepareForReuse) {
  list->rows = {{"r0", "r1", "r2", "r3", "r4", "r5"}};
  makeTable(100);
  table->setRowHeight(50);
  table->reloadData();
  ASSERT_EQ(list->made.size(), 2u);
  auto first = table->cellForRowAtIndexPath({0, 0});
  table->selectRow({0, 0});
  ASSERT_TRUE(first->isSelected());

  table->setContentOffset({0, 100});  // rows 2 and 3 replace 0 and 1
  EXPECT_THAT(shownTexts(), ElementsAre("r2", "r3"));
  EXPECT_EQ(list->made.size(), 2u) << "no new cell while two wait in the pool";
  auto again = std::static_pointer_cast<NameCell>(first);
  EXPECT_EQ(again->reuses, 1);
  EXPECT_FALSE(again->isSelected());
  EXPECT_EQ(again->superview(), table.get());
  EXPECT_EQ(table->reusableCellCount("name"), 0u);

  // A cell without an identifier is dropped, never handed out again.
  list->identifier = "";
  table->setContentOffset({0, 200});
  EXPECT_EQ(list->made.size(), 4u);
  EXPECT_EQ(table->reusableCellCount(""), 0u);
}

TEST_F(TableViewTest, CellsDequeuedByClassNameComeFromTheirDesign) {
  list->rows = {{"a"}};
  makeTable(100);
  int designs = 0;
  CellNibRegistry::shared().registerNib("NameCell", [&designs] {
    ++designs;
    return std::make_shared<NameCell>();
  });
  auto cell = tableViewCellWithClass<NameCell>(*table);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "NameCell");
  EXPECT_EQ(cell->awakenings, 1);
  EXPECT_EQ(designs, 1);

  // Returned to the pool (shown, then reloaded away), the same cell comes back.
  list->identifier = "NameCell";
  table->reloadData();
  auto shown = table->cellForRowAtIndexPath({0, 0});
  list->rows = {{}};
  table->reloadData();
  EXPECT_EQ(tableViewCellWithClass<NameCell>(*table), shown);

  // No design of that name and no reusable cell: nothing.
  EXPECT_EQ(tableViewCellWithClass("SLPayGroupCell", *table), nullptr);
  // Without a registered design, the class itself builds the cell.
  CellNibRegistry::shared().reset();
  auto other = std::make_shared<TableView>();
  auto plain = tableViewCellWithClass<NameCell>(*other);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->awakenings, 1);
}

TEST_F(TableViewTest, ATapOnARowReachesTheDelegateWithItsIndexPath) {
  list->rows = {{"a", "b"}, {"c", "d", "e"}};
  makeTable(100);
  table->reloadData();

  EXPECT_TRUE(table->selectRow({1, 2}));  // out of view: scrolled in first
  EXPECT_THAT(paths(table->indexPathsForVisibleRows()), ::testing::Contains("1.2"));
  ASSERT_TRUE(table->cellForRowAtIndexPath({1, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({1, 2})->isSelected());
  list->events.clear();

  EXPECT_TRUE(table->cellForRowAtIndexPath({1, 1})->tap());  // a person's finger on the cell
  EXPECT_THAT(list->events, ElementsAre("deselect 1.2", "select 1.1"));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1}));

  list->events.clear();
  EXPECT_FALSE(table->selectRow({1, 3}));
  EXPECT_FALSE(table->selectRow({2, 0}));
  EXPECT_FALSE(table->selectRow({-1, 0}));
  table->deselectRowAtIndexPath({1, 1}, true);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  table->setAllowsSelection(false);
  EXPECT_FALSE(table->selectRow({0, 0}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({1, 1})->acceptsTap());
  table->setAllowsSelection(true);
  table->setHidden(true);
  EXPECT_FALSE(table->selectRow({0, 0}));
  EXPECT_TRUE(list->events.empty());
}

TEST_F(TableViewTest, ReloadAsksAgainAfterTheDataChanged) {
  list->rows = {{"a", "b"}, {"c"}};
  makeTable(0);
  table->reloadData();
  table->selectRow({0, 1});
  auto sectionZeroCell = table->cellForRowAtIndexPath({0, 0});

  // One section's reload keeps the other section's cells and measures everything again.
  list->rows[1] = {"c2", "d2"};
  list->asked.clear();
  table->reloadSections({1});
  EXPECT_THAT(paths(list->asked), ElementsAre("1.0", "1.1"));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), sectionZeroCell);
  EXPECT_EQ(table->contentSize().height, 4 * 44);
  EXPECT_THAT(shownTexts(), ElementsAre("a", "b", "c2", "d2"));

  list->rows = {{"x"}};
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_THAT(shownTexts(), ElementsAre("x"));
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_EQ(table->contentSize().height, 44);
}

TEST_F(TableViewTest, NothingIsAskedUntilTheFirstReloadOrLayoutAndAGoneDataSourceShowsNothing) {
  list->rows = {{"a"}};
  makeTable(100);
  EXPECT_TRUE(list->asked.empty());
  EXPECT_THAT(shownTexts(), ElementsAre("a"));  // the first look lays the table out
  list.reset();
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableViewTest, ADragReportsItsVelocityAndSettles) {
  // Ten rows of 50 in a 100 high frame under a 240 inset: the content rests between -240 and 400.
  list->rows = {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
  makeTable(100);
  table->setRowHeight(50);
  table->setContentInset({240, 0, 0, 0});
  table->setContentOffset({0, -240});
  table->reloadData();

  struct Case {
    const char* name;
    double start, delta, velocity;
    std::optional<double> redirect;
    std::vector<std::string> events;
  };
  const Case kCases[] = {
      {"a slow drag stops where the finger left it",
       -240,
       100,
       0,
       {},
       {"begin", "scroll -140", "willEnd v=0 at -140 target -140", "didEnd at -140"}},
      {"velocity carries the content on",
       -240,
       100,
       0.1,
       {},
       {"begin", "scroll -140", "willEnd v=0.1 at -140 target -90.1", "didEnd at -140 decelerating", "scroll -90.1",
        "rest -90.1"}},
      {"pulled past the top it springs back",
       -240,
       -60,
       -0.5,
       {},
       {"begin", "scroll -300", "willEnd v=-0.5 at -300 target -240", "didEnd at -300 decelerating", "scroll -240",
        "rest -240"}},
      {"the delegate picks the resting place",
       0,
       20,
       0,
       200,
       {"begin", "scroll 20", "willEnd v=0 at 20 target 20", "didEnd at 20 decelerating", "scroll 200", "rest 200"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    table->setContentOffset({0, c.start});
    list->redirect = c.redirect;
    list->events.clear();
    EXPECT_TRUE(table->drag(c.delta, c.velocity));
    EXPECT_THAT(list->events, ElementsAreArray(c.events));
    EXPECT_FALSE(table->isDragging());
    EXPECT_FALSE(table->isDecelerating());
  }

  // A swipe rests inside the content and its inset too.
  list->redirect.reset();
  table->swipe({0, -1000});
  EXPECT_EQ(table->contentOffset().y, -240);

  // Without bounces the finger cannot pull the content past its edge.
  table->setBounces(false);
  table->setContentOffset({0, 380});
  table->drag(100, 0);
  EXPECT_EQ(table->contentOffset().y, 400);
  table->setScrollEnabled(false);
  EXPECT_FALSE(table->drag(-50, 0));
  EXPECT_EQ(table->contentOffset().y, 400);
}

TEST_F(TableViewTest, ARowThatADragCarriesPastTheEdgeAndBackKeepsItsCell) {
  // Four rows of 100 in a frame of 250: the content rests at most at 150. A finger pulls it 500 up, past the end
  // (row 0 leaves the frame for a moment), and it springs back to 150, where row 1 shows again.
  list->rows = {{"a", "b", "c", "d"}};
  for (int r = 0; r < 4; ++r) list->rowHeights[{0, r}] = 100;
  makeTable(250);
  table->setContentOffset({0, 50});
  auto kept = table->cellForRowAtIndexPath({0, 1});
  ASSERT_NE(kept, nullptr);
  kept->setTag(7);  // what the row's cell shows of its own (a pager's page), not from the data source
  list->asked.clear();
  ASSERT_TRUE(table->drag(500));
  EXPECT_EQ(table->contentOffset().y, 150);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), kept);
  EXPECT_EQ(kept->tag(), 7);
  EXPECT_THAT(paths(list->asked), ElementsAre("0.3")) << "only the row that came into view is asked for";

  // Rows that do leave the frame where the content rests give their cells on as before.
  list->asked.clear();
  ASSERT_TRUE(table->drag(-150));
  ASSERT_TRUE(table->drag(150));
  EXPECT_THAT(paths(list->asked), ElementsAre("0.0", "0.3"));
  EXPECT_THAT(shownTexts(), ElementsAre("b", "c", "d"));
}

TEST_F(TableViewTest, ScrollingToARowPutsItWhereAsked) {
  list->rows = {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
  makeTable(100);
  table->setRowHeight(50);
  table->reloadData();
  struct Case {
    int row;
    TableViewScrollPosition position;
    double start, offset;
  };
  const Case kCases[] = {
      {5, TableViewScrollPosition::Top, 0, 250},    {5, TableViewScrollPosition::Middle, 0, 225},
      {5, TableViewScrollPosition::Bottom, 0, 200}, {5, TableViewScrollPosition::None, 0, 200},
      {1, TableViewScrollPosition::None, 300, 50},  {2, TableViewScrollPosition::None, 80, 80},
      {9, TableViewScrollPosition::Top, 0, 400},  // no further than the content's end
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    table->setContentOffset({0, c.start});
    table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset);
  }
}

}  // namespace
}  // namespace selvaro
