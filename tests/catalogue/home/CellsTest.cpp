// The rows of the city home and the product cell: a hot car-tour group's pages and what a tap on each reports,
// the price tag's unit, the stars, the carpool row and its button.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/models/SLHomeHotCarModel.h"
#include "app/models/SLHomeSpliceModel.h"
#include "app/models/SLProListItemModel.h"
#include "catalogue/home/SLHomeCarTravelCell.h"
#include "catalogue/home/SLHomeCarTravelLastCellTableViewCell.h"
#include "catalogue/home/SLHomeSpliceListCell.h"
#include "catalogue/home/SLProductListCell.h"
#include "catalogue/home/SLStarStarView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/ReplyNumbers.h"

namespace selvaro {
namespace {

// Records both delegates' reports: the cell index of each "more" report, whether any of them
// carried a detail id, and the id of each tapped product page.
struct RowRecorder : SLHomeCarTravelDelegate, SLHomeHotCarSubDelegate {
  void homeCarTravelCellMoreProWithDetailID(SLHomeCarTravelCell&, const std::optional<std::string>& detailId,
                                            int cellIndex) override {
    more.push_back(cellIndex);
    // |= makes a single report with a detail id enough to set the flag.
    detailIdSeen |= detailId.has_value();
  }
  void homeHotCarSubCellSelectedSubItemWithId(SLHomeCarTravelCell&, const Value& id) override { ids.push_back(id); }
  std::vector<int> more;
  bool detailIdSeen = false;
  std::vector<Value> ids;
};

// A hot car-tour group with a fixed name, description, count and picture, and the given products
// array.
std::shared_ptr<SLHomeHotCarModel> group(const Value& products) {
  auto model = std::make_shared<SLHomeHotCarModel>();
  model->setAttributes(
      {{"name", "富士山"}, {"descx", "一日游"}, {"nums", 12}, {"pic", "http://img.test/f.jpg"}, {"product", products}});
  return model;
}

// The scroll strip holds a cover and one page per product, each one screen wide. Page taps report
// the product id, and the more and cover buttons report the cell index. A reused cell rebuilds its
// pages and returns to the cover.
TEST(HomeCarTravelCell, PagesFollowTheGroupAndReportTheirProduct) {
  const double width = Window::screenBounds().width;
  auto recorder = std::make_shared<RowRecorder>();
  SLHomeCarTravelCell cell;
  cell.setDelegate(recorder);
  cell.setDelegate_sub(recorder);
  cell.setCellIndex(4);

  // Three products: a string id, a numeric id and no id.
  cell.setHotCatModel(group({{{"id", "p1"}, {"title", "A"}}, {{"id", 77}, {"title", "B"}}, {{"title", "C"}}}));
  EXPECT_EQ(cell.titleLabel()->text(), "富士山");
  EXPECT_EQ(cell.detailLabel()->text(), "一日游");
  // The button title is built from nums (12).
  EXPECT_EQ(cell.moreProButton()->title(), "12个车游产品");
  EXPECT_EQ(cell.mainImageView()->imageURL(), "http://img.test/f.jpg");
  // One cover plus three product pages: 4 screen widths.
  EXPECT_EQ(cell.bgScrollView()->contentSize().width, 4 * width);
  auto pages = cell.productPages();
  ASSERT_EQ(pages.size(), 3u);
  // Product k sits at (k + 1) screen widths, so the third product starts at 3 × width.
  EXPECT_EQ(pages[2]->frame().x, 3 * width);
  auto page = std::dynamic_pointer_cast<SLProductListCell>(pages[1]);
  EXPECT_EQ(page->titleLabel()->text(), "B");
  EXPECT_TRUE(page->labelImageView()->hidden()) << "no price tag on a group's page";

  pages[1]->tap();  // the third page of the strip
  pages[2]->tap();  // a product without an id
  // The numeric id is reported as it was given (77), and a product without an id is reported as
  // null.
  EXPECT_EQ(recorder->ids, (std::vector<Value>{77, nullptr}));
  cell.moreProButton()->tap();
  cell.coverButton()->tap();
  // Both the more button and the cover report cellIndex 4, and neither passes a detail id.
  EXPECT_EQ(recorder->more, (std::vector<int>{4, 4}));
  EXPECT_FALSE(recorder->detailIdSeen);

  // Reused for a smaller group, and for one without products.
  cell.bgScrollView()->setContentOffset({2 * width, 0});
  // The offset was set to the second product's page; setting a smaller group must bring it back to
  // 0.
  cell.setHotCatModel(group({{{"id", "q"}}}));
  EXPECT_EQ(cell.productPages().size(), 1u);
  EXPECT_EQ(cell.bgScrollView()->contentOffset().x, 0) << "back on the cover";
  cell.setHotCatModel(group(Value::array()));
  EXPECT_TRUE(cell.productPages().empty());
  // With no products only the cover remains, so the content is one screen wide.
  EXPECT_EQ(cell.bgScrollView()->contentSize().width, width);
  // A swipe cannot leave the cover, because the content is no wider than the view.
  EXPECT_FALSE(cell.bgScrollView()->swipe({width, 0}) && cell.bgScrollView()->contentOffset().x > 0);
}

// The money label is "￥" plus the price. The unit label is "/" plus price_unit, or "/起" when the
// unit is null, empty or missing. The stars count each started point (4.5 gives 5, 0.2 gives 1),
// and a non-numeric star gives 0.
TEST(ProductListCell, PriceTagBuyersAndStars) {
  struct Case {
    const char* name;
    Value product;
    std::string money;
    const char* unit;
    int stars;
  };
  std::vector<Case> cases = {
      {"unit word", {{"price", "380"}, {"price_unit", "辆"}, {"star", "4.5"}}, "￥380", "/辆", 5},
      {"null unit", {{"price", 99}, {"price_unit", nullptr}, {"star", 3}}, "￥99", "/起", 3},
      {"empty unit", {{"price", "99"}, {"price_unit", ""}, {"star", "0.2"}}, "￥99", "/起", 1},
      {"missing unit", {{"price", "99"}, {"star", 0}}, "￥99", "/起", 0},
      {"star not a number", {{"price", "1"}, {"star", "很好"}}, "￥1", "/起", 0},
  };
  // A price as a reply writes it: only the digits the server sent.
  for (const auto& number : reply_numbers::all())
    cases.push_back(
        {number.json, *parseJson(std::string(R"({"price":)") + number.json + "}"), "￥" + number.text, "/起", 0});
  // One cell for every case, so each setProModel must overwrite everything the previous model set.
  auto cell = std::make_shared<SLProductListCell>();
  EXPECT_EQ(cell->reuseIdentifier(), "luxianCell");
  for (const auto& c : cases) {  // one cell reused, as a table does
    SCOPED_TRACE(c.name);
    auto model = std::make_shared<SLProListItemModel>();
    Value product = c.product;
    // The same sales count, title and picture are added to every case.
    product["sellnum"] = 8;
    product["title"] = "温泉";
    product["pic"] = "http://img.test/p.jpg";
    model->setAttributes(product);
    cell->setProModel(model);
    EXPECT_EQ(cell->moneyLabel()->text(), c.money);
    EXPECT_EQ(cell->unitLabel()->text(), c.unit);
    EXPECT_EQ(cell->statView()->starCount(), c.stars);
    // The buyer text is built from sellnum 8.
    EXPECT_EQ(cell->buyLabel()->text(), "8人已购买");
    EXPECT_EQ(cell->titleLabel()->text(), "温泉");
    EXPECT_EQ(cell->topImageView()->imageURL(), "http://img.test/p.jpg");
  }
  // The price tag shows after setProModel, and hidePersonNumInfo hides it.
  EXPECT_FALSE(cell->labelImageView()->hidden());
  cell->hidePersonNumInfo();
  EXPECT_TRUE(cell->labelImageView()->hidden());
}

// The star count is n rounded up and held between 0 and kMaxStars: 4.5 gives 5, 0.2 gives 1, and
// negatives and NaN give 0.
TEST(StarStarView, StarsPerStartedPoint) {
  struct Case {
    double n;
    int stars;
  };
  const Case kCases[] = {{5, 5},
                         {4, 4},
                         {4.5, 5},
                         {0.2, 1},
                         {0, 0},
                         {-2, 0},
                         {std::numeric_limits<double>::quiet_NaN(), 0},
                         {1e12, SLStarStarView::kMaxStars}};
  SLStarStarView view;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.n);
    view.setStarNum(c.n);
    ASSERT_EQ(view.starCount(), c.stars);
    // The first stars (up to three are checked) are laid out 20 points apart from x = 0.
    for (int k = 0; k < c.stars && k < 3; ++k) EXPECT_EQ(view.subviews()[k]->frame().x, 20.0 * k);
  }
}

