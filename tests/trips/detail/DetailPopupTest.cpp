// The information pop-ups of the order detail: which entry opens which, their contents, and the touches held
// off while one opens or closes.

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/LiveBlurView.h"
#include "platform/ui/ScrollView.h"
#include "trips/detail/DetailFixture.h"
#include "trips/detail/DetailInfoPopup.h"

namespace selvaro {
namespace {

using DetailPopups = DetailFixture;

// Exercises DetailInfoPopup through DetailFixture. Each test opens the detail screen with a reply
// built from charter(), brings row 5 into view with showRow, taps a caption through the inspector
// and reads detail->popup(). The pop-up's blurView is the overlay added as the top subview of the
// detail view. Its viewContent is the scroll view whose labels carry the text. Between openings a
// test either advances the clock and taps the close caption, or pops the screen and runs until
// idle so the next openWith starts fresh.
std::vector<std::string> labelTexts(const View& view) {
  std::vector<std::string> out;
  // Only direct children are read, in subview order; labels nested deeper are not collected.
  for (const auto& child : view.subviews())
    if (auto label = std::dynamic_pointer_cast<Label>(child)) out.push_back(label->text());
  return out;
}

// The title of the open pop-up (the first label on the overlay).
std::string popupTitle(const DetailInfoPopup& popup) {
  auto texts = labelTexts(*popup.blurView());
  // An empty string when the overlay holds no label, so a missing title fails the comparison
  // instead of calling front() on an empty vector.
  return texts.empty() ? "" : texts.front();
}

TEST_F(DetailPopups, EachCaptionOpensItsPopUp) {
  struct Case {
    const char* type;
    const char* caption;
    const char* title;
  };
  // The tapped caption and the expected title are separate strings, so the check is on the
  // pop-up's heading, not on the text that was tapped; two different captions of two types lead to
  // the same title.
  const Case cases[] = {
      {"包车畅游", "费用说明", "费用说明"},
      {"包车畅游", "退改规则", "退订规则"},
      {"接送机", "退订规则", "退订规则"},
      {"包车畅游", "线路详情", "行程详情"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.caption);
    // with() replaces the type of the charter() reply, so the entries in row 5 follow the case's
    // type.
    openWith(with(charter(), "type", c.type), {.bidding = "3"});
    showRow(5);
    ASSERT_TRUE(inspector.tap(c.caption));
    auto popup = detail->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->blurView(), nullptr);
    EXPECT_EQ(popupTitle(*popup), c.title);
    // The overlay hangs directly on the detail view and is its last subview, so it lies above the
    // table, chat, strip and bar.
    EXPECT_EQ(popup->blurView()->superview(), detail->view().get());
    EXPECT_EQ(detail->view()->subviews().back(), popup->blurView());
    // Popping without animation and running until idle ends this screen before the next case opens
    // another.
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(DetailPopups, ContentsFromTheServiceAndTheRoute) {
  openWith(charter());
  showRow(5);
  ASSERT_TRUE(inspector.tap("费用说明"));
  auto content = detail->popup()->viewContent();
  EXPECT_EQ(labelTexts(*content), (std::vector<std::string>{"费用包含:", "油费\n过路费\n", "费用不包含:", ""}));
  // The frame is 375 wide and 667 - 240 = 427 tall, starting 160 points down.
  EXPECT_EQ(content->frame(), (Rect{0, 160, 375, 667 - 240}));
  // 40 + two 16-pt lines (38.4, 39 rounded up) + 30 + 40 + an empty text + 20.
  EXPECT_EQ(content->contentSize().height, 40 + 39 + 30 + 40 + 0 + 20);
  // One second lets the opening animation end; until then the close tap is refused, as the last
  // test shows.
  app.advance(1);
  ASSERT_TRUE(inspector.tap("关闭"));
  app.advance(1);

  ASSERT_TRUE(inspector.tap("退改规则"));
  EXPECT_EQ(labelTexts(*detail->popup()->viewContent()), std::vector<std::string>{"提前一天\n全额退款"});
  app.advance(1);
  ASSERT_TRUE(inspector.tap("关闭"));
  app.advance(1);

  ASSERT_TRUE(inspector.tap("线路详情"));
  EXPECT_EQ(labelTexts(*detail->popup()->viewContent()), (std::vector<std::string>{"第一天京都", "第二天奈良"}));
}

TEST_F(DetailPopups, MissingListsOpenEmptyAndAnEmptyServiceOpensNothing) {
  Value bare = charter();
  bare["service"] = Value{{"field1", "舒适型"}};
  bare.erase("travel");
  openWith(bare);
  showRow(5);
  ASSERT_TRUE(inspector.tap("线路详情"));
  // With no travel list, the route pop-up's content is only its 30-point fixed part.
  EXPECT_EQ(detail->popup()->viewContent()->contentSize().height, 30);
  app.advance(1);
  ASSERT_TRUE(inspector.tap("关闭"));
  app.advance(1);
  ASSERT_TRUE(inspector.tap("费用说明"));
  EXPECT_EQ(labelTexts(*detail->popup()->viewContent()),
            (std::vector<std::string>{"费用包含:", "", "费用不包含:", ""}));
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();

  // An empty object, an empty array and null all count as an empty service; the tap's result is
  // not asserted because the entry may do nothing.
  for (const Value& service : {Value::object(), Value::array(), Value(nullptr)}) {
    SCOPED_TRACE(service.dump());
    openWith(with(charter(), "service", service));
    showRow(5);
    inspector.tap("线路详情");
    // Either no pop-up exists or one exists without an overlay; both count as nothing opened.
    EXPECT_TRUE(detail->popup() == nullptr || detail->popup()->blurView() == nullptr);
    nav->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(DetailPopups, GuideEntryOpensNothing) {
  openWith(charter());
  showRow(5);
  ASSERT_TRUE(inspector.tap("司导信息"));
  EXPECT_TRUE(detail->popup() == nullptr || detail->popup()->blurView() == nullptr);
}

TEST_F(DetailPopups, NoTouchesWhileOpeningOrClosing) {
  openWith(charter());
  showRow(5);
  ASSERT_TRUE(inspector.tap("费用说明"));
  auto popup = detail->popup();
  // Touches are held off from the tap itself, before any time has passed.
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(popup->blurView()->frame(), Window::screenBounds());
  // Both the pop-up's close and the bar's customer-service entry are refused while touches are
  // held off.
  EXPECT_FALSE(inspector.tap("关闭"));
  EXPECT_FALSE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
  app.advance(DetailInfoPopup::kAnimationSeconds);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  ASSERT_TRUE(inspector.tap("关闭"));
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_NE(popup->blurView(), nullptr);
  app.advance(DetailInfoPopup::kAnimationSeconds);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  // After closing, the overlay is released and the view is back to its four layers of table, chat,
  // strip and bar.
  EXPECT_EQ(popup->blurView(), nullptr);
  EXPECT_EQ(detail->view()->subviews().size(), 4u);

  // Leaving during an animation gives the touches back.
  ASSERT_TRUE(inspector.tap("费用说明"));
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  // Resetting the pointer destroys the controller before its animation has ended; the held-off
  // touches must still be given back afterwards.
  detail.reset();
  app.advance(1);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

}  // namespace
}  // namespace selvaro
