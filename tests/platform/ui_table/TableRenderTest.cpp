// A table on a screen as the shell and the tests see it: the rows in view drawn and numbered for taps, section
// headers and the index, and rows picked by a tap or by section and row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;

// Cities in two groups with an index, as the city selection lists them.
class CityScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  void init() override {
    ViewController::init();
    setTitle("选择城市");
  }
  void viewDidLoad() override {
    table = std::make_shared<TableView>(Rect{0, 64, 375, 200});
    auto self = std::dynamic_pointer_cast<CityScreen>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    view()->addSubview(table);
  }

  int numberOfSectionsInTableView(TableView&) override { return 2; }
  int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 1 : 2; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
    auto cell = tv.dequeueReusableCellWithIdentifier("wantCell");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "wantCell");
    for (auto& child : std::vector(cell->contentView()->subviews()))
      if (std::dynamic_pointer_cast<Button>(child)) child->removeFromSuperview();  // the previous row's button
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    cell->detailTextLabel()->setText("");
    if (p.section == 0) {
      cell->textLabel()->setText("北京");
      cell->detailTextLabel()->setText("beijing");
    } else if (p.row == 0) {
      cell->textLabel()->setText("安庆");
      cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    } else {
      cell->textLabel()->setText("阿坝");
      auto star = std::make_shared<Button>("收藏");
      star->addTarget(weak_from_this(), [this] { picked.push_back("star"); });
      cell->contentView()->addSubview(star);
    }
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    return section == 0 ? "   热门城市" : "   A";
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"#", "A"}; }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { picked.push_back(p.text()); }

  std::shared_ptr<TableView> table;
  std::vector<std::string> picked;
};

class TableRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Application::reset();
    screen = ViewController::create<CityScreen>();
    window = std::make_shared<Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    Application::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }

  std::shared_ptr<CityScreen> screen;
  std::shared_ptr<Window> window;
};

TEST_F(TableRenderTest, RowsInViewAreDrawnUnderTheirHeadersAndNumberedForTaps) {
  EXPECT_EQ(Inspector().render(),
            "== 选择城市 ==\n"
            "(table) index: # A\n"
            "  (header)    热门城市\n"
            "  #1 (row 0.0) 北京 | beijing\n"
            "  (header)    A\n"
            "  #2 (row 1.0) 安庆 >\n"
            "  #3 (row 1.1) 阿坝\n"
            "    #4 [收藏]\n");

  // A shorter frame shows fewer rows and says that more lie below; scrolled down, the plain table keeps the
  // header of the section at the top pinned there.
  screen->table->setFrame({0, 64, 375, 100});
  EXPECT_EQ(Inspector().render(),
            "== 选择城市 ==\n"
            "(table) index: # A (2 more below)\n"
            "  (header)    热门城市\n"
            "  #1 (row 0.0) 北京 | beijing\n"
            "  (header)    A\n");
  screen->table->setContentOffset({0, 100});
  EXPECT_EQ(Inspector().render(),
            "== 选择城市 ==\n"
            "(table) index: # A (1 more above)\n"
            "  (header)    A\n"
            "  #1 (row 1.0) 安庆 >\n"
            "  #2 (row 1.1) 阿坝\n"
            "    #3 [收藏]\n");
}