TEST(HomeSpliceListCell, ShowsTheCarpoolAndItsButtonReportsTheRow) {
  auto model = std::make_shared<SLHomeSpliceModel>();
  model->setAttributes({{"id", "c9"},
                        {"title", "箱根一日"},
                        {"date", "05-01"},
                        {"end_time", "04-28 18:00"},
                        {"price", "120"},
                        {"nums", 3},
                        {"pic", "http://img.test/c.jpg"}});
  SLHomeSpliceListCell cell;
  cell.setModel(model);
  EXPECT_EQ(cell.topLabel()->text(), "箱根一日");
  EXPECT_EQ(cell.goTimeDetail()->text(), "05-01");
  EXPECT_EQ(cell.overTimes()->text(), "04-28 18:00");
  EXPECT_EQ(cell.moneyLabel()->text(), "￥120");
  // The text is built from nums 3.
  EXPECT_EQ(cell.lastPersonNum()->text(), "还差 3人");
  EXPECT_EQ(cell.foreImageView()->imageURL(), "http://img.test/c.jpg");
  EXPECT_EQ(cell.comeInBtn()->title(), "参与拼车");
  std::vector<std::string> icons;
  for (auto& icon : cell.personIcons()) icons.push_back(icon->imageName());
  EXPECT_EQ(icons, (std::vector<std::string>{"icon-person-1x", "icon-person-1x", "icon-person-grey-1x",
                                             "icon-person-grey-1x"}));

  // Reused for another row: only the latest target hears the tap.
  auto owner = std::make_shared<int>(0);
  std::vector<std::pair<int, int>> taps;
  // A second setTarget on the same cell replaces the first; the tag given with it (5) becomes the
  // button's tag.
  cell.setTarget(
      owner,
      [&](Button& b) {
        taps.push_back({1, b.tag()});
      },
      0);
  cell.setTarget(
      owner,
      [&](Button& b) {
        taps.push_back({2, b.tag()});
      },
      5);
  cell.comeInBtn()->tap();
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{2, 5}}));
  // Once the only owner pointer is released, a tap calls no handler, so the cell does not keep the
  // owner alive.
  owner.reset();
  cell.comeInBtn()->tap();
  EXPECT_EQ(taps.size(), 1u) << "a gone target is not called";
}

// The title is the first argument with a fixed suffix; the second argument does not appear in it.
// The second setMoreActionTarget replaces the first, so only the second handler runs.
TEST(HomeCarTravelLastCell, NamesTheCityAndLeadsToMore) {
  SLHomeCarTravelLastCellTableViewCell cell;
  cell.setCountry_name("大阪府", "日本");
  EXPECT_EQ(cell.titleLab()->text(), "大阪府其他服务");
  auto owner = std::make_shared<int>(0);
  int first = 0, second = 0;
  cell.setMoreActionTarget(owner, [&] { ++first; });
  cell.setMoreActionTarget(owner, [&] { ++second; });
  ASSERT_EQ(cell.moreBtn()->title(), "查看更多");
  cell.moreBtn()->tap();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace selvaro
