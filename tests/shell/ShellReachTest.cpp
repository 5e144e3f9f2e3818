// What the shell's commands reach: a control by the words it is drawn with (a part of a text only when one element
// holds it), nothing under an alert or a sheet (the refusal names the cover), nothing of an app in the background,
// and a target out of sight named with the scroll that shows it.

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "ShellTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Dates.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/ImageView.h"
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
    // Like the carpool button: a fast drag up sends it below the screen, a slow one brings it back.
    bottom = std::make_shared<Button>("我要拼车");
    bottom->setFrame({90, 560, 200, 30});
    bottom->addTarget(weak_from_this(), [this] { chosen = "我要拼车"; });
    view()->addSubview(bottom);
  }
  void scrollViewDidScroll(ScrollView& scrolled) override {
    if (header) header->setFrame({0, std::clamp(-(scrolled.contentOffset().y + 100), -80.0, 0.0), 375, 100});
  }
  void scrollViewWillEndDragging(ScrollView&, Point velocity, Point&) override {
    bottom->setFrame({90, velocity.y >= 0.1 ? 667.0 : 560.0, 200, 30});
  }
  int numberOfRowsInSection(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("行 " + std::to_string(p.row));
    return cell;
  }

  std::shared_ptr<TableView> table;
  std::shared_ptr<View> header;
  std::shared_ptr<Button> bottom;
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

// Controls the screen's edge hides: scroll views whose frames reach past the top, the right, the left and the bottom
// of the screen with a button there, a table with a button above and below its rows, and a button whose bottom edge
// lies exactly on the screen's top.
class EdgeScreen : public ViewController, public TableViewDataSource {
 public:
  EdgeScreen() { setTitle("边缘"); }
  void viewDidLoad() override {
    band("上栏", {0, -100, 375, 200}, {375, 400}, {0, 100}, {20, 120, 100, 40}, "上边");
    table = std::make_shared<TableView>(Rect{0, 100, 375, 200});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    table->setTableHeaderView(button("全部", {0, 0, 375, 50}));
    table->setTableFooterView(button("更多", {0, 0, 375, 50}));
    view()->addSubview(table);
    band("右栏", {0, 310, 600, 60}, {900, 60}, {0, 0}, {450, 0, 100, 60}, "右边");
    band("左栏", {-300, 380, 600, 60}, {900, 60}, {300, 0}, {350, 0, 100, 60}, "左边");
    band("下栏", {0, 480, 375, 400}, {375, 600}, {0, 0}, {20, 300, 100, 40}, "底部");
    view()->addSubview(button("顶外", {0, -40, 100, 40}));
  }
  int numberOfRowsInSection(TableView&, int) override { return 20; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("条 " + std::to_string(p.row));
    return cell;
  }

  std::shared_ptr<TableView> table;
  std::vector<std::string> tapped;

 private:
  std::shared_ptr<Button> button(const std::string& title, Rect frame) {
    auto b = std::make_shared<Button>(title);
    b->setFrame(frame);
    b->addTarget(weak_from_this(), [this, title] { tapped.push_back(title); });
    return b;
  }
  void band(const std::string& name, Rect frame, Size content, Point offset, Rect at, const std::string& title) {
    auto scroller = std::make_shared<ScrollView>(frame);
    scroller->setAccessibilityName(name);
    scroller->setContentSize(content);
    scroller->setContentOffset(offset);
    scroller->addSubview(button(title, at));
    view()->addSubview(scroller);
  }
};

// The lines that follow an answer: the command it names between backticks, as many times as it says.
std::string hintIn(const std::string& answer) {
  const size_t open = answer.find('`');
  const size_t close = open == std::string::npos ? open : answer.find('`', open + 1);
  if (close == std::string::npos) return "";
  const std::string command = answer.substr(open + 1, close - open - 1);
  int times = 1;
  if (close + 2 < answer.size() && answer[close + 1] == ' ' &&
      std::isdigit(static_cast<unsigned char>(answer[close + 2])))
    times = answer[close + 2] - '0';
  std::string lines;
  for (int i = 0; i < times; ++i) lines += command + "\n";
  return lines;
}

