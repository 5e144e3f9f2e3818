// What the shell's commands reach: a control by the words it is drawn with (a part of a text only when one element
// holds it), nothing under an alert or a sheet (the refusal names the cover), nothing of an app in the background,
// and a target out of sight named with the scroll that shows it.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>

#include "ShellTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Dates.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "sdk/OutsideServices.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class StarRow : public View {
 public:
  using View::View;
  std::string renderLine() const override { return "(stars " + accessibilityName() + ") 0/5"; }
};

// Like an order's detail: the chat's "+" (hidden until the chat shows), the guide's and the service's numbers that
// dial when tapped, the avatar with its sheet, two fields, a table, a calendar and a short scroll view of buttons.
class ReachScreen : public ViewController, public ActionSheetDelegate, public TableViewDataSource {
 public:
  ReachScreen() { setTitle("行程"); }
  void viewDidLoad() override {
    status = std::make_shared<Label>("未选择");
    status->setFrame({250, 140, 100, 30});
    view()->addSubview(status);
    plus = std::make_shared<Button>("+");
    plus->setFrame({300, 70, 40, 30});
    plus->addTarget(weak_from_this(), [this] { status->setText("加号"); });
    plus->setHidden(true);
    view()->addSubview(plus);
    guide = dialing("+81 90 1234 5678", "tel:+819012345678", 70);
    service = dialing("+86 400 820 8820", "tel:+864008208820", 100);
    auto avatar = std::make_shared<Button>("头像");
    avatar->setFrame({20, 140, 60, 30});
    avatar->addTarget(weak_from_this(), [this] {
      auto self = std::dynamic_pointer_cast<ActionSheetDelegate>(shared_from_this());
      ActionSheet::create("", self, "取消", {"从相册获取", "登出"})->showInView(view().get());
    });
    view()->addSubview(avatar);
    // A button that holds a label of its own text, and a label that names the buttons of the list below.
    kyoto = std::make_shared<Button>("京都");
    kyoto->setFrame({230, 100, 140, 30});
    kyoto->addTarget(weak_from_this(), [this] { status->setText("京都"); });
    auto inner = std::make_shared<Label>("京都");
    inner->setFrame({0, 0, 40, 20});
    kyoto->addSubview(inner);
    view()->addSubview(kyoto);
    auto about = std::make_shared<Label>("按钮说明");
    about->setFrame({80, 140, 150, 30});
    view()->addSubview(about);
    for (const char* placeholder : {"请输入导游号码", "请输入客服号码"}) {
      auto field = std::make_shared<TextField>(placeholder);
      field->setFrame({20, view()->subviews().back()->frame().y + 35, 300, 30});
      view()->addSubview(field);
      fields.push_back(field);
    }
    // Star rows drawn by their names, as the review screen's.
    for (auto [name, y] : {std::pair{"准时 星级", 175.0}, std::pair{"服务 星级", 210.0}}) {
      auto row = std::make_shared<StarRow>(Rect{325, y, 50, 30});
      row->setAccessibilityName(name);
      row->addGestureRecognizer(TapGestureRecognizer::create(
          weak_from_this(), [this, name = std::string(name)](TapGestureRecognizer&) { status->setText(name); }));
      view()->addSubview(row);
    }
    table = std::make_shared<TableView>(Rect{0, 260, 375, 120});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    view()->addSubview(table);
    view()->addSubview(std::make_shared<CalendarView>(Rect{30, 390, 315, 200}));
    list = std::make_shared<ScrollView>(Rect{0, 600, 375, 60});
    list->setContentSize({375, 300});
    for (int i = 0; i < 5; ++i) {
      auto button = std::make_shared<Button>("按钮" + std::to_string(i));
      button->setFrame({0, i * 60.0, 375, 60});
      button->addTarget(weak_from_this(), [this, i] { status->setText("按了 " + std::to_string(i)); });
      list->addSubview(button);
    }
    view()->addSubview(list);
  }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override {
    const char* const kDone[] = {"相册", "已登出", "没选"};
    status->setText(kDone[index]);
  }
  int numberOfRowsInSection(TableView&, int) override { return 10; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("行 " + std::to_string(p.row));
    return cell;
  }

