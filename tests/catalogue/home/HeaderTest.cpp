// The header: the service buttons for the city's codes, four to a page, replaced on every call; the title with
// its triangle; the segmented control's reports.

#include <gtest/gtest.h>

#include "app/models/SLCountryInfoModel.h"
#include "catalogue/home/SLHomeHeaderView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

struct Recorder : SLHomeHeaderViewDelegate {
  void homeHeaderViewSegmentValueDidChanged(SLHomeHeaderView&, long from, long to) override {
    segments.push_back({from, to});
  }
  void homeHeaderViewArrayButtonsActionToTurn(SLHomeHeaderView&, Button&, unsigned long type) override {
    types.push_back(type);
  }
  void homeHeaderViewDressTitleActionBackFromCountry(SLHomeHeaderView&, const std::string& name) override {
    titles.push_back(name);
  }
  std::vector<std::pair<long, long>> segments;
  std::vector<unsigned long> types;
  std::vector<std::string> titles;
};

TEST(HomeHeader, ServiceButtonsInTableOrderFourToAPage) {
  const double width = Window::screenBounds().width;
  const double gap = (width - 180) / 5;
  struct Case {
    const char* name;
    std::vector<std::string> codes;
    std::vector<int> tags;
    bool paging;
  };
  const Case kCases[] = {
      {"all seven",
       {"match", "mp", "ticket", "hotel", "traffic", "car", "locals"},
       {100, 101, 102, 103, 104, 105, 106},
       true},
      {"four in any order", {"ticket", "locals", "hotel", "car"}, {100, 101, 103, 104}, false},
      {"match and locals", {"match", "locals"}, {100, 106}, false},
      {"unknown codes ignored", {"business", "LOCALS", "visa", "car"}, {101}, false},
      {"none", {}, {}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SLHomeHeaderView header;
    header.setButtonItemsWithArray(c.codes);
    auto buttons = header.serviceButtons();
    ASSERT_EQ(buttons.size(), c.tags.size());
    for (size_t p = 0; p < buttons.size(); ++p) {
      EXPECT_EQ(buttons[p]->tag(), c.tags[p]);
      auto type = SLHomeHeaderView::serviceTypeForTag(c.tags[p]);
      ASSERT_TRUE(type);
      EXPECT_EQ(buttons[p]->backgroundImageName(), type->picture);
      double x = p < 4 ? 45.0 * p + (p + 1) * gap : width + 45.0 * (p - 4) + (p - 3) * gap;
      EXPECT_NEAR(buttons[p]->frame().x, x, 1e-9);
      EXPECT_EQ(buttons[p]->frame().y, 0);
    }
    EXPECT_EQ(header.bgScrollView()->scrollEnabled(), c.paging);
  }
}

TEST(HomeHeader, EveryCallReplacesTheButtonsAndCaptions) {
  SLHomeHeaderView header;
  header.setButtonItemsWithArray({"locals", "car", "hotel", "mp", "match"});
  header.setButtonItemsWithArray({"locals", "car", "hotel", "mp", "match"});
  EXPECT_EQ(header.serviceButtons().size(), 5u);
  EXPECT_EQ(header.bgScrollView()->subviews().size(), 10u) << "a caption under each button, once";
  header.setButtonItemsWithArray({"car"});
  ASSERT_EQ(header.serviceButtons().size(), 1u);
  EXPECT_EQ(header.serviceButtons()[0]->tag(), 101);
  EXPECT_FALSE(header.bgScrollView()->scrollEnabled());
}

TEST(HomeHeader, ButtonsTitleAndSegmentsReportToTheDelegate) {
  auto recorder = std::make_shared<Recorder>();
  SLHomeHeaderView header;
  header.setDelegate(recorder);
  EXPECT_EQ(header.titleLabel()->text(), "正在定位.. ");

  auto city = std::make_shared<SLCountryInfoModel>();
  city->setName("北海道市");
  city->setName_en("Hokkaido");
  header.setCountry_info(city);
  EXPECT_EQ(header.titleLabel()->text(), "北海道市");
  EXPECT_EQ(header.subLabel()->text(), "Hokkaido");
  EXPECT_EQ(header.triangleImage()->frame().x, Window::screenBounds().width / 2 + 52);
  header.tapTitle();
  EXPECT_EQ(recorder->titles, std::vector<std::string>{"北海道市"});

  header.setButtonItemsWithArray({"mp", "traffic"});
  for (auto& b : header.serviceButtons()) b->tap();
  EXPECT_EQ(recorder->types, (std::vector<unsigned long>{102, 105}));

  ASSERT_EQ(header.segmentButtons().size(), 2u);
  header.segmentButtons()[1]->tap();
  header.segmentButtons()[1]->tap();  // already selected: no change
  header.segmentButtons()[0]->tap();
  EXPECT_EQ(recorder->segments, (std::vector<std::pair<long, long>>{{0, 1}, {1, 0}}));
  EXPECT_EQ(header.selectedSegmentIndex(), 0);
}

}  // namespace
}  // namespace selvaro