// The index stands on the table's right edge: a finger on a title brings its section to the top, below the top
// inset, as far as the content and the bottom inset let it go; the insets around the content hold no rows.
TEST_F(TableRenderTest, ATapOnAnIndexTitleBringsItsSectionToTheTop) {
  Inspector inspector;
  screen->table->setFrame({0, 64, 375, 100});
  screen->table->setContentInset({10, 0, 0, 0});
  screen->table->setContentOffset({0, -10});
  EXPECT_EQ(inspector.render(),
            "== 选择城市 ==\n"
            "(table) index: # A (2 more below)\n"
            "  (header)    热门城市\n"
            "  #1 (row 0.0) 北京 | beijing\n"
            "  (header)    A\n");
  // Sections: 热门城市 0-28, its row 28-72; A 72-100, its rows 100-144 and 144-188.
  struct Case {
    EdgeInsets inset;
    const char* title;
    double offset;
    const char* line;
  };
  const Case kCases[] = {
      {{10, 0, 0, 0}, "A", 62, "(table) index: # A (more above) (more below)\n"},
      {{0, 0, 30, 0}, "A", 72, "(table) index: # A (1 more above) (more below)\n  (header)    A\n"},
      {{10, 0, 0, 0}, "#", -10, "(table) index: # A (2 more below)\n"},
      {{0, 0, 30, 0}, "#", 0, "(table) index: # A (2 more below)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.title) + " under a top inset of " + std::to_string(c.inset.top));
    screen->table->setContentInset(c.inset);
    screen->table->setContentOffset({0, 40});
    EXPECT_TRUE(inspector.tap(c.title));
    EXPECT_EQ(screen->table->contentOffset().y, c.offset);
    EXPECT_THAT(inspector.render(), ::testing::HasSubstr(c.line));
  }
  // Scrolled to its end, into the bottom inset, nothing more lies below; a point short of the rows' end, some does.
  screen->table->setContentInset({0, 0, 30, 0});
  screen->table->setContentOffset({0, 118});
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("(table) index: # A (1 more above)\n"));
  screen->table->setContentOffset({0, 87});
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("(table) index: # A (1 more above) (more below)\n"));
  EXPECT_TRUE(screen->picked.empty());  // no row was picked on the way
}

TEST_F(TableRenderTest, APersonPicksRowsByTextByNumberOrBySectionAndRow) {
  Inspector inspector;
  EXPECT_TRUE(inspector.hasText("beijing"));
  EXPECT_TRUE(inspector.tap("北京"));
  EXPECT_TRUE(inspector.tap("#4"));  // the button inside the row takes the tap, not the row
  screen->table->setFrame({0, 64, 375, 100});
  EXPECT_TRUE(inspector.selectRow(1, 1));  // out of view: scrolled in first
  EXPECT_FALSE(inspector.selectRow(1, 2));
  EXPECT_FALSE(inspector.selectRow(2, 0));
  EXPECT_THAT(screen->picked, ElementsAre("0.0", "star", "1.1"));
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("(row 1.1) 阿坝 (selected)"));
}

TEST_F(TableRenderTest, TheTableOnTheShownPageOfAPagerIsTheOnePicked) {
  // Below the screen's own table, so that it covers nothing of it.
  auto pager = std::make_shared<ScrollView>(Rect{0, 300, 375, 367});
  pager->setPagingEnabled(true);
  pager->setContentSize({750, 367});
  auto left = std::make_shared<TableView>(Rect{0, 0, 375, 367});
  auto right = std::make_shared<TableView>(Rect{375, 0, 375, 367});
  pager->addSubview(left);
  pager->addSubview(right);
  screen->view()->addSubview(pager);
  Inspector inspector;
  EXPECT_EQ(inspector.table(), screen->table) << "the first table in drawing order";
  screen->table->setHidden(true);
  EXPECT_EQ(inspector.table(), left);
  pager->setContentOffset({375, 0});
  EXPECT_EQ(inspector.table(), right);
  right->setUserInteractionEnabled(false);
  EXPECT_EQ(inspector.table(), nullptr);
}

// Rows of 60 with a text at the top and one at the bottom.
class TwoLineRows : public TableViewDataSource {
 public:
  int numberOfSectionsInTableView(TableView&) override { return 1; }
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    auto top = std::make_shared<Label>("上" + std::to_string(p.row));
    top->setFrame({0, 0, 375, 20});
    auto bottom = std::make_shared<Label>("下" + std::to_string(p.row));
    bottom->setFrame({0, 42, 375, 16});
    cell->contentView()->addSubview(top);
    cell->contentView()->addSubview(bottom);
    return cell;
  }
};

