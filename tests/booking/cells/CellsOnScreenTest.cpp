#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A grouped table as the car forms build it: a date section, an hour section, a person section, each with its
// header; row taps are recorded so that a tap meant for a cell's own button is seen going astray.
class CellsScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  void viewDidLoad() override {
    setTitle("订单填写");
    // Tall enough to hold every row; the last one still ends on the screen.
    table = std::make_shared<TableView>(Rect{0, 0, 375, 2000}, TableViewStyle::Grouped);
    view()->addSubview(table);
    auto self = std::dynamic_pointer_cast<CellsScreen>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    table->reloadData();
  }
  int numberOfSectionsInTableView(TableView&) override { return 3; }
  int numberOfRowsInSection(TableView&, int section) override { return section == 1 ? 2 : 1; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    if (ip.section == 0) {
      auto cell = SLBlockDateCell::cellWithTableView(t);
      cell->setDateArray({"2026-12-20", "2026-12-21"});
      cell->setCalendarType(0);
      return cell;
    }
    if (ip.section == 1) {
      auto cell = SLTimeCell::cellWithTableView(t);
      cell->setTitle(ip.row == 0 ? "10:00" : "11:00", false);
      return cell;
    }
    auto cell = SLPersonNumberCell::cellWithTableView(t);
    cell->setTitle("成人(12岁以上)");
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    return ip.section == 0 ? SLBlockDateCell::height() : 50.0;
  }
  std::optional<double> heightForHeaderInSection(TableView&, int) override { return 50.0; }
  std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
    auto header = std::make_shared<SLReserveHeaderView>(Rect{0, 0, 375, 50});
    if (section == 0)
      header->setNameText(SLReserveHeaderView::kCarDateName, SLReserveHeaderView::kCarDatePrompt, false);
    if (section == 1)
      header->setNameText(SLReserveHeaderView::kCarTimeName, SLReserveHeaderView::kCarTimePrompt, false);
    if (section == 2) header->setNameText("出行人数", "", true);
    header->addTarget(
        weak_from_this(), [this](int tag) { headerTaps.push_back(tag); }, 100 + section);
    return header;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { rowTaps.push_back(ip.text()); }

  std::shared_ptr<TableView> table;
  std::vector<int> headerTaps;
  std::vector<std::string> rowTaps;
};

class CellsOnScreenTest : public CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    Application::reset();
    screen_ = ViewController::create<CellsScreen>();
    window_ = std::make_shared<Window>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    Application::reset();
    CellTest::TearDown();
  }
  std::shared_ptr<CellsScreen> screen_;
  std::shared_ptr<Window> window_;
};

TEST_F(CellsOnScreenTest, APersonPicksTheDayTheHourAndCountsThroughTheCellsOwnButtons) {
  Inspector inspector(window_);
  CellRecorder recorder;
  const std::string before = inspector.render();
  EXPECT_THAT(before, HasSubstr("请选择用车日期"));
  EXPECT_THAT(before, HasSubstr("请选择时间"));
  EXPECT_THAT(before, HasSubstr(" 20*  21* "));

  EXPECT_FALSE(inspector.pickDay("2026-12-22"));
  EXPECT_TRUE(inspector.pickDay("2026-12-21"));
  EXPECT_TRUE(inspector.tap("11:00"));  // the row's text lies on the row's button
  EXPECT_TRUE(inspector.tap("+"));
  EXPECT_TRUE(inspector.tap("用车时间"));  // the header's button

  EXPECT_THAT(recorder.lines(),
              ElementsAre(R"j(Notification_DateCell_ChangeValue {"type":"0","value":"2026-12-21"})j",
                          R"j(Notification_TimeCell_ChangeValue {"title":"11:00","type":"0","value":"11:00"})j",
                          R"j(Notification_TicketPerson_ChangeValue {"title":"成人(12岁以上)","value":"1"})j",
                          R"j(NotificationRealPerson1ChangeValue {"value":"1"})j"));
  EXPECT_TRUE(screen_->rowTaps.empty());
  EXPECT_THAT(screen_->headerTaps, ElementsAre(101));
  const std::string after = inspector.render();
  EXPECT_THAT(after, HasSubstr("(field: 请选择用车日期) 2026-12-21"));
  EXPECT_THAT(after, HasSubstr("(field: 请选择时间) 11:00"));
  // Each choice row and each counter button is one control, drawn once with the word that reached it; the chosen
  // row's mark reads as its state; the count reads between the buttons, where it stands.
  EXPECT_THAT(after, ::testing::ContainsRegex(
                         "\n  #[0-9]+ \\(row 1.0\\) 10:00\n  #[0-9]+ \\(row 1.1\\) 11:00 \\(selected\\)\n"));
  EXPECT_THAT(after, ::testing::ContainsRegex("\n    #[0-9]+ \\[-\\] <jian1>\n    1\n    #[0-9]+ \\[\\+\\] <jia1>\n"));
  EXPECT_THAT(after, ::testing::Not(HasSubstr("xuan")));
  EXPECT_EQ(after.find("jian"), after.rfind("jian")) << after;
}

}  // namespace
}  // namespace selvaro::testing
