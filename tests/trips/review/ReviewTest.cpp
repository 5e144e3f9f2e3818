// The review screen: stars from touch positions, the level, the text's placeholder, the silent checks before
// sending, the request and what follows its reply, and the customer-service call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "app/api/SLbaseService.h"
#include "app/api/Signature.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLMainViewController.h"
#include "net/HttpBodies.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "support/AppHarness.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro {
namespace {

const char* const kRows[] = {"导游是否准时 星级", "导游服务态度 星级", "行程是否熟悉 星级"};

class ReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionRecord::writeLogin(Value{{"username", "traveller"}, {"token", "tok-1"}, {"nonce", "nonce-1"}}, false);
    main = ViewController::create<SLMainViewController>();
    nav = ViewController::create<SLBaseNavController>(main);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
    open("");
  }
  void TearDown() override {
    while (app.fake().pendingCount() > 0) app.fake().fail("test over");
    app.runUntilIdle();
  }

  void open(const std::string& tel) {
    if (review) {
      nav->popToRootViewControllerAnimated(false);
      app.runUntilIdle();
    }
    review = ViewController::create<SLPingjiaVC>();
    review->strOrderId = "42";
    review->strType = "包车畅游";
    review->strTitle = "京都一日包车";
    review->strTel = tel;
    nav->pushViewController(review, false);
    app.runUntilIdle();
  }
  void touchStars(int row, double x) { ASSERT_TRUE(inspector.touch(kRows[row], {x, 15})); }
  void writeText(const std::string& text) {
    ASSERT_TRUE(inspector.type("评价内容", text));
    ASSERT_TRUE(inspector.tap("整体服务评价"));  // a tap elsewhere ends editing
  }
  // Everything a review needs: 好评, the text, and 2, 4 and 5 stars.
  void fillIn() {
    ASSERT_TRUE(inspector.tap("好评"));
    writeText("司机很准时");
    touchStars(0, 60);
    touchStars(1, 160);
    touchStars(2, 249);
  }
  std::vector<size_t> reviewRequests() {
    std::vector<size_t> out;
    auto all = app.fake().requests();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].url.find("/order/review") != std::string::npos) out.push_back(i);
    return out;
  }
  std::map<std::string, std::string> formOf(size_t index) {
    std::map<std::string, std::string> out;
    for (auto& [name, value] : formDecode(app.fake().request(index).body)) out[name] = value;
    return out;
  }
  void reply(size_t index, const Value& envelope) {
    app.fake().respond(index, HttpResponse{200, "application/json", envelope.dump(), ""});
    app.runUntilIdle();
  }
  std::vector<std::string> starImages(int row) {
    std::vector<std::string> names;
    for (const auto& child : review->starRow(row)->subviews())
      if (auto image = std::dynamic_pointer_cast<ImageView>(child)) names.push_back(image->imageName());
    return names;
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLMainViewController> main;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLPingjiaVC> review;
};

TEST(StarsForTouch, TheTouchedCellGivesTheStars) {
  struct Case {
    double x, width;
    int stars;
  };
  const Case cases[] = {
      {0, 250, 1},
      {10, 250, 1},
      {50, 250, 1},
      {50.5, 250, 1},
      {51, 250, 2},
      {100.9, 250, 2},
      {101, 250, 3},
      {249, 250, 5},
      {250, 250, 5},
      {-3, 250, 1},
      {120, 100, 5},
      // Rows too narrow for whole-point cells never divide by zero and still count cells.
      {0, 4, 1},
      {3.9, 4, 5},
      {1.7, 4, 3},
      {2, 0, 1},
      {0, -5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " of " + std::to_string(c.width));
    EXPECT_EQ(starsForTouch(c.x, c.width), c.stars);
  }
}

TEST_F(ReviewTest, ShowsTheOrderAndStartsWithNothingChosen) {
  EXPECT_TRUE(inspector.hasText("包车畅游"));
  EXPECT_TRUE(inspector.hasText("京都一日包车"));
  EXPECT_TRUE(inspector.hasText("联系客服"));
  EXPECT_EQ(review->viewText->text(), SLPingjiaVC::kPlaceholder);
  EXPECT_EQ(review->viewText->textColor(), "#999999");
  const double headerBottom = review->topView()->frame().y + review->topView()->frame().height;
  EXPECT_EQ(review->viewText->superview()->frame().y, headerBottom + 15);
  EXPECT_EQ(review->widthForStar, 50);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(starImages(row), std::vector<std::string>(5, "star3"));
  EXPECT_EQ(review->numPingjia + review->starNum1 + review->starNum2 + review->starNum3, 0);
}

