// Action sheets, the text view and the live blur: what a person sees of them and what pressing or typing does.

#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/LiveBlurView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

class SheetsAndTextTest : public UiTest {};

class SheetDelegate : public ActionSheetDelegate {
 public:
  void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override {
    pressed.push_back(std::to_string(index) + " " + sheet.buttonTitleAtIndex(index));
  }
  std::vector<std::string> pressed;
};

TEST_F(SheetsAndTextTest, SheetButtonsCountFromTheOthersAndTheCancelButtonComesLast) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  auto screenButton = std::make_shared<Button>("头像");
  int screenTaps = 0;
  screenButton->addTarget(window, [&] { ++screenTaps; });
  screen->view()->addSubview(screenButton);

  auto delegate = std::make_shared<SheetDelegate>();
  auto sheet = ActionSheet::create("", delegate, "取消", {"从相册获取", "登出"});
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  std::vector<int> completions;
  sheet->setCompletion([&](int i) { completions.push_back(i); });
  ASSERT_TRUE(sheet->showInView(screen->view().get()));

  Inspector inspector;
  std::string drawn = inspector.render();
  EXPECT_LT(drawn.find("[从相册获取]"), drawn.find("[登出]"));
  EXPECT_LT(drawn.find("[登出]"), drawn.find("[取消]"));
  // The sheet takes every touch while shown.
  EXPECT_FALSE(inspector.tap("头像"));
  EXPECT_EQ(inspector.actionSheets().size(), 1u);

  EXPECT_TRUE(inspector.tap("登出"));
  EXPECT_FALSE(sheet->showing());
  EXPECT_TRUE(inspector.actionSheets().empty());
  EXPECT_FALSE(sheet->pressButton(0));  // gone: no second answer

  auto again = ActionSheet::create("", delegate, "取消", {"境内拨打 138", "境外拨打 +86 138"});
  again->showInView(nullptr);  // no view: the key window
  EXPECT_FALSE(again->pressButton(3));
  EXPECT_TRUE(again->pressButtonWithTitle("取消"));
  EXPECT_EQ(delegate->pressed, (std::vector<std::string>{"1 登出", "2 取消"}));
  EXPECT_EQ(completions, std::vector<int>{1});
  EXPECT_TRUE(inspector.tap("头像"));
  EXPECT_EQ(screenTaps, 1);
}

TEST_F(SheetsAndTextTest, ASheetWithoutAWindowIsNotShownAndAGoneDelegateHearsNothing) {
  auto delegate = std::make_shared<SheetDelegate>();
  auto sheet = ActionSheet::create("标题", delegate, "取消", {"一"});
  EXPECT_FALSE(sheet->showInView(nullptr));
  EXPECT_FALSE(sheet->pressButton(0));

  auto window = showWindow(std::make_shared<ViewController>());
  ASSERT_TRUE(sheet->showInView(nullptr));
  EXPECT_NE(Inspector().render().find("标题"), std::string::npos);
  delegate.reset();
  EXPECT_TRUE(sheet->pressButton(0));
}

class ReviewTextDelegate : public TextViewDelegate {
 public:
  static constexpr const char* kPlaceholder = "在此输入您对本次服务的评价";
  void textViewDidBeginEditing(TextView& v) override {
    events.push_back("begin");
    if (v.text() == kPlaceholder) v.setText("");
  }
  void textViewDidEndEditing(TextView& v) override {
    events.push_back("end");
    if (v.text().empty()) v.setText(kPlaceholder);
  }
  bool textViewShouldChangeText(TextView& v, TextRange range, const std::string& replacement) override {
    events.push_back("change " + std::to_string(range.location) + " " + replacement);
    return replacement.empty() || TextField::utf16Length(v.text()) < limit;
  }
  size_t limit = 100;
  std::vector<std::string> events;
};

TEST_F(SheetsAndTextTest, TheTextViewEditsThroughItsOwnDelegate) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  auto textView = std::make_shared<TextView>(Rect{15, 100, 345, 70});
  textView->setText(ReviewTextDelegate::kPlaceholder);
  auto delegate = std::make_shared<ReviewTextDelegate>();
  textView->setDelegate(delegate);
  screen->view()->addSubview(textView);

  Inspector inspector;
  ASSERT_TRUE(inspector.type(ReviewTextDelegate::kPlaceholder, "好"));
  EXPECT_EQ(textView->text(), "好");
  EXPECT_TRUE(textView->pressReturn());
  ASSERT_TRUE(inspector.type("好", "玩"));
  EXPECT_EQ(textView->text(), "好\n玩");
  EXPECT_NE(inspector.render().find("(text view) 好 (editing)\n"), std::string::npos);
  // Named, it is drawn with the name that reaches it.
  textView->setAccessibilityName("评价内容");
  EXPECT_NE(inspector.render().find("#1 (text view 评价内容) 好 (editing)\n  玩\n"), std::string::npos)
      << inspector.render();
  ASSERT_TRUE(inspector.type("评价内容", "!"));
  EXPECT_EQ(textView->text(), "好\n玩!");

  delegate->limit = 3;
  EXPECT_FALSE(textView->pressReturn());
  EXPECT_TRUE(TextField::endEditing(*screen->view()));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "change 0 好", "change 1 \n", "change 2 玩",
                                                        "change 3 !", "change 4 \n", "end"}));

  // Emptied, it shows the placeholder again once editing ends.
  ASSERT_TRUE(inspector.clear("#1"));
  EXPECT_TRUE(TextField::endEditing(*screen->view()));
  EXPECT_EQ(textView->text(), ReviewTextDelegate::kPlaceholder);
  textView->setEditable(false);
  EXPECT_FALSE(inspector.type(ReviewTextDelegate::kPlaceholder, "x"));
}

TEST_F(SheetsAndTextTest, TheLiveBlurIsAMarkedLayerWithItsContentAbove) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  screen->view()->addSubview(std::make_shared<Label>("行程详情"));
  auto blur = std::make_shared<LiveBlurView>(Rect{187, 333, 1, 1});
  auto title = std::make_shared<Label>("费用说明");
  blur->addSubview(title);
  window->addSubview(blur);
  std::string drawn = Inspector().render();
  EXPECT_NE(drawn.find("(live blur 1x1)\n  费用说明\n"), std::string::npos) << drawn;
  EXPECT_LT(drawn.find("行程详情"), drawn.find("(live blur"));

  View::animate(0.2, [&] { blur->setFrame(Window::screenBounds()); });
  EXPECT_NE(Inspector().render().find("(live blur 375x667)"), std::string::npos);
  blur->setBlurAmount(7);
  EXPECT_EQ(blur->blurAmount(), 1);
}

TEST_F(SheetsAndTextTest, WhileTheAppIgnoresTouchesNothingCanBeTapped) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  auto button = std::make_shared<Button>("线路详情");
  int taps = 0;
  button->addTarget(window, [&] { ++taps; });
  screen->view()->addSubview(button);

  auto& app = Application::shared();
  Inspector inspector;
  app.beginIgnoringInteractionEvents();
  app.beginIgnoringInteractionEvents();
  EXPECT_FALSE(inspector.tap("线路详情"));
  EXPECT_EQ(inspector.render().find("#1"), std::string::npos);
  app.endIgnoringInteractionEvents();
  EXPECT_FALSE(inspector.tap("线路详情"));  // one begin is still open
  app.endIgnoringInteractionEvents();
  app.endIgnoringInteractionEvents();  // unmatched: no effect
  EXPECT_FALSE(app.isIgnoringInteractionEvents());
  EXPECT_TRUE(inspector.tap("线路详情"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace selvaro::testing
