// The load-more footer: its states and texts, and the pulls on a table that start loading the next page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {
namespace {

using State = LoadMoreFooter::State;

class Rows : public TableViewDataSource {
 public:
  explicit Rows(int n) : count(n) {}
  int numberOfRowsInSection(TableView&, int) override { return count; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return std::make_shared<TableViewCell>();
  }
  int count;
};

TEST(LoadMoreFooterTest, StatesFollowTheScreensCalls) {
  int loads = 0;
  auto footer = std::make_shared<LoadMoreFooter>([&loads] { ++loads; });
  struct Step {
    const char* name;
    void (*act)(LoadMoreFooter&);
    State state;
    int loads;
    const char* text;
  };
  const Step kSteps[] = {
      {"starts idle", [](LoadMoreFooter&) {}, State::Idle, 0, "加载更多"},
      {"begin loads once", [](LoadMoreFooter& f) { f.beginRefreshing(); }, State::Refreshing, 1, "正在加载..."},
      {"no second load while loading", [](LoadMoreFooter& f) { f.beginRefreshing(); }, State::Refreshing, 1,
       "正在加载..."},
      {"reset does not end loading", [](LoadMoreFooter& f) { f.resetNoMoreData(); }, State::Refreshing, 1,
       "正在加载..."},
      {"end", [](LoadMoreFooter& f) { f.endRefreshing(); }, State::Idle, 1, "加载更多"},
      {"a tap loads", [](LoadMoreFooter& f) { EXPECT_TRUE(f.tap()); }, State::Refreshing, 2, "正在加载..."},
      {"no more data", [](LoadMoreFooter& f) { f.endRefreshingWithNoMoreData(); }, State::NoMoreData, 2, "没有更多了"},
      {"nothing loads then",
       [](LoadMoreFooter& f) {
         f.beginRefreshing();
         EXPECT_FALSE(f.acceptsTap());
         EXPECT_FALSE(f.tap());
       },
       State::NoMoreData, 2, "没有更多了"},
      {"end keeps no more data", [](LoadMoreFooter& f) { f.endRefreshing(); }, State::NoMoreData, 2, "没有更多了"},
      {"reset", [](LoadMoreFooter& f) { f.resetNoMoreData(); }, State::Idle, 2, "加载更多"},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.name);
    s.act(*footer);
    EXPECT_EQ(footer->state(), s.state);
    EXPECT_EQ(loads, s.loads);
    EXPECT_EQ(footer->displayText(), s.text);
  }

  // A handler whose screen is gone is not called.
  auto screen = std::make_shared<int>(0);
  footer->setRefreshingTarget(screen, [&loads] { ++loads; });
  screen.reset();
  footer->beginRefreshing();
  EXPECT_EQ(loads, 2);
}

class LoadMoreOnTableTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // n rows of 100 in a 300 high frame, the footer under them.
  void build(int n) {
    rows = std::make_shared<Rows>(n);
    table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
    table->setRowHeight(100);
    table->setDataSource(rows);
    footer = std::make_shared<LoadMoreFooter>([this] { ++loads; });
    table->setLoadMoreFooter(footer);
    table->reloadData();
  }

  std::shared_ptr<Rows> rows;
  std::shared_ptr<TableView> table;
  std::shared_ptr<LoadMoreFooter> footer;
  int loads = 0;
};

TEST_F(LoadMoreOnTableTest, PullingPastTheLastRowLoadsOnce) {
  build(5);
  EXPECT_EQ(table->contentSize().height, 500 + LoadMoreFooter::kHeight);

  table->drag(100);  // the footer's bottom still out of view
  EXPECT_EQ(loads, 0);
  table->drag(144);  // exactly the whole footer in view
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(footer->state(), State::Refreshing);
  table->drag(80);
  EXPECT_EQ(loads, 1) << "no second page while one is loading";

  // The page arrived: more rows, the footer moves down; a new pull loads again, a swipe as well.
  rows->count = 10;
  table->reloadData();
  footer->endRefreshing();
  table->drag(200, 0.2);
  EXPECT_EQ(loads, 1);
  table->swipe({0, 1000});
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(table->contentOffset().y, table->maximumOffset().y);

  // Pulling down at the top never loads; a detached footer never loads.
  footer->endRefreshing();
  table->setContentOffset({0, 0});
  table->drag(-80);
  EXPECT_EQ(loads, 2);
  table->setLoadMoreFooter(nullptr);
  EXPECT_EQ(table->contentSize().height, 1000);
  EXPECT_EQ(footer->superview(), nullptr);
  table->drag(2000);
  EXPECT_EQ(loads, 2);
}

TEST_F(LoadMoreOnTableTest, OnShortContentAPullUpLoadsAndNoMoreDataStopsIt) {
  build(1);  // the footer shows below the one row at rest
  ASSERT_EQ(footer->superview(), table.get());
  table->drag(-50);
  EXPECT_EQ(loads, 0);
  table->drag(30);
  EXPECT_EQ(loads, 1);
  footer->endRefreshingWithNoMoreData();
  table->drag(30);
  EXPECT_EQ(loads, 1);
  footer->resetNoMoreData();
  table->drag(30);
  EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace selvaro
