// The shell's commands for the newer parts of the kit: `sheet` answers an action sheet, `photo` hands the photo
// picker a picture file, `touch` touches a view at a point.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "ShellTestSupport.h"
#include "platform/device/ImageCodec.h"
#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "support/FifoRelease.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A screen like a profile header: the avatar opens a sheet, the first choice opens the picker, and a rating row
// counts where it was touched.
class ProfileScreen : public ViewController, public ActionSheetDelegate, public ImagePickerControllerDelegate {
 public:
  ProfileScreen() { setTitle("我的"); }
  void viewDidLoad() override {
    status_ = std::make_shared<Label>("未选择");
    view()->addSubview(status_);
    auto avatar = std::make_shared<Button>("头像");
    avatar->addTarget(weak_from_this(), [this] {
      auto self = std::dynamic_pointer_cast<ActionSheetDelegate>(shared_from_this());
      ActionSheet::create("", self, "取消", {"从相册获取", "登出"})->showInView(view().get());
    });
    view()->addSubview(avatar);
    auto stars = std::make_shared<View>(Rect{60, 300, 250, 30});
    stars->setAccessibilityName("星级");
    stars->addGestureRecognizer(TapGestureRecognizer::create(weak_from_this(), [this](TapGestureRecognizer& g) {
      status_->setText("触摸 " + std::to_string(static_cast<int>(g.locationInView().x)));
    }));
    view()->addSubview(stars);
  }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override {
    if (index == 1) status_->setText("已登出");
    if (index != 0) return;
    auto picker = ViewController::create<ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
    presentViewController(picker, true);
  }
  void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override {
    status_->setText("图片 " + std::to_string(info.editedImage->width) + "x" +
                     std::to_string(info.editedImage->height));
    picker.dismissViewControllerAnimated(true);
  }
  void imagePickerDidCancel(ImagePickerController& picker) override {
    status_->setText("已取消");
    picker.dismissViewControllerAnimated(true);
  }

 private:
  std::shared_ptr<Label> status_;
};

class ShellKitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(std::make_shared<ProfileScreen>(), false);
    RunLoop::main().runUntilIdle();
  }
  std::string writePicture(const std::string& name) {
    Image image;
    image.width = 12;
    image.height = 9;
    image.pixels.assign(12 * 9 * 3, 90);
    std::string path = harness_.home() + "/" + name;
    EXPECT_TRUE(Files::writeAtomic(path, *ImageCodec::jpegRepresentation(image, 0.8)));
    return path;
  }
};

TEST_F(ShellKitTest, TheSheetLeadsToThePickerWhichTakesAPictureFile) {
  std::string path = writePicture("my photo.jpg");
  std::string out = transcript("tap 头像\nsheet 从相册获取\nphoto \"" + path + "\"\n");
  EXPECT_TRUE(inOrder(out, {"> tap 头像", "(action sheet)", "[从相册获取]", "[登出]", "[取消]", "> sheet 从相册获取",
                            "== 照片 ==", "> photo", "== 我的 ==", "图片 12x9"}));

  out = transcript("tap 头像\nsheet 1\nphoto cancel\ntap 头像\nsheet 2\n");
  EXPECT_TRUE(inOrder(out, {"> photo cancel", "已取消", "> sheet 2", "已登出"}));
}