TEST_F(ReviewTest, ATouchRedrawsItsRowOnly) {
  touchStars(1, 120);
  EXPECT_EQ(review->starNum2, 3);
  EXPECT_EQ(review->starNum1, 0);
  EXPECT_EQ(review->starNum3, 0);
  EXPECT_EQ(starImages(1), (std::vector<std::string>{"star1", "star1", "star1", "star3", "star3"}));
  EXPECT_EQ(starImages(0), std::vector<std::string>(5, "star3"));
  // The row reads as its rating, not again as its five pictures.
  EXPECT_THAT(inspector.render(), ::testing::ContainsRegex("\\(stars 导游服务态度 星级\\) 3/5\n *行程是否熟悉\n"))
      << inspector.render();
  EXPECT_THAT(inspector.render(), ::testing::Not(::testing::HasSubstr("<star")));
  // Each star centred in its cell; fewer stars on a second touch.
  const auto& stars = review->starRow(1)->subviews();
  ASSERT_EQ(stars.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(stars[static_cast<size_t>(k)]->frame(), (Rect{k * 50.0 + 10, 0, 30, 30}));
  touchStars(1, 30);
  EXPECT_EQ(review->starNum2, 1);
  EXPECT_EQ(starImages(1), (std::vector<std::string>{"star1", "star3", "star3", "star3", "star3"}));
}

TEST_F(ReviewTest, TheLastLevelChosenIsTheOneMarked) {
  ASSERT_TRUE(inspector.tap("好评"));
  ASSERT_TRUE(inspector.tap("差评"));
  EXPECT_EQ(review->numPingjia, 3);
  auto word = [&](const std::string& text) { return std::dynamic_pointer_cast<Label>(inspector.find(text)); };
  EXPECT_EQ(word("差评")->textColor(), "#EC3B6E");
  EXPECT_EQ(word("好评")->textColor(), "#000000");
  EXPECT_EQ(word("中评")->textColor(), "#000000");
  int chosen = 0;
  for (const auto& level : {"好评", "中评", "差评"})
    for (const auto& child : word(level)->superview()->subviews())
      if (auto image = std::dynamic_pointer_cast<ImageView>(child)) chosen += image->currentImageName() == "ping1";
  EXPECT_EQ(chosen, 1);
  // A person reads the choice as the level's state, not as its picture.
  const std::string drawn = inspector.render();
  EXPECT_THAT(drawn, ::testing::ContainsRegex("#[0-9]+ 差评 \\(selected\\)\n"));
  EXPECT_THAT(drawn, ::testing::ContainsRegex("#[0-9]+ 好评\n"));
  EXPECT_THAT(drawn, ::testing::Not(::testing::HasSubstr("ping")));
}

TEST_F(ReviewTest, ThePlaceholderLeavesWhileEditingAndComesBackWhenEmpty) {
  ASSERT_TRUE(inspector.type("评价内容", "好"));
  EXPECT_EQ(review->viewText->text(), "好");
  EXPECT_EQ(review->viewText->textColor(), "#000000");
  ASSERT_TRUE(inspector.clear("评价内容"));
  ASSERT_TRUE(inspector.tap("整体服务评价"));
  EXPECT_EQ(review->viewText->text(), SLPingjiaVC::kPlaceholder);
  EXPECT_EQ(review->viewText->textColor(), "#999999");
}

TEST_F(ReviewTest, WhileTheTextEditsTheKeyboardCoversTheSubmitUntilATouchOnTheScreenEndsEditing) {
  ASSERT_TRUE(inspector.tap("好评"));
  touchStars(0, 60);
  touchStars(1, 160);
  ASSERT_TRUE(inspector.type("评价内容", "很好"));

  // The screen stays where it is: the keyboard lies over the button, which is neither drawn nor offered.
  const std::string drawn = inspector.render();
  EXPECT_EQ(drawn.find("提交评价"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("\n(keyboard)\n"), std::string::npos) << drawn;
  EXPECT_FALSE(inspector.tap("提交评价"));
  EXPECT_TRUE(reviewRequests().empty());

  // The last star row shows above the keyboard; the touch on it rates and ends the editing.
  touchStars(2, 249);
  EXPECT_EQ(review->starNum3, 5);
  EXPECT_FALSE(review->viewText->isFirstResponder());
  EXPECT_EQ(app.window()->keyboardView(), nullptr);
  ASSERT_TRUE(inspector.tap("提交评价"));
  auto sent = reviewRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(formOf(sent[0])["content"], "很好");
}

TEST_F(ReviewTest, ATapAnywhereOnTheScreenEndsEditing) {
  struct Case {
    const char* where;
    std::function<bool()> touch;
  };
  const Case kCases[] = {
      {"a star row",
       [&] {
         return inspector.touch(kRows[0], {10, 15});
       }},
      {"a caption", [&] { return inspector.tap("行程是否熟悉"); }},
      {"the order's title", [&] { return inspector.tap("京都一日包车"); }},
      {"the top bar's title",
       [&] {
         return inspector.touch("评价", {5, 5});
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(inspector.type("评价内容", "好"));
    ASSERT_TRUE(review->viewText->isFirstResponder());
    const std::string typed = review->viewText->text();
    EXPECT_TRUE(c.touch());
    EXPECT_FALSE(review->viewText->isFirstResponder());
    EXPECT_EQ(app.window()->keyboardView(), nullptr);
    EXPECT_EQ(review->viewText->text(), typed);
  }
}

TEST_F(ReviewTest, MissingEntriesStopTheSubmitSilentlyInTheirOrder) {
  // Each step gives one more entry; until the last, "提交评价" sends and says nothing.
  const std::function<void()> steps[] = {
      [&] { ASSERT_TRUE(inspector.tap("中评")); },
      [&] { writeText(SLPingjiaVC::kPlaceholder); },  // typed, still no text
      [&] {
        ASSERT_TRUE(inspector.clear("评价内容"));
        writeText("还行");
      },
      [&] { touchStars(0, 10); },
      [&] { touchStars(1, 10); },
  };
  int step = 0;
  for (const auto& give : steps) {
    SCOPED_TRACE(step++);
    ASSERT_TRUE(inspector.tap("提交评价"));
    app.runUntilIdle();
    EXPECT_TRUE(reviewRequests().empty());
    EXPECT_TRUE(app.huds().empty());
    EXPECT_TRUE(inspector.alerts().empty());
    give();
  }
  ASSERT_TRUE(inspector.tap("提交评价"));
  EXPECT_TRUE(reviewRequests().empty());  // the third row is still empty
  touchStars(2, 10);
  ASSERT_TRUE(inspector.tap("提交评价"));
  EXPECT_EQ(reviewRequests().size(), 1u);
}

TEST_F(ReviewTest, AnyOneEntryMissingStopsTheSubmitSilently) {
  struct Case {
    const char* name;
    bool level = true;
    const char* text = "司机很准时";  // nullptr: typed, then cleared (the placeholder comes back as editing ends)
    int emptyStarRow = -1;
    bool sends = false;
  };
  const Case kCases[] = {
      {.name = "no level", .level = false},
      {.name = "text emptied", .text = nullptr},
      {.name = "the placeholder typed as the text", .text = SLPingjiaVC::kPlaceholder},
      {.name = "first star row at 0", .emptyStarRow = 0},
      {.name = "second star row at 0", .emptyStarRow = 1},
      {.name = "third star row at 0", .emptyStarRow = 2},
      {.name = "everything given", .sends = true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    open("");
    const size_t before = reviewRequests().size();
    if (c.level) {
      ASSERT_TRUE(inspector.tap("好评"));
    }
    for (int row = 0; row < 3; ++row)
      if (row != c.emptyStarRow) touchStars(row, 120);
    if (c.text) {
      writeText(c.text);
    } else {
      ASSERT_TRUE(inspector.type("评价内容", "司机很准时"));
      ASSERT_TRUE(inspector.clear("评价内容"));
      ASSERT_EQ(review->viewText->text(), "");
      ASSERT_TRUE(inspector.tap("整体服务评价"));
    }
    ASSERT_TRUE(inspector.tap("提交评价"));
    app.runUntilIdle();
    EXPECT_EQ(reviewRequests().size() - before, c.sends ? 1u : 0u);
    if (!c.sends) {
      EXPECT_TRUE(app.huds().empty());
      EXPECT_TRUE(inspector.alerts().empty());
    }
    // A review that went out fails, and its message goes, before the next case.
    while (app.fake().pendingCount() > 0) app.fake().fail("next case");
    app.advance(5);
  }
}

TEST_F(ReviewTest, SendsTheReviewOnceThenThanksRefreshesAndLeaves) {
  fillIn();
  ASSERT_TRUE(inspector.tap("差评"));
  ASSERT_TRUE(inspector.tap("提交评价"));
  ASSERT_TRUE(inspector.tap("提交评价"));  // while the first is on its way
  auto sent = reviewRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(
      formOf(sent[0]),
      (std::map<std::string, std::string>{
          {"username", "traveller"},
          {"token", "tok-1"},
          {"id", "42"},
          {"level", "3"},
          {"star", "2"},
          {"star2", "4"},
          {"star3", "5"},
          {"content", "司机很准时"},
          {"signature", signatureOf({"traveller", "tok-1", "nonce-1", "42", "3", "2", "4", "5", "司机很准时"})}}));
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:评价中..."});

  reply(sent[0], Value{{"err_code", "0"}, {"err_msg", ""}, {"data", Value::object()}});
  EXPECT_EQ(app.huds(), std::vector<std::string>{"toast:评价成功！"});
  EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
  // Taken by the server: taps in the moments before the screen closes send nothing more.
  ASSERT_TRUE(inspector.tap("提交评价"));
  app.advance(1.9);
  EXPECT_EQ(nav->topViewController(), review);
  ASSERT_TRUE(inspector.tap("提交评价"));
  app.runUntilIdle();
  EXPECT_EQ(reviewRequests().size(), 1u);
  app.advance(0.1);
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), main);
}

TEST_F(ReviewTest, AFailedReviewKeepsItsEntriesAndMaySendAgain) {
  fillIn();
  ASSERT_TRUE(inspector.tap("提交评价"));
  ASSERT_EQ(reviewRequests().size(), 1u);
  app.fake().fail(reviewRequests().back(), "connection refused");
  app.runUntilIdle();
  EXPECT_EQ(app.huds(), std::vector<std::string>{std::string("toast:") + SLbaseService::kNetworkMessage});
  EXPECT_FALSE(review->sending());

  ASSERT_TRUE(inspector.tap("提交评价"));
  ASSERT_EQ(reviewRequests().size(), 2u);
  reply(reviewRequests().back(), Value{{"err_code", "1"}, {"err_msg", "订单状态不可评价"}});
  EXPECT_TRUE(inspector.hasText("订单状态不可评价"));
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isRefresh);
  EXPECT_EQ(review->viewText->text(), "司机很准时");
  EXPECT_EQ(review->starNum3, 5);

  ASSERT_TRUE(inspector.tap("提交评价"));
  ASSERT_EQ(reviewRequests().size(), 3u);
  EXPECT_EQ(formOf(reviewRequests().back())["content"], "司机很准时");
}

TEST_F(ReviewTest, AReplyAfterLeavingIsDropped) {
  fillIn();
  ASSERT_TRUE(inspector.tap("提交评价"));
  ASSERT_TRUE(inspector.tap("返回"));
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), main);
  ASSERT_EQ(reviewRequests().size(), 1u);
  reply(reviewRequests().back(), Value{{"err_code", "0"}, {"err_msg", ""}, {"data", Value::object()}});
  EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isRefresh);
  EXPECT_FALSE(inspector.hasText("评价成功！"));
}