TEST_F(ShellReachTest, EveryOutOfSightAnswerNamesTheCommandThatBringsItBackAndThatCommandDoes) {
  struct Case {
    std::string screen;  // "edge", "home" or "reach"
    std::string before;  // lines that send it out of sight
    std::string target;
    std::string said;  // the refusal, after "error: "
  };
  const Case kCases[] = {
      // The screen's own edge, on each side.
      {"edge", "", "上边", "\"上边\" lies off the screen, above it: `scroll 上栏 -80` brings it into view"},
      {"edge", "", "底部", "\"底部\" lies off the screen, below it: `scroll 下栏 153` brings it into view"},
      {"edge", "", "右边", "\"右边\" lies off the screen, to the right of it: `swipe left 右栏` brings it into view"},
      {"edge", "", "左边", "\"左边\" lies off the screen, to the left of it: `swipe right 左栏` brings it into view"},
      // A table's scroll: what lies above and below its rows.
      {"edge", "", "更多", "\"更多\" lies below what the table shows: `scroll table "},
      {"edge", "scroll table 300\n", "全部", "\"全部\" lies above what the table shows: `scroll table -"},
      // A header the table moved up, a button a fast drag sent down.
      {"home", "scroll table 300\n", "精品线路",
       "\"精品线路\" lies off the screen, above it, moved away as the table scrolled: `scroll table -300` brings it "
       "back"},
      {"home", "drag table 100 0.5\n", "我要拼车",
       "\"我要拼车\" lies off the screen, below it, moved away as the table scrolled: `scroll table -"},
      // A pager's pages, on either side.
      {"home", "", "第3页", "\"第3页\" lies to the right of what the pager shows: `swipe left` 2 times brings it"},
      {"home", "swipe left\nswipe left\n", "第1页",
       "\"第1页\" lies to the left of what the pager shows: `swipe right` 2 times brings it"},
      // A scroll view's content.
      {"reach", "", "按钮3", "\"按钮3\" lies below what the scroll view shows: `scroll scroll 180`"},
      {"reach", "scroll scroll 240\n", "按钮0", "\"按钮0\" lies above what the scroll view shows: `scroll scroll -"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    std::shared_ptr<ViewController> shown = screen;
    if (c.screen == "edge") shown = ViewController::create<EdgeScreen>();
    if (c.screen == "home") shown = ViewController::create<SlidingHeaderScreen>();
    if (shown != screen) screen->presentViewController(shown, false);
    RunLoop::main().runUntilIdle();
    const std::string out = after(c.before + "tap " + c.target);
    const std::string answer = out.substr(out.rfind("> tap "));
    EXPECT_TRUE(inOrder(answer, {"> tap " + c.target + "\nerror: " + c.said})) << answer;
    const std::string hint = hintIn(answer);
    ASSERT_FALSE(hint.empty()) << answer;
    const std::string reached = after(hint + "tap " + c.target);
    const std::string last = reached.substr(reached.rfind("> tap "));
    EXPECT_THAT(last, Not(HasSubstr("error"))) << reached;
    if (auto edge = std::dynamic_pointer_cast<EdgeScreen>(shown)) {
      EXPECT_THAT(edge->tapped, ::testing::ElementsAre(c.target));
    } else if (auto home = std::dynamic_pointer_cast<SlidingHeaderScreen>(shown)) {
      EXPECT_EQ(home->chosen, c.target);
    } else {
      EXPECT_EQ(screen->status->text(), "按了 " + c.target.substr(c.target.size() - 1));
    }
    screen->status->setText("未选择");
    if (shown != screen) screen->dismissViewControllerAnimated(false);
    screen->list->setContentOffset({0, 0});
    RunLoop::main().runUntilIdle();
  }
}

// Off the screen with nothing that brings it back: no command is named, not even a scroll of the table at its top.
TEST_F(ShellReachTest, WhatNoCommandBringsBackIsSaidToLieOffTheScreenAndNothingMore) {
  auto edge = ViewController::create<EdgeScreen>();
  screen->presentViewController(edge, false);
  RunLoop::main().runUntilIdle();
  auto add = [&](const std::shared_ptr<View>& holder, const std::string& title, Rect at) {
    auto b = std::make_shared<Button>(title);
    b->setFrame(at);
    holder->addSubview(b);
    edge->view()->addSubview(holder);
  };
  // A scroll view nobody sized cannot move; nor can those whose content fills their frames past each edge.
  add(std::make_shared<ScrollView>(), "远处", {0, 900, 100, 40});
  auto fixed = [&](Rect frame, const std::string& title, Rect at) {
    auto band = std::make_shared<ScrollView>(frame);
    band->setAccessibilityName("框" + title);
    band->setContentSize({frame.width, frame.height});
    add(band, title, at);
  };
  fixed({0, 600, 375, 200}, "框底", {0, 150, 100, 40});
  fixed({0, -100, 375, 200}, "框顶", {0, 10, 100, 40});
  fixed({0, 310, 600, 60}, "框右", {450, 0, 100, 60});
  fixed({-300, 380, 600, 60}, "框左", {100, 0, 100, 60});
  const std::pair<const char*, const char*> kCases[] = {
      {"顶外", "above"},  // its bottom edge lies on the screen's top edge
      {"远处", "below"}, {"框底", "below"}, {"框顶", "above"}, {"框右", "to the right of"}, {"框左", "to the left of"},
  };
  for (const auto& [target, side] : kCases) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(inOrder(after(std::string("tap ") + target), {std::string("> tap ") + target + "\nerror: \"" + target +
                                                              "\" lies off the screen, " + side + " it\n"}));
  }
  // The table's scroll moves nothing sideways: what lies beside the screen was not moved away by it.
  auto beside = std::make_shared<Button>("右外");
  beside->setFrame({380, 200, 50, 30});
  edge->view()->addSubview(beside);
  EXPECT_TRUE(inOrder(after("scroll table 100\ntap 右外"), {"> tap 右外\nerror: \"右外\" lies off the screen, to the right "
                                                           "of it\n"}));
  EXPECT_EQ(edge->table->contentOffset().y, 100);
  // Nor by a table that no longer moves under a finger.
  edge->table->setScrollEnabled(false);
  EXPECT_TRUE(inOrder(after("tap 顶外"), {"> tap 顶外\nerror: \"顶外\" lies off the screen, above it\n"}));
}