  std::shared_ptr<Label> status, guide, service;
  std::shared_ptr<Button> plus, kyoto;
  std::vector<std::shared_ptr<TextField>> fields;
  std::shared_ptr<TableView> table;
  std::shared_ptr<ScrollView> list;

 private:
  std::shared_ptr<Label> dialing(const std::string& number, const std::string& address, double y) {
    auto label = std::make_shared<Label>(number);
    label->setFrame({20, y, 200, 30});
    label->setUserInteractionEnabled(true);
    label->addTapAction(weak_from_this(), [address] { UrlOpener::shared().openURL(address); });
    view()->addSubview(label);
    return label;
  }
};

// A line as the transcript echoes it: what is typed into a field the shell cannot tell from a secret stays off it.
std::string echoed(const std::string& line) {
  if (line.rfind("type ", 0) != 0) return "> " + line + "\n";
  return "> " + line.substr(0, line.rfind(' ')) + " ***\n";
}

class ShellReachTest : public ShellTest {
 protected:
  void SetUp() override {
    Dates::setNowForTesting(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12});
    ShellTest::SetUp();
    UrlOpener::reset();
    auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
    screen = ViewController::create<ReachScreen>();
    nav->pushViewController(screen, false);
    RunLoop::main().runUntilIdle();
  }
  void TearDown() override { Dates::setNowForTesting(std::nullopt); }
  // The transcript of one line, after the screen drawn before it.
  std::string after(const std::string& line) {
    std::string out = transcript(line + "\n");
    return out.substr(out.find("> "));
  }

  std::shared_ptr<ReachScreen> screen;
};

TEST_F(ShellReachTest, APartOfATextReachesOnlyWhatOneElementHoldsAndTheShellSaysWhich) {
  struct Case {
    std::string line;
    std::vector<std::string> said;
  };
  // Several hold the words, whatever the command: each is listed with the #n it is drawn with (a row's label as
  // its row, a star row by its drawn name), none is reached. Rows of one table are several, not one table.
  const std::vector<std::string> kRows = {"error: several hold \"行\": #", " \"行 0\", #", " \"行 1\", #",
                                          " \"行 2\"; name one"};
  const Case kSeveral[] = {
      {"tap +", {"error: several hold \"+\": #", " \"+81 90 1234 5678\", #", " \"+86 400 820 8820\"; name one"}},
      {"touch + 1 1", {"error: several hold \"+\": #", "\"+81 90 1234 5678\"", "\"+86 400 820 8820\""}},
      {"type 号码 1", {"error: several hold \"号码\": #", "\"请输入导游号码\"", "\"请输入客服号码\""}},
      {"touch 星级 1 1", {"error: several hold \"星级\": #", " \"准时 星级\", #", " \"服务 星级\"; name one"}},
      {"tap 行", kRows},
      {"scroll 行 44", kRows},
      {"drag 行 44 0.5", kRows},
      {"swipe left 行", kRows},
      {"pull 行", kRows},
  };
  for (const auto& c : kSeveral) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> pieces{echoed(c.line)};
    pieces.insert(pieces.end(), c.said.begin(), c.said.end());
    EXPECT_TRUE(inOrder(after(c.line), pieces));
  }
  EXPECT_TRUE(UrlOpener::shared().openedUrls().empty()) << "nobody was called";
  EXPECT_EQ(screen->fields[0]->text(), "");
  EXPECT_EQ(screen->fields[1]->text(), "");
  EXPECT_EQ(screen->table->contentOffset().y, 0);
  EXPECT_EQ(screen->status->text(), "未选择");

  // One holds them: it is reached, and the shell says which. A button is reached, not the label of its title inside
  // it; only what lies in a scroll view counts for a scroll.
  const Case kOne[] = {
      {"scroll 按钮 60", {"moved the view of \"按钮0\"\n", "(1 more above)"}},
      {"touch 准时 1 1", {"touched \"准时 星级\"\n", "准时 星级"}},
      {"touch 京 100 5", {"touched \"京都\"\n", "京都"}},
      {"type 导游 13800000000", {"typed into \"请输入导游号码\"\n", "(field: 请输入导游号码) 13800000000"}},
  };
  for (const auto& c : kOne) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> pieces{"> " + c.line + "\n"};
    pieces.insert(pieces.end(), c.said.begin(), c.said.end());
    EXPECT_TRUE(inOrder(after(c.line), pieces));
  }
  screen->service->setHidden(true);
  EXPECT_TRUE(inOrder(after("tap +"), {"> tap +\ntapped \"+81 90 1234 5678\"\n", "(opened) tel:+819012345678\n"}));

  // A whole text wins over a part: with the chat's "+" shown, `tap +` presses it.
  UrlOpener::reset();
  screen->plus->setHidden(false);
  EXPECT_TRUE(inOrder(after("tap +"), {"> tap +\n== 行程 ==", "加号"}));
  EXPECT_TRUE(UrlOpener::shared().openedUrls().empty());
}

