/*
 * Tests the text rendering of the key window and the inspector that finds and taps views through
 * it. The screens built here give known content: a navigation stack whose order screen holds
 * visible, hidden, faded, disabled and tappable views, and a screen with a scrolling list and a
 * pager. The tests compare the exact rendered text and check that numbers follow what a touch can
 * reach as HUDs, alerts and presented screens are added. They also check that outside text is
 * escaped and cut by TextRenderer::printable before it is shown.
 */
#include <gmock/gmock.h>

#include "UiTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

class HomeScreen : public ViewController {
 public:
  void init() override {
    ViewController::init();
    // The pushed order screen's back button, drawn as #1, carries this title.
    setTitle("首页");
  }
};

// A small order screen: texts, an image, buttons, a tappable row, and views a person cannot see.
class OrderScreen : public ViewController {
 public:
  void init() override {
    ViewController::init();
    setTitle("订单详情");
    auto share = std::make_shared<Button>("分享");
    // Each action records its control's name in taps, so tests can check which taps landed and in
    // what order.
    share->addTarget(weak_from_this(), [this] { taps.push_back("share"); });
    setRightBarButton(share);
  }
  void viewDidLoad() override {
    // The order of adding sets the order of the rendering. The hidden label and the button at
    // alpha 0.01 are left out of it. The row with a tap action is numbered as (view), with its
    // label indented. The disabled button is drawn without a number.
    auto root = view();
    root->addSubview(std::make_shared<Label>("预定须知"));
    auto row = std::make_shared<View>();
    row->addTapAction(weak_from_this(), [this] { taps.push_back("row"); });
    row->addSubview(std::make_shared<Label>("出发日期\n2024-05-01"));
    root->addSubview(row);
    auto hidden = std::make_shared<Label>("内部编号");
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto faded = std::make_shared<Button>("幽灵");
    faded->setAlpha(0.01);
    root->addSubview(faded);
    root->addSubview(std::make_shared<ImageView>("banner.png"));
    auto book = std::make_shared<Button>("预定");
    // Lets find and tap match the button by "bookButton" as well as by its title.
    book->setAccessibilityName("bookButton");
    book->addTarget(weak_from_this(), [this] { taps.push_back("book"); });
    root->addSubview(book);
    auto cancel = std::make_shared<Button>("取消订单");
    cancel->setEnabled(false);
    root->addSubview(cancel);
  }
  std::vector<std::string> taps;
};

class ScreenTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    nav_ = ViewController::create<NavigationController>(ViewController::create<HomeScreen>());
    window_ = showWindow(nav_);
    order_ = ViewController::create<OrderScreen>();
    // Pushed without animation onto the home screen, so the stack holds two screens and the back
    // button is drawn at once.
    nav_->pushViewController(order_, false);
  }
  std::shared_ptr<NavigationController> nav_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<OrderScreen> order_;
};

TEST_F(ScreenTextTest, DrawsTheScreenThenHudsAndAlertsAbove) {
  EXPECT_EQ(TextRenderer::keyWindowText(),
            "== 订单详情 ==\n"
            "#1 [首页]\n"
            "#2 [分享]\n"
            "预定须知\n"
            "#3 (view)\n"
            "  出发日期\n"
            "  2024-05-01\n"
            "<banner.png>\n"
            "#4 [预定]\n"
            "[取消订单] (disabled)\n");

  // With a HUD and an alert on top, everything beneath loses its number. The HUD draws as a
  // spinner line, and the alert's buttons are numbered from 1.
  ProgressHud::showOn(*order_->view(), ProgressHud::Mode::Indeterminate, true)->setLabelText("加载中");
  AlertView::create("提示", "确定要离开吗？", {}, "取消", {"确定"})->show();
  // Beneath the alert nothing takes a number.
  EXPECT_EQ(TextRenderer::keyWindowText(),
            "== 订单详情 ==\n"
            "[首页]\n"
            "[分享]\n"
            "预定须知\n"
            "出发日期\n"
            "2024-05-01\n"
            "<banner.png>\n"
            "[预定]\n"
            "[取消订单] (disabled)\n"
            "(spinner) 加载中\n"
            "(alert)\n"
            "  提示\n"
            "  确定要离开吗？\n"
            "  #1 [取消]\n"
            "  #2 [确定]\n");

  // A presented screen covers the stack; the alert stays above it.
  auto sheet = ViewController::create<HomeScreen>();
  sheet->setTitle("选择日期");
  // Presenting covers the stack and its HUD, so only the presented title and the alert remain.
  order_->presentViewController(sheet, false);
  EXPECT_EQ(TextRenderer::keyWindowText(),
            "== 选择日期 ==\n"
            "(alert)\n"
            "  提示\n"
            "  确定要离开吗？\n"
            "  #1 [取消]\n"
            "  #2 [确定]\n");
}