// Two pagers of pictures alone: a bare swipe lists the one words reach, and leaves out the one nothing names.
TEST_F(ShellReachTest, ABareSwipeAmongPagersListsThoseWordsReach) {
  class Pictures : public ViewController {
   public:
    void viewDidLoad() override {
      setTitle("图片");
      for (double y : {100.0, 300.0}) {
        auto pager = std::make_shared<ScrollView>(Rect{0, y, 375, 100});
        pager->setPagingEnabled(true);
        pager->setContentSize({750, 100});
        for (double x : {0.0, 375.0}) {
          auto picture = std::make_shared<ImageView>("banner");
          picture->setFrame({x, 0, 375, 100});
          pager->addSubview(picture);
        }
        view()->addSubview(pager);
      }
    }
  };
  screen->presentViewController(ViewController::create<Pictures>(), false);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(inOrder(after("swipe left"), {"> swipe left\nerror: several move sideways: `swipe left scroll`; name one\n"}));
}

// A row of hot-city buttons: the buttons take the taps, not the row.
class GridCell : public TableViewCell {
 public:
  bool acceptsTap() const override { return false; }
};

// Cities under an index, as the city selection lists them: the hot grid's row, then three countries; the list is
// only a little longer than its frame, so the last countries can come no higher than where the list ends.
class IndexScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  IndexScreen() { setTitle("选择城市"); }
  void viewDidLoad() override {
    table = std::make_shared<TableView>(Rect{0, 64, 375, 193});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(table);
  }
  int numberOfSectionsInTableView(TableView&) override { return 3; }
  int numberOfRowsInSection(TableView&, int) override { return 1; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    std::shared_ptr<TableViewCell> cell =
        p.section == 0 ? std::make_shared<GridCell>() : std::make_shared<TableViewCell>();
    cell->setBackgroundColor("white");
    if (p.section == 0) {
      auto hot = std::make_shared<Button>("东京");
      hot->setFrame({20, 0, 100, 35});
      cell->contentView()->addSubview(hot);
    } else {
      cell->textLabel()->setText(p.section == 1 ? "曼谷" : "首尔");
    }
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    return p.section == 0 ? 90 : 55;
  }
  std::optional<double> heightForHeaderInSection(TableView&, int) override { return 40; }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    const char* const kTitles[] = {"   热门城市", "   泰国", "   韩国"};
    return kTitles[section];
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"#", "泰国", "韩国"}; }

  std::shared_ptr<TableView> table;
};

TEST_F(ShellReachTest, AnIndexTitleWhoseSectionCanComeNoHigherSaysTheListGoesNoFurther) {
  auto cities = ViewController::create<IndexScreen>();
  screen->presentViewController(cities, false);
  RunLoop::main().runUntilIdle();
  // The list's end stops 泰国 three points below the top: the hot row's blank last three points are no row to read.
  std::string out = after("tap 韩国");
  EXPECT_EQ(cities->table->contentOffset().y, 127);
  EXPECT_TRUE(
      inOrder(out, {"> tap 韩国\n== 选择城市 ==\n(table) index: # 泰国 韩国 (more above)\n  (header)    泰国\n"}))
      << out;
  EXPECT_THAT(out, Not(HasSubstr("(row 0.0)")));
  struct Case {
    std::string line;
    std::string said;
  };
  const Case kCases[] = {
      {"tap 泰国",
       "> tap 泰国\nthe list goes no further: 泰国 is already as high as it can come\n(screen unchanged)\n"},
      {"tap 韩国",
       "> tap 韩国\nthe list goes no further: 韩国 is already as high as it can come\n(screen unchanged)\n"},
      {"tap #", "> tap #\n== 选择城市 ==\n(table) index: # 泰国 韩国 (1 more below)\n  (header)    热门城市\n"},
      {"tap #", "> tap #\n(screen unchanged)\n"},
      {"tap 曼", "> tap 曼\ntapped \"曼谷\"\n"},  // a row of the list is no title of its index
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(inOrder(after("show\n" + c.line), {c.said}));
  }
}

}  // namespace
}  // namespace selvaro::testing