TEST_F(ShellReachTest, UnderAnAlertOrASheetEveryCommandSaysWhatCoversIt) {
  // Aimed at what lies beneath the cover, with the start of the refusal.
  const std::pair<const char*, const char*> kCommands[] = {
      {"tap 头像", "\"头像\" is covered by "},
      {"touch 头像 1 1", "\"头像\" is covered by "},
      {"tap 2026-12-20", "the calendar is covered by "},
      {"type 请输入导游号码 1", "\"请输入导游号码\" is covered by "},
      {"delete 请输入导游号码", "\"请输入导游号码\" is covered by "},
      {"clear 请输入导游号码", "\"请输入导游号码\" is covered by "},
      {"select 0 0", "the table is covered by "},
      {"pick 20", "the calendar is covered by "},
      {"scroll table 10", "the table is covered by "},
      {"drag table 10 0.5", "the table is covered by "},
      {"pull", "the table is covered by "},
      {"swipe left 按钮0", "\"按钮0\" is covered by "},
      {"back", "the screen's way back \"首页\" is covered by "},
  };
  struct Cover {
    const char* what;
    std::function<void()> show;
    std::string named;
  };
  const Cover kCovers[] = {
      {"an alert over a sheet",
       [] {
         Inspector().tap("头像");
         AlertView::create("提示", "请稍候", {}, "好", {})->show();
       },
       "the alert \"提示\": answer it with `alert <button>`\n"},
      {"a sheet", [] { Inspector().tap("头像"); }, "the action sheet: answer it with `sheet <button>`\n"},
  };
  for (const auto& cover : kCovers) {
    SCOPED_TRACE(cover.what);
    cover.show();
    for (const auto& [line, refusal] : kCommands) {
      SCOPED_TRACE(line);
      EXPECT_TRUE(inOrder(after(line), {echoed(line) + "error: " + refusal + cover.named}));
    }
    for (auto& alert : Inspector().alerts()) alert->pressButton(0);
    for (auto& sheet : Inspector().actionSheets()) sheet->dismiss();
  }
  // The sheet beneath the alert is covered too; its buttons carry no numbers there.
  Inspector().tap("头像");
  AlertView::create("提示", "请稍候", {}, "好", {})->show();
  std::string out = after("sheet 登出");
  EXPECT_TRUE(inOrder(out, {"error: the action sheet is covered by the alert \"提示\""}));
  EXPECT_THAT(Inspector().render(), Not(HasSubstr("# [登出]")));
  EXPECT_EQ(screen->status->text(), "未选择");
  EXPECT_EQ(screen->fields[0]->text(), "");
  EXPECT_EQ(screen->table->contentOffset().y, 0);
}