TEST_F(TableRenderTest, ARowPartlyInSightIsDrawnWithThePartsOfItThatShow) {
  auto rows = std::make_shared<TwoLineRows>();
  auto table = std::make_shared<TableView>();
  table->setRowHeight(60);
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  struct Case {
    const char* name;
    Rect frame;
    std::vector<std::string> shown, hidden;
  };
  const Case kCases[] = {
      {"cut by the table's bottom edge", {0, 0, 375, 150}, {"上0", "下0", "上1", "下1", "上2"}, {"下2"}},
      {"cut by the screen's bottom edge", {0, 567, 375, 180}, {"上0", "下0", "上1"}, {"下1", "上2", "下2"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    table->setFrame(c.frame);
    Inspector inspector;
    for (const auto& text : c.shown) EXPECT_TRUE(inspector.hasText(text)) << text;
    for (const auto& text : c.hidden) EXPECT_FALSE(inspector.hasText(text)) << text;
  }
}

// Three rows of 60; the first is laid out as each case asks, the others are blank.
class StripRows : public TableViewDataSource {
 public:
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    if (p.row == 0 && first) first(*cell);
    return cell;
  }
  std::function<void(TableViewCell&)> first;
};

// Scrolled until only the last ten points of the first row show: a strip of it that holds nothing to read or tap is
// no row to the eye; anything that shows in the strip, or a row a tap selects, keeps it drawn. A blank row the
// table shows whole is drawn.
TEST_F(TableRenderTest, ARowCutToABlankStripIsNotDrawn) {
  screen->table->setHidden(true);
  auto rows = std::make_shared<StripRows>();
  auto table = std::make_shared<TableView>(Rect{0, 300, 375, 100});
  table->setRowHeight(60);
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  auto inStrip = [](std::shared_ptr<View> v) {
    return [v](TableViewCell& cell) {
      if (!v->frameGiven()) v->setFrame({0, 52, 100, 6});
      cell.contentView()->addSubview(v);
    };
  };
  auto pager = std::make_shared<ScrollView>(Rect{0, 52, 100, 6});
  pager->setPagingEnabled(true);
  pager->setContentSize({200, 6});
  auto list = std::make_shared<ScrollView>(Rect{0, 52, 100, 6});
  list->setContentSize({100, 20});
  auto below = std::make_shared<Label>("更多");
  below->setFrame({0, 10, 100, 6});
  list->addSubview(below);
  auto tappable = std::make_shared<View>();
  tappable->addTapAction(screen, [] {});
  struct Case {
    const char* name;
    bool selectable;
    std::function<void(TableViewCell&)> first;
    bool drawn;
  };
  const Case kCases[] = {
      {"blank", false, nullptr, false},
      {"blank, selected by a tap", true, nullptr, true},
      {"its text", false, [](TableViewCell& cell) { cell.textLabel()->setText("北京"); }, true},
      {"a view that takes a tap", false, inStrip(tappable), true},
      {"a label", false, inStrip(std::make_shared<Label>("说明")), true},
      {"a pager", false, inStrip(pager), true},
      {"a list with more below", false, inStrip(list), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    table->setAllowsSelection(c.selectable);
    rows->first = c.first;
    table->reloadData();
    table->setContentOffset({0, 50});
    const std::string drawn = Inspector().render();
    EXPECT_EQ(drawn.find("(row 0.0)") != std::string::npos, c.drawn) << drawn;
    EXPECT_THAT(drawn, ::testing::HasSubstr("(row 0.1)")) << drawn;
  }
}

TEST_F(TableRenderTest, TheLoadMoreFooterShowsWhenScrolledToAndTakesATap) {
  int loads = 0;
  auto footer = std::make_shared<LoadMoreFooter>([&loads] { ++loads; });
  screen->table->setLoadMoreFooter(footer);
  Inspector inspector;
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("#5 (load-more) 加载更多\n"));
  EXPECT_TRUE(inspector.tap("加载更多"));
  EXPECT_EQ(loads, 1);
  EXPECT_THAT(inspector.render(), ::testing::HasSubstr("  (load-more) 正在加载...\n"));
  screen->table->setFrame({0, 64, 375, 100});
  EXPECT_FALSE(inspector.hasText("正在加载"));
}

}  // namespace
}  // namespace selvaro