TEST_F(ShellKitTest, RefusalsSayWhatIsWrong) {
  struct Case {
    std::string script;
    std::string message;
  };
  ASSERT_TRUE(Files::writeAtomic(harness_.home() + "/notes.txt", "hello"));
  const Case kCases[] = {
      {"sheet 1\n", "error: no action sheet is shown"},
      {"tap 头像\nsheet 登录\n",
       "error: the action sheet has no button \"登录\" (buttons: #1 从相册获取, #2 登出, #3 取消)"},
      {"photo /nowhere.png\n", "error: no photo picker is on the screen"},
      {"tap 头像\nsheet 1\nphoto " + harness_.home() + "/notes.txt\n", "error: cannot hand over \""},
      {"tap 头像\nsheet 1\nphoto\n", "error: usage: photo"},
      {"touch 星级 300 10\n", "error: the point lies outside \"星级\" (250 x 30 points)"},
      {"touch 星级 x 10\n", "error: usage: touch"},
      {"touch 没有 1 1\n", "error: nothing a finger can reach shows \"没有\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    EXPECT_THAT(transcript(c.script), HasSubstr(c.message));
    // Whatever the case left open goes away for the next one.
    for (auto& sheet : Inspector().actionSheets()) sheet->dismiss();
    if (auto picker = ImagePickerController::onScreen()) picker->cancel();
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(ShellKitTest, APhotoThatIsAFifoIsRefusedAndTheShellGoesOn) {
  const std::string fifo = harness_.home() + "/pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string out;
  {
    FifoRelease release(fifo);
    out = transcript("tap 头像\nsheet 1\nphoto " + fifo + "\nphoto cancel\n");
  }
  EXPECT_TRUE(inOrder(out, {"> photo " + fifo, "error: cannot hand over \"" + fifo + "\": not a file: " + fifo,
                            "> photo cancel", "已取消"}));
}

TEST_F(ShellKitTest, TouchGivesTheViewThePoint) {
  std::string out = transcript("touch 星级 51 10\ntouch 头像 1 1\n");
  EXPECT_TRUE(inOrder(out, {"> touch 星级 51 10", "触摸 51", "> touch 头像 1 1", "(action sheet)"}));
}

// A control that takes touches but, busy, lets a tap go by.
class BusyView : public View {
 public:
  using View::View;
  bool acceptsTap() const override { return true; }
  bool tap() override { return false; }
  std::string renderLine() const override { return "(busy)"; }
};

// A screen where digits show as texts: a button whose title is a number, a sales count inside a longer title, a
// field, a row of two labels, a row whose count is also in its caption, a sheet whose choice holds a phone number,
// an alert and a count between [-] and [+].
class NumbersScreen : public ViewController,
                      public ActionSheetDelegate,
                      public TableViewDataSource,
                      public TableViewDelegate {
 public:
  NumbersScreen() { setTitle("数字"); }
  void viewDidLoad() override {
    status = std::make_shared<Label>("未选择");
    status->setFrame({20, 70, 200, 30});
    view()->addSubview(status);
    button("2310人已购买", {20, 110, 200, 30}, [this] { status->setText("商品"); });
    // Below the others, so that its title is not its number.
    button("2", {20, 400, 60, 30}, [this] { status->setText("按了 2"); });
    button("40", {100, 400, 60, 30}, [this] { status->setText("按了 40"); });
    field = std::make_shared<TextField>("请输入人数");
    field->setFrame({20, 150, 300, 30});
    view()->addSubview(field);
    button("联系客服", {20, 190, 100, 30}, [this] {
      auto self = std::dynamic_pointer_cast<ActionSheetDelegate>(shared_from_this());
      ActionSheet::create("联系客服", self, "取消", {"境外拨打 +86 4008206688", "3"})->showInView(view().get());
    });
    button("提示", {150, 190, 100, 30}, [this] {
      auto alert = AlertView::create("确认", "要继续吗?", {}, "取消", {"确定"});
      alert->setCompletion([this](int index) { status->setText(index ? "确定" : "不确定"); });
      alert->show();
    });
    view()->addSubview(std::make_shared<BusyView>(Rect{20, 440, 100, 30}));
    label("人数", {0, 480, 18, 30});
    button("-", {20, 480, 40, 30}, [this] { status->setText("减"); });
    label("23", {70, 480, 40, 30});
    button("+", {120, 480, 40, 30}, [this] { status->setText("加"); });
    auto table = std::make_shared<TableView>(Rect{0, 240, 375, 100});
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(table);
  }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override {
    const char* const kChosen[] = {"境外", "三", "没选"};
    status->setText(kChosen[index]);
  }
  int numberOfRowsInSection(TableView&, int) override { return 2; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
    cell->textLabel()->setText(path.row ? "满23人成团" : "北京");
    cell->detailTextLabel()->setText(path.row ? "23" : "京都");
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath&) override { status->setText("城市"); }

  std::shared_ptr<Label> status;
  std::shared_ptr<TextField> field;

 private:
  void button(const std::string& title, Rect frame, std::function<void()> action) {
    auto b = std::make_shared<Button>(title);
    b->setFrame(frame);
    b->addTarget(weak_from_this(), std::move(action));
    view()->addSubview(b);
  }
  void label(const std::string& text, Rect frame) {
    auto l = std::make_shared<Label>(text);
    l->setFrame(frame);
    view()->addSubview(l);
  }
};

class ShellNumbersTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
    screen = ViewController::create<NumbersScreen>();
    nav->pushViewController(screen, false);
    RunLoop::main().runUntilIdle();
  }
  // The #n the drawing shows the element whose whole text is `text` with, as digits; "" when it has none.
  static std::string drawnNumber(const std::string& text) {
    Rendering r = Inspector().rendering();
    for (auto& e : r.elements)
      if (e.number && e.view->displayText() == text) return std::to_string(e.number);
    return "";
  }

  std::shared_ptr<NumbersScreen> screen;
};

// One meaning for a number, whatever the command: the #n drawn, even where an element's whole text is that number;
// digits never reach a text, whole or part, and a number nothing is drawn with is refused naming what shows it.
TEST_F(ShellNumbersTest, ABareNumberIsAlwaysTheDrawnNumber) {
  const std::string sold = drawnNumber("2310人已购买");
  const std::string two = drawnNumber("2"), forty = drawnNumber("40");
  const std::string minus = drawnNumber("-"), plus = drawnNumber("+");
  const std::string group = [] {
    Rendering r = Inspector().rendering();
    for (auto& e : r.elements)
      if (e.number && std::dynamic_pointer_cast<TableViewCell>(e.view) &&
          std::dynamic_pointer_cast<TableViewCell>(e.view)->textLabel()->text() == "满23人成团")
        return std::to_string(e.number);
    return std::string();
  }();
  ASSERT_EQ(sold, "2") << "the button titled 2 must lie below #2 for the cases to tell the two apart";
  ASSERT_FALSE(two.empty());
  ASSERT_FALSE(forty.empty());
  ASSERT_FALSE(minus.empty());
  ASSERT_FALSE(plus.empty());
  ASSERT_FALSE(group.empty());
  const std::string field = [] {
    Rendering r = Inspector().rendering();
    for (auto& e : r.elements)
      if (e.number && std::dynamic_pointer_cast<TextField>(e.view)) return std::to_string(e.number);
    return std::string();
  }();
  ASSERT_FALSE(field.empty());
  const std::string busy = [] {
    Rendering r = Inspector().rendering();
    for (auto& e : r.elements)
      if (e.number && std::dynamic_pointer_cast<BusyView>(e.view)) return std::to_string(e.number);
    return std::string();
  }();
  ASSERT_FALSE(busy.empty());
  const auto sheet = [] { Inspector().tap("联系客服"); };
  const auto alert = [] { Inspector().tap("提示"); };
  struct Case {
    std::function<void()> show;  // what the command answers, if anything
    std::string line;
    std::string said;  // right after the echo
    std::string status;
    std::string typed = "";
    std::string echo = "";  // the line as the transcript shows it, when it differs (a field it cannot vouch for)
  };
  const Case kCases[] = {
      // A bare number is the #n.
      {{}, "tap " + sold, "== 数字 ==", "商品"},
      {{}, "touch " + sold + " 1 1", "== 数字 ==", "商品"},
      {{}, "type " + field + " 12", "== 数字 ==", "未选择", "12"},
      {{}, "type " + sold + " 12", "error: #" + sold + " is not a text field\n", "未选择", "", "type " + sold + " ***"},
      {sheet, "sheet 1", "pressed \"境外拨打 +86 4008206688\"\n== 数字 ==", "境外"},
      {alert, "alert 2", "pressed \"确定\"\n== 数字 ==", "确定"},
      {alert, "alert #1", "pressed \"取消\"\n== 数字 ==", "不确定"},
      // A number that is an element's whole text is still the #n, and the element has its own.
      {{}, "tap 2", "== 数字 ==", "商品"},
      {{}, "tap " + two, "== 数字 ==", "按了 2"},
      {{}, "tap " + plus, "== 数字 ==", "加"},
      {sheet, "sheet 3", "pressed \"取消\"\n== 数字 ==", "没选"},
      // Digits a text shows whole or holds are not reached: the refusal says what shows them.
      {{},
       "tap 23",
       "error: there is no #23 on the screen (a number reaches no text: \"23\" shows in #" + group +
           "; \"23\" shows beside #" + minus + " [-] and #" + plus + " [+]; #2 \"2310人已购买\" holds \"23\")\n",
       "未选择"},
      {{},
       "tap 40",
       "error: there is no #40 on the screen (a number reaches no text: \"40\" shows in #" + forty + ")\n",
       "未选择"},
      {{},
       "tap #0",
       "error: there is no #0 on the screen (a number reaches no part of a text: #2 \"2310人已购买\", #" + forty +
           " \"40\" hold \"0\")\n",
       "未选择"},
      {{},
       "scroll 23 10",
       "error: there is no #23 on the screen (a number reaches no text: \"23\" shows in #" + group + ")\n",
       "未选择"},
      {{},
       "tap 2310",
       "error: there is no #2310 on the screen (a number reaches no part of a text: #" + sold +
           " \"2310人已购买\" holds \"2310\")\n",
       "未选择"},
      {{}, "touch 231 1 1", "error: there is no #231 on the screen (a number reaches no part", "未选择"},
      {sheet, "sheet 86",
       "error: the action sheet has no button #86 (buttons: #1 境外拨打 +86 4008206688, #2 3, #3 取消)\n", "未选择"},
      // A number nothing is drawn with is refused.
      {{}, "tap 99", "error: there is no #99 on the screen\n", "未选择"},
      {{}, "type 99 12", "error: there is no #99 on the screen\n", "未选择", "", "type 99 ***"},
      {{}, "clear #99", "error: there is no #99 on the screen\n", "未选择"},
      {alert, "alert 3", "error: the alert has no button #3 (buttons: #1 取消, #2 确定)\n", "未选择"},
      {alert, "alert #3", "error: the alert has no button #3 (buttons: #1 取消, #2 确定)\n", "未选择"},
      {{}, "tap " + busy, "error: #" + busy + " did not take the tap\n", "未选择"},
      {{}, "tap #" + busy, "error: #" + busy + " did not take the tap\n", "未选择"},
      // A "#" without digits after it is no number.
      {{}, "tap #", "error: nothing on the screen shows \"#\"\n", "未选择"},
      {{}, "tap #a1", "error: nothing on the screen shows \"#a1\"\n", "未选择"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    if (c.show) c.show();
    std::string out = transcript(c.line + "\n");
    EXPECT_THAT(out, HasSubstr("> " + (c.echo.empty() ? c.line : c.echo) + "\n" + c.said)) << out;
    EXPECT_EQ(screen->status->text(), c.status);
    EXPECT_EQ(screen->field->text(), c.typed);
    screen->status->setText("未选择");
    screen->field->resignFirstResponder();
    screen->field->setText("");
    for (auto& shown : Inspector().alerts()) shown->dismiss();
    for (auto& shown : Inspector().actionSheets()) shown->dismiss();
    RunLoop::main().runUntilIdle();
  }
}

// A row that holds a part in two of its labels is one element holding it: the part reaches it.
TEST_F(ShellNumbersTest, ARowHoldingAPartInTwoLabelsCountsOnce) {
  std::string out = transcript("tap 京\n");
  EXPECT_THAT(out, HasSubstr("> tap 京\ntapped \"北京\"\n"));
  EXPECT_THAT(out, Not(HasSubstr("several")));
  EXPECT_EQ(screen->status->text(), "城市");
}

// The holders of a part are listed in the order of their numbers, though a finger meets the topmost layer first;
// those without a number come last, in the order they are drawn.
TEST_F(ShellNumbersTest, HoldersAreListedInTheOrderOfTheirNumbers) {
  for (auto [text, y] : {std::pair{"人已购买说明", 450.0}, std::pair{"人已购买须知", 480.0}}) {
    auto note = std::make_shared<Label>(text);
    note->setFrame({20, y, 200, 30});
    screen->view()->addSubview(note);
  }
  auto window = Application::shared().keyWindow();
  auto floating = std::make_shared<View>(Rect{0, 600, 375, 60});
  auto more = std::make_shared<Button>("人已购买 更多");
  more->setFrame({0, 0, 200, 40});
  floating->addSubview(more);
  window->addSubview(floating);
  const std::string below = drawnNumber("2310人已购买"), above = drawnNumber("人已购买 更多");
  ASSERT_FALSE(below.empty());
  ASSERT_FALSE(above.empty());
  const bool belowFirst = std::stoi(below) < std::stoi(above);
  const std::string first = belowFirst ? "#" + below + " \"2310人已购买\"" : "#" + above + " \"人已购买 更多\"";
  const std::string second = belowFirst ? "#" + above + " \"人已购买 更多\"" : "#" + below + " \"2310人已购买\"";
  EXPECT_THAT(transcript("tap 人已购买\n"),
              HasSubstr("> tap 人已购买\nerror: several hold \"人已购买\": " + first + ", " + second +
                        ", \"人已购买说明\", \"人已购买须知\"; name one"));
  floating->removeFromSuperview();
}

// A text that begins the way a number is drawn is a text all the same: "#1" is the element drawn #1.
TEST_F(ShellNumbersTest, ATextThatBeginsLikeANumberIsNotThatNumber) {
  auto note = std::make_shared<Label>("#1 号线");
  note->setFrame({20, 520, 200, 30});
  screen->view()->addSubview(note);
  EXPECT_THAT(transcript("tap #1\n"), HasSubstr("#1 号线\n> tap #1\n== 首页 ==\n"));
}

// What a number is refused with lists at most eight texts that show it, and counts the rest; a text first or last
// among the views beside it has nothing numbered beside it.
TEST_F(ShellNumbersTest, TheTextsShowingANumberAreListedUpToEight) {
  auto line = std::make_shared<View>(Rect{0, 600, 375, 30});
  screen->view()->addSubview(line);
  auto count = [&](double x) {
    auto label = std::make_shared<Label>("50");
    label->setFrame({x, 0, 36, 30});
    line->addSubview(label);
  };
  std::string listed;
  for (int i = 0; i < 8; ++i) {
    count(i * 40.0);
    listed += (i ? "; " : "") + std::string("\"50\" shows on the screen");
  }
  const std::string refused = "> tap 50\nerror: there is no #50 on the screen (a number reaches no text: " + listed;
  EXPECT_THAT(transcript("tap 50\n"), HasSubstr(refused + ")\n"));
  count(320);
  EXPECT_THAT(transcript("tap 50\n"), HasSubstr(refused + " and 1 more)\n"));
}

// Words that name a text out of sight whole, or a part only a text out of sight holds, are answered with where it
// lies: a part that an element in sight holds is not what they name.
TEST_F(ShellNumbersTest, WordsForATextOutOfSightAreNotReachedInSight) {
  for (auto [text, y] : {std::pair{"联系", 2000.0}, std::pair{"购买须知", 2040.0}}) {
    auto note = std::make_shared<Label>(text);
    note->setFrame({20, y, 200, 30});
    screen->view()->addSubview(note);
  }
  std::string out = transcript("tap 联系\ntap 须知\n");
  EXPECT_TRUE(inOrder(out, {"> tap 联系\nerror: \"联系\" lies off the screen, below it\n",
                            "> tap 须知\nerror: \"须知\" lies off the screen, below it\n"}))
      << out;
  EXPECT_TRUE(Inspector().actionSheets().empty());
}

}  // namespace
}  // namespace selvaro::testing