TEST_F(ShellReachTest, AnAppInTheBackgroundTakesNoTouchButOtherAppsStillReachIt) {
  Application::shared().setApplicationIconBadgeNumber(2);
  Inspector().tap("头像");  // the sheet is up as the app leaves
  std::string away = after("background");
  EXPECT_TRUE(inOrder(away, {"> background\nthe app is in the background\n== home screen ==\n(app icon badge 2)\n"}));
  EXPECT_THAT(away, Not(HasSubstr("#"))) << "nothing carries a number";
  EXPECT_THAT(away, Not(HasSubstr("头像")));

  const char* const kFingers[] = {"tap 头像",
                                  "tap #1",
                                  "touch 头像 1 1",
                                  "type 请输入导游号码 1",
                                  "delete 请输入导游号码",
                                  "clear 请输入导游号码",
                                  "select 0 0",
                                  "pick 20",
                                  "back",
                                  "swipe left",
                                  "scroll table 10",
                                  "drag table 10",
                                  "pull",
                                  "alert 1",
                                  "sheet 登出",
                                  "photo cancel",
                                  "scan /nowhere.png"};
  for (const char* line : kFingers) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(
        inOrder(after(line), {echoed(line) + "error: the app is in the background: `foreground` brings it back\n"}));
  }
  EXPECT_EQ(screen->status->text(), "未选择") << "the sheet's 登出 was not pressed";

  // Other apps still reach it, as on the phone.
  delegate_->events.clear();
  EXPECT_THAT(after("open selvaro://pay?result=ok"), Not(HasSubstr("error")));
  EXPECT_THAT(after("answer push regid R1"), HasSubstr("push: registration id set"));
  EXPECT_THAT(delegate_->events, ::testing::ElementsAre("open selvaro://pay?result=ok"));

  EXPECT_TRUE(inOrder(after("foreground\nsheet 登出"), {"> sheet 登出\n== 行程 ==", "已登出"}));
}

TEST_F(ShellReachTest, ATargetOutOfSightSaysHowToScrollToItAndThatScrollBringsItIntoReach) {
  EXPECT_TRUE(inOrder(after("tap 按钮3"),
                      {"> tap 按钮3\nerror: \"按钮3\" lies below what the scroll view shows: `scroll scroll 180` "
                       "brings it into view\n"}));
  EXPECT_TRUE(inOrder(after("scroll scroll 180\ntap 按钮3"), {"> tap 按钮3\n== 行程 ==", "按了 3"}));
  EXPECT_TRUE(inOrder(after("tap 按钮0"), {"\"按钮0\" lies above what the scroll view shows: `scroll scroll -180`"}));
  // Rows a table has not built cannot be searched: the refusal says where the table's other rows lie.
  EXPECT_TRUE(inOrder(after("tap 没有"), {"> tap 没有\nerror: nothing on the screen shows \"没有\"; the table has "
                                          "rows out of sight below (`scroll table 120`), which may hold it\n"}));
  EXPECT_TRUE(inOrder(after("scroll table 400\ntap 行 9"), {"> tap 行 9\n== 行程 =="}));
}