TEST_F(ReviewTest, CustomerServiceDialsTheNationalNumberEitherWay) {
  open("+86 138 0000 0000");
  ASSERT_TRUE(inspector.tap("联系客服"));
  auto sheets = inspector.actionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->title(), "");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "境内拨打 13800000000");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "境外拨打 +86 13800000000");
  ASSERT_TRUE(sheets[0]->pressButton(1));
  app.runUntilIdle();
  EXPECT_EQ(UrlOpener::shared().lastOpened(), "tel:+8613800000000");
  ASSERT_TRUE(inspector.tap("联系客服"));
  ASSERT_FALSE(inspector.actionSheets().empty());
  ASSERT_TRUE(inspector.actionSheets().back()->pressButton(0));
  app.runUntilIdle();
  EXPECT_EQ(UrlOpener::shared().lastOpened(), "tel:13800000000");
  ASSERT_TRUE(inspector.tap("联系客服"));
  ASSERT_FALSE(inspector.actionSheets().empty());
  ASSERT_TRUE(inspector.actionSheets().back()->pressButtonWithTitle("取消"));
  app.runUntilIdle();
  EXPECT_EQ(UrlOpener::shared().openedUrls().size(), 2u);

  // No number, or one without digits: nothing is offered.
  for (const char* tel : {"", "请咨询前台"}) {
    SCOPED_TRACE(tel);
    open(tel);
    inspector.tap("联系客服");
    EXPECT_TRUE(inspector.actionSheets().empty());
  }
}

}  // namespace
}  // namespace selvaro