TEST_F(ScreenTextTest, InspectorFindsAndTapsByTextNameAndNumber) {
  Inspector inspector;
  EXPECT_EQ(inspector.topViewController(), order_);
  // An exact text beats a longer one that contains it, even earlier in the tree.
  ASSERT_NE(inspector.find("预定"), nullptr);
  EXPECT_EQ(inspector.find("预定")->kind(), "button");
  EXPECT_EQ(inspector.find("bookButton"), inspector.find("预定"));
  // With no exact match, a partial text finds the label that contains it.
  EXPECT_EQ(inspector.find("须知")->displayText(), "预定须知");
  EXPECT_EQ(inspector.find("内部编号"), nullptr);  // hidden
  EXPECT_TRUE(inspector.hasText("2024-05-01"));
  // The near-invisible button is neither drawn nor found.
  EXPECT_FALSE(inspector.hasText("幽灵"));

  EXPECT_TRUE(inspector.tap("预定"));
  EXPECT_TRUE(inspector.tap("#4"));
  EXPECT_TRUE(inspector.tap("bookButton"));
  EXPECT_TRUE(inspector.tap("出发日期"));  // the label takes no touch: its row does
  EXPECT_TRUE(inspector.tap("#2"));
  // One entry per successful tap, in tap order: three ways of naming the book button, then the
  // row, then share.
  EXPECT_EQ(order_->taps, (std::vector<std::string>{"book", "book", "book", "row", "share"}));
  EXPECT_FALSE(inspector.tap("取消订单"));  // disabled
  EXPECT_FALSE(inspector.tap("#99"));
  // A "#" not followed by a number matches nothing.
  EXPECT_FALSE(inspector.tap("#x"));
  EXPECT_FALSE(inspector.tap("没有这个"));

  auto alert = AlertView::create("提示", "", {}, "好");
  alert->show();
  EXPECT_FALSE(inspector.tap("预定"));  // the alert takes every touch
  EXPECT_TRUE(inspector.tap("好"));
  // The refused tap added nothing to the order screen's taps.
  EXPECT_EQ(order_->taps.size(), 5u);

  EXPECT_TRUE(inspector.tap("back"));
  // The main loop is drained before the top screen is checked.
  runLoop();
  EXPECT_EQ(inspector.topViewController(), nav_->viewControllers().front());
  EXPECT_EQ(inspector.visibleTexts(), (std::vector<std::string>{"首页"}));
}

TEST_F(ScreenTextTest, NoKeyWindowIsNotAnError) {
  // Resetting the application leaves no key window, so each Inspector call below gives its empty
  // result.
  Application::reset();
  Inspector inspector;
  EXPECT_EQ(inspector.render(), "(no key window)\n");
  EXPECT_EQ(inspector.find("预定"), nullptr);
  EXPECT_FALSE(inspector.tap("#1"));
  EXPECT_FALSE(inspector.pressAlertButton("好"));
  EXPECT_EQ(inspector.topViewController(), nullptr);
}

// A screen with a vertical list of five tall buttons and a three-page pager, both scroll views.
class ScrollScreen : public ViewController {
 public:
  void viewDidLoad() override {
    // The list shows content 0 to 300 of 1000, and five 200-high buttons fill the content.
    list = std::make_shared<ScrollView>(Rect{0, 64, 375, 300});
    list->setContentSize({375, 1000});
    for (int i = 0; i < 5; ++i) {
      auto button = std::make_shared<Button>("按钮" + std::to_string(i));
      button->setFrame({0, i * 200.0, 375, 200});
      button->addTarget(weak_from_this(), [this, i] { taps.push_back(i); });
      list->addSubview(button);
    }
    view()->addSubview(list);
    // Three 375-wide pages side by side in a pager that moves a page at a time.
    pager = std::make_shared<ScrollView>(Rect{0, 400, 375, 200});
    pager->setPagingEnabled(true);
    pager->setContentSize({3 * 375, 200});
    for (int i = 0; i < 3; ++i) {
      auto page = std::make_shared<View>(Rect{i * 375.0, 0, 375, 200});
      page->addSubview(std::make_shared<Label>("第" + std::to_string(i + 1) + "页"));
      pager->addSubview(page);
    }
    view()->addSubview(pager);
  }
  std::shared_ptr<ScrollView> list, pager;
  std::vector<int> taps;
};

class ScrollTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen_ = ViewController::create<ScrollScreen>();
    window_ = showWindow(screen_);
  }
  std::shared_ptr<ScrollScreen> screen_;
  std::shared_ptr<Window> window_;
};