TEST_F(ShellReachTest, AlertAndSheetTakeTheNumberTheDrawingShowsAndAPartOnlyOneButtonHolds) {
  const auto sheet = [] { Inspector().tap("头像"); };
  const auto alert = [this] {
    auto shown = AlertView::create("提示", "要取消订单吗?", {}, "否", {"是"});
    shown->setCompletion([this](int index) { screen->status->setText(index ? "取消订单" : "不取消"); });
    shown->show();
  };
  struct Case {
    std::function<void()> show;
    std::string line;
    std::string said;  // after the echo
    std::string status;
  };
  const Case kCases[] = {
      {sheet, "sheet 1", "pressed \"从相册获取\"\n== 行程 ==", "相册"},
      {sheet, "sheet 2", "pressed \"登出\"\n== 行程 ==", "已登出"},
      {sheet, "sheet #3", "pressed \"取消\"\n== 行程 ==", "没选"},
      {sheet, "tap #2", "== 行程 ==", "已登出"},
      {sheet, "sheet 相册", "pressed \"从相册获取\"\n", "相册"},
      {sheet, "sheet 0", "error: the action sheet has no button #0 (buttons: #1 从相册获取, #2 登出, #3 取消)\n",
       "未选择"},
      {sheet, "sheet 取", "error: several hold \"取\": #1 \"从相册获取\", #3 \"取消\"; name one", "未选择"},
      {alert, "alert 1", "pressed \"否\"\n== 行程 ==", "不取消"},
      {alert, "alert 2", "pressed \"是\"\n== 行程 ==", "取消订单"},
      {alert, "alert #2", "pressed \"是\"\n== 行程 ==", "取消订单"},
      {alert, "alert 是", "== 行程 ==", "取消订单"},
      {alert, "alert 3", "error: the alert has no button #3 (buttons: #1 否, #2 是)\n", "未选择"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    c.show();
    EXPECT_TRUE(inOrder(after(c.line), {"> " + c.line + "\n" + c.said}));
    EXPECT_EQ(screen->status->text(), c.status);
    screen->status->setText("未选择");
    for (auto& shown : Inspector().alerts()) shown->dismiss();
    for (auto& shown : Inspector().actionSheets()) shown->dismiss();
  }
}

// Like a city's home: a header over a table slides up as the table scrolls until only its lower edge shows; its
// icon is a picture button with its caption as a part. A pager of three pages lies at the bottom.
class SlidingHeaderScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  SlidingHeaderScreen() { setTitle("城市"); }
  void viewDidLoad() override {
    table = std::make_shared<TableView>(Rect{0, 0, 375, 667});
    table->setContentInset({100, 0, 0, 0});
    table->setContentOffset({0, -100});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(table);
    header = std::make_shared<View>(Rect{0, 0, 375, 100});
    auto icon = std::make_shared<Button>();
    icon->setImage("icon_cheyou");
    icon->setAccessibilityName("精品线路");
    icon->setFrame({20, 20, 45, 45});
    icon->addTarget(weak_from_this(), [this] { chosen = "精品线路"; });
    header->addSubview(icon);
    auto caption = std::make_shared<Label>("精品线路");
    caption->setFrame({20, 70, 45, 15});
    header->addSubview(caption);
    icon->addPart(caption);
    view()->addSubview(header);
    auto pager = std::make_shared<ScrollView>(Rect{0, 600, 375, 60});
    pager->setContentSize({3 * 375, 60});
    pager->setPagingEnabled(true);
    for (int i = 0; i < 3; ++i) {
      auto page = std::make_shared<Button>("第" + std::to_string(i + 1) + "页");
      page->setFrame({i * 375.0, 0, 375, 60});
      page->addTarget(weak_from_this(), [this, i] { chosen = "第" + std::to_string(i + 1) + "页"; });
      pager->addSubview(page);
    }
    view()->addSubview(pager);
  }
  void scrollViewDidScroll(ScrollView& scrolled) override {
    if (header) header->setFrame({0, std::clamp(-(scrolled.contentOffset().y + 100), -80.0, 0.0), 375, 100});
  }
  int numberOfRowsInSection(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("行 " + std::to_string(p.row));
    return cell;
  }

  std::shared_ptr<TableView> table;
  std::shared_ptr<View> header;
  std::string chosen;
};

TEST_F(ShellReachTest, AControlMovedOutOfSightSaysSoAndWhichScrollOrSwipeBringsItBack) {
  auto home = ViewController::create<SlidingHeaderScreen>();
  screen->presentViewController(home, false);
  RunLoop::main().runUntilIdle();
  // Its caption still peeks out below the screen's top edge; the icon it belongs to lies above.
  EXPECT_TRUE(inOrder(after("scroll table 300\ntap 精品线路"),
                      {"> tap 精品线路\nerror: \"精品线路\" lies off the screen, above it, moved away as the table "
                       "scrolled: `scroll table -300` brings it back\n"}));
  EXPECT_EQ(home->chosen, "");
  EXPECT_THAT(after("scroll table -300\ntap 精品线路"), Not(HasSubstr("error")));
  EXPECT_EQ(home->chosen, "精品线路");

  // A page away is one swipe; two pages away, two.
  EXPECT_TRUE(inOrder(after("tap 第2页"), {"> tap 第2页\nerror: \"第2页\" lies to the right of what the pager shows: "
                                           "`swipe left` brings it into view\n"}));
  EXPECT_TRUE(inOrder(after("tap 第3页"), {"`swipe left` 2 times brings it into view\n"}));
}

}  // namespace
}  // namespace selvaro::testing
