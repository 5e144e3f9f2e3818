// What the order detail's drawing shows as its views cover one another: the pinned header over row 0, the bar over
// the scrolled header, the chat over the rows, the dimmed pop-up over everything, and the hidden telephone web view.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextRenderer.h"
#include "trips/detail/DetailFixture.h"
#include "trips/detail/DetailInfoPopup.h"

namespace selvaro {
namespace {

using DetailDrawing = DetailFixture;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(DetailDrawing, TheHeaderIsDrawnOnceAndNotUnderTheBar) {
  openWith(charter());
  std::string drawn = inspector.render();
  // Row 0 lies beneath the strip's own header; row 1 beneath the strip.
  EXPECT_EQ(occurrences(drawn, "京都一日包车"), 1u) << drawn;
  EXPECT_EQ(drawn.find("(row 0.0)"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("(row 0.1)"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("(row 0.2)"), std::string::npos) << drawn;

  // Scrolled past it, the pinned header slides under the bar; the strip stays in sight below it.
  detail->tableDetails()->swipe({0, 300});
  drawn = inspector.render();
  EXPECT_EQ(drawn.find("京都一日包车"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("出发地点: 京都站"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("[订单详情]"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("联系客服"), std::string::npos) << drawn;
  EXPECT_FALSE(inspector.find("京都一日包车")) << "what the drawing leaves out is not there to find";
}

TEST_F(DetailDrawing, TheOpenChatHidesTheRowsAndShowsWhomItIsWith) {
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kChatTab));
  app.advance(SLTravelDetailsViewController::kChatRevealDelay);
  const std::string drawn = inspector.render();
  EXPECT_NE(drawn.find("(chat) 李导\n"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("(row "), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("(table)"), std::string::npos) << drawn;
  EXPECT_TRUE(std::regex_search(drawn, std::regex("#[0-9]+ \\(text view 消息\\)"))) << drawn;
  EXPECT_NE(drawn.find("[聊天] <icon-im2> (selected)"), std::string::npos) << "the strip lies above the chat";

  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kDetailsTab));
  EXPECT_EQ(inspector.render().find("(chat)"), std::string::npos);
}

TEST_F(DetailDrawing, TheDimmedPopUpLeavesWhatItCoversDrawnWithoutNumbers) {
  openWith(charter());
  showRow(5);
  ASSERT_TRUE(inspector.tap("费用说明"));
  app.advance(1);
  ASSERT_TRUE(detail->popup() && detail->popup()->blurView());
  const std::string drawn = inspector.render();
  EXPECT_NE(drawn.find("(row 0.5)"), std::string::npos) << drawn;
  EXPECT_FALSE(std::regex_search(drawn, std::regex("#[0-9]+ \\(row"))) << drawn;
  EXPECT_NE(drawn.find("#1 [关闭] <x>"), std::string::npos) << drawn;
}

TEST_F(DetailDrawing, TheWebViewThatPlacesACallIsNotDrawn) {
  openWith(charter());
  ASSERT_TRUE(inspector.tap(SLTravelDetailsViewController::kCustomerService));
  ASSERT_EQ(inspector.actionSheets().size(), 1u);
  ASSERT_TRUE(inspector.actionSheets()[0]->pressButton(0));
  app.runUntilIdle();
  ASSERT_EQ(detail->callViews().size(), 1u);
  EXPECT_EQ(inspector.render().find("(web)"), std::string::npos) << inspector.render();
}

}  // namespace
}  // namespace selvaro