TEST_F(ScrollTextTest, ContentOutOfViewIsSummarisedNotDrawnAndNotReachable) {
  Inspector inspector;
  // At offset 0 the list shows content 0 to 300: button 0 whole and button 1 from 200, so buttons
  // 2 to 4 count as below. Only the pager's first page is drawn.
  EXPECT_EQ(inspector.render(),
            "== (untitled) ==\n"
            "#1 [按钮0]\n"
            "#2 [按钮1]\n"
            "(3 more below)\n"
            "(page 1 of 3)\n"
            "第1页\n");
  EXPECT_FALSE(inspector.tap("按钮3"));
  EXPECT_EQ(inspector.find("第2页"), nullptr);

  // An offset of 400 shows 400 to 700: buttons 2 and 3, with two above and one below. A pager
  // offset of 375 is page 2.
  screen_->list->setContentOffset({0, 400});
  screen_->pager->setContentOffset({375, 0});
  EXPECT_EQ(inspector.render(),
            "== (untitled) ==\n"
            "(2 more above)\n"
            "#1 [按钮2]\n"
            "#2 [按钮3]\n"
            "(1 more below)\n"
            "(page 2 of 3)\n"
            "第2页\n");
  EXPECT_FALSE(inspector.tap("按钮0"));
  EXPECT_TRUE(inspector.tap("按钮3"));
  EXPECT_EQ(screen_->taps, (std::vector<int>{3}));
  EXPECT_EQ(inspector.scrollView(""), screen_->pager) << "a swipe goes to the pager";
  EXPECT_EQ(inspector.scrollView("按钮2"), screen_->list) << "a finger on a row moves its list";
  EXPECT_EQ(inspector.scrollView("第2页"), screen_->pager);
  EXPECT_EQ(inspector.scrollView("第1页"), nullptr) << "nothing to put a finger on";
}

TEST(TextRendererPrintable, ControlCharactersShowAsEscapesAndLongTextsAreCut) {
  struct Case {
    std::string name, text, shown;
  };
  // 1000 characters past the bound, so the cut note reports 1000.
  const std::string longLine(TextRenderer::kLongestText + 1000, 'a');
  std::string longChinese;
  // Each of these characters is three bytes in UTF-8, so a cut by characters keeps 3 *
  // kLongestText bytes.
  for (size_t i = 0; i < TextRenderer::kLongestText + 2; ++i) longChinese += "字";
  std::string allLines;  // exactly as many lines as are shown
  for (size_t i = 0; i < TextRenderer::kMostLines; ++i) allLines += "行\n";
  // allLines ends with a line feed after its last line and shownLines drops it, so both hold
  // exactly kMostLines lines.
  const std::string shownLines = allLines.substr(0, allLines.size() - 1);
  const Case kCases[] = {
      {"right-to-left override", "invoice\u202efdp.exe", "invoice\\u202efdp.exe"},
      {"every embedding, override and isolate", "\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069",
       "\\u202a\\u202b\\u202c\\u202d\\u202e\\u2066\\u2067\\u2068\\u2069"},
      {"neighbours stay as they are", "a\u2029b\u2065c\u2070d\u20ace", "a\u2029b\u2065c\u2070d\u20ace"},
      {"lines up to the bound", shownLines, shownLines},
      {"a line end after the last line", allLines, allLines},
      {"lines past the bound", allLines + "多\n余\n", allLines + "... (cut: 2 more lines)"},
      {"a million short lines", allLines + std::string(1000000, '\n') + "末",
       allLines + "... (cut: 1000001 more lines)"},
      {"colour", "\x1b[31m红\x1b[0m", "\\x1b[31m红\\x1b[0m"},
      {"window title (OSC)", "\x1b]0;owned\x07ok", "\\x1b]0;owned\\x07ok"},
      {"C1 CSI",
       "a\xc2\x9b"
       "2Jb",
       "a\\u009b2Jb"},
      {"stray bytes", "x\xff\x9by", "x\\xff\\x9by"},
      {"carriage return, tab, DEL", "a\rb\tc\x7f", "a\\x0db\\x09c\\x7f"},
      {"lines stay lines", "第一行\n第二行", "第一行\n第二行"},
      {"plain text as it is", "¥100 · 东京 😀", "¥100 · 东京 😀"},
      {"cut", longLine, std::string(TextRenderer::kLongestText, 'a') + "... (cut: 1000 more characters)"},
      {"cut by characters", longChinese,
       longChinese.substr(0, 3 * TextRenderer::kLongestText) + "... (cut: 2 more characters)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextRenderer::printable(c.text), c.shown);
  }
}

TEST_F(ScreenTextTest, OutsideTextIsDrawnEscapedAndOpenedAddressesShowOnce) {
  // Both the title and a label carry escape sequences, and the rendering must contain no raw ESC
  // byte.
  order_->setTitle("\x1b]0;x\x07订单");
  order_->view()->addSubview(std::make_shared<Label>("错误\x1b[2J"));
  // The shared opener is reset so only this test's address shows, and reset again at the end so it
  // does not carry into later tests.
  UrlOpener::reset();
  UrlOpener::shared().openURL("https://store.test/app/1");
  std::string text = TextRenderer::keyWindowText();
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_THAT(text, ::testing::StartsWith("== \\x1b]0;x\\x07订单 ==\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("错误\\x1b[2J\n"));
  EXPECT_THAT(text, ::testing::EndsWith("(opened) https://store.test/app/1\n"));
  // Once marked shown, the opened line is no longer drawn.
  UrlOpener::shared().markShown();
  EXPECT_THAT(TextRenderer::keyWindowText(), ::testing::Not(::testing::HasSubstr("(opened)")));
  UrlOpener::reset();
}

}  // namespace
}  // namespace selvaro::testing
