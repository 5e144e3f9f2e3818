#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/LoadingIndicator.h"

namespace selvaro::testing {
namespace {

class LoadingScreen : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("行程详情");
    auto back = std::make_shared<Button>("返回");
    back->addAction([this] { ++backTaps; });
    view()->addSubview(back);
  }
  int backTaps = 0;
};

using LoadingIndicatorTest = UiTest;

TEST_F(LoadingIndicatorTest, ShowsItsTextOverTheScreenWhoseButtonsStillWork) {
  auto screen = ViewController::create<LoadingScreen>();
  auto window = showWindow(screen);
  auto indicator = LoadingIndicator::showOn(*screen->view(), "正在加载..");
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n#1 [返回]\n(loading) 正在加载..\n");
  Inspector inspector;
  EXPECT_TRUE(inspector.tap("返回"));
  EXPECT_EQ(screen->backTaps, 1);

  indicator->setText("正在定位..");
  LoadingIndicator::showOn(*screen->view(), "");
  EXPECT_EQ(LoadingIndicator::indicatorsIn(*screen->view()).size(), 2u);
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n#1 [返回]\n(loading) 正在定位..\n(loading)\n");

  indicator->hide();
  LoadingIndicator::hideAllIn(*screen->view());
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n#1 [返回]\n");
  EXPECT_EQ(indicator->superview(), nullptr);
}

}  // namespace
}  // namespace selvaro::testing
