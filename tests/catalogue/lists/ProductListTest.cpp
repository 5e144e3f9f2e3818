// The product list: the request of each kind on every page, the load-more footer against the reply's count,
// a failed page, the title, a city without ids, and a tapped row.

#include "ListsFixture.h"
#include "app/api/SLbaseService.h"
#include "app/api/Signature.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLProListItemModel.h"
#include "catalogue/SLProductListViewController.h"
#include "catalogue/SLWebViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace selvaro {
namespace {

constexpr const char* kPath = "/service/plist";

std::shared_ptr<SLCountryInfoModel> city(const Value& fields) {
  auto model = std::make_shared<SLCountryInfoModel>();
  model->setAttributes(fields);
  return model;
}

// n products numbered from first.
Value products(int first, int n, const std::string& theme = "locals") {
  Value list = Value::array();
  for (int i = first; i < first + n; ++i)
    list.push_back({{"id", "p" + std::to_string(i)},
                    {"title", "产品" + std::to_string(i)},
                    {"pic", ""},
                    {"price", "100"},
                    {"price_unit", "人"},
                    {"sellnum", "7"},
                    {"star", "4"},
                    {"theme", theme}});
  return list;
}

Value page(long long count, Value list) { return Value{{"count", count}, {"list", std::move(list)}}; }

class ProductListTest : public ListsFixture {
 protected:
  std::shared_ptr<SLProductListViewController> open(const std::string& theme, bool hot = false,
                                                    const char* tags = nullptr,
                                                    Value cityFields = {{"country_id", "3"}, {"city_id", "41"}}) {
    auto list = ViewController::create<SLProductListViewController>();
    list->setCountry_info(cityFields.is_null() ? nullptr : city(cityFields));
    list->setTheme(theme);
    list->setHotComeIn(hot);
    if (tags) list->setTags_id(tags);
    push(list);
    return list;
  }
  // A person pulling the table past its last row.
  void pull(const std::shared_ptr<SLProductListViewController>& list) {
    auto table = list->proListTable();
    table->drag(100000);
    app.runUntilIdle();
  }
  bool footerAttached(const std::shared_ptr<SLProductListViewController>& list) {
    return list->footerView() && list->proListTable()->loadMoreFooter() == list->footerView();
  }
  size_t rows(const std::shared_ptr<SLProductListViewController>& list) {
    return static_cast<size_t>(list->proListTable()->numberOfRowsInSection(0));
  }
  std::vector<std::string> spinners() {
    std::vector<std::string> out;
    for (auto& h : app.huds())
      if (h.rfind("spinner:", 0) == 0) out.push_back(h);
    return out;
  }
};

TEST_F(ProductListTest, EveryPageSendsTheFieldsAndSignatureOfItsKind) {
  struct Case {
    const char* name;
    bool hot;
    const char* tags;  // null: never set
    const char* sentTags;
  };
  const Case kCases[] = {{"plain", false, nullptr, nullptr},
                         {"group", true, "kyoto-classic", "kyoto-classic"},
                         {"group without tag", true, nullptr, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto list = open(c.hot ? "locals" : "car", c.hot, c.tags);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
      SCOPED_TRACE(pageNo);
      auto sent = requestsTo(kPath);
      ASSERT_FALSE(sent.empty());
      auto req = app.fake().request(sent.back());
      EXPECT_EQ(req.method, "POST");
      EXPECT_EQ(req.url, Settings::shared().userApiBase() + kPath);
      auto form = formOf(sent.back());
      std::string theme = c.hot ? "locals" : "car";
      std::string pageText = std::to_string(pageNo);
      std::map<std::string, std::string> expected{
          {"country_id", "3"}, {"city_id", "41"}, {"theme", theme}, {"pageNo", pageText}, {"pageSize", "5"}};
      std::vector<std::string> array{theme, "3", "41", pageText, "5", salt()};
      if (c.sentTags) {
        expected["tags_id"] = c.sentTags;
        array.insert(array.begin() + 3, c.sentTags);
      }
      expected["signature"] = signatureOf(array);
      EXPECT_EQ(form, expected);
      answer(kPath, page(12, products(pageNo == 1 ? 1 : 6, 5)));
      if (pageNo == 1) pull(list);
    }
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(ProductListTest, FooterFollowsTheCountAgainstWhatIsHeld) {
  struct Step {
    int products;
    bool footerAfter;
  };
  struct Case {
    long long count;
    std::vector<Step> steps;  // one reply each; a pull between them
  };
  const Case kCases[] = {
      {3, {{3, false}}},
      {4, {{4, false}}},
      {5, {{5, true}, {0, false}}},
      // The page that completes the list keeps the footer; the empty page after it takes it away.
      {12, {{5, true}, {5, true}, {2, true}, {0, false}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    auto list = open("car");
    size_t first = requestsTo(kPath).size();
    int held = 0;
    for (size_t s = 0; s < c.steps.size(); ++s) {
      SCOPED_TRACE("reply " + std::to_string(s + 1));
      if (s > 0) {
        pull(list);
        ASSERT_EQ(requestsTo(kPath).size(), first + s) << "one pull, one request";
        EXPECT_EQ(formOf(requestsTo(kPath).back())["pageNo"], std::to_string(s + 1));
        EXPECT_TRUE(spinners().empty()) << "only the first page shows the spinner";
      }
      answer(kPath, page(c.count, products(held + 1, c.steps[s].products)));
      held += c.steps[s].products;
      EXPECT_EQ(footerAttached(list), c.steps[s].footerAfter);
      if (list->footerView()) {
        EXPECT_FALSE(list->footerView()->isRefreshing());
      }
      EXPECT_EQ(rows(list), static_cast<size_t>(held));
    }
    // Once gone, pulling asks for nothing more.
    size_t sent = requestsTo(kPath).size();
    pull(list);
    EXPECT_EQ(requestsTo(kPath).size(), sent);
    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(ProductListTest, FirstPageShowsTheSpinnerUntilItsReply) {
  auto list = open("mp");
  EXPECT_EQ(spinners(), std::vector<std::string>{"spinner:请求产品数据.."});
  answer(kPath, page(2, products(1, 2, "mp")));
  EXPECT_TRUE(spinners().empty());
  EXPECT_EQ(list->proListArray()[1]->title(), "产品2");
  EXPECT_TRUE(inspector.hasText("产品1"));
}

TEST_F(ProductListTest, FailedPageKeepsWhatIsShownAndIsAskedForAgain) {
  auto list = open("car");
  answer(kPath, page(12, products(1, 5)));
  pull(list);
  ASSERT_EQ(requestsTo(kPath).size(), 2u);
  failLatest(kPath);
  EXPECT_EQ(app.huds(), std::vector<std::string>{std::string("toast:") + SLbaseService::kNetworkMessage});
  EXPECT_EQ(rows(list), 5u);
  EXPECT_TRUE(footerAttached(list));
  EXPECT_EQ(list->footerView()->state(), LoadMoreFooter::State::Idle);
  EXPECT_EQ(list->pageNo(), 1);

  pull(list);
  ASSERT_EQ(requestsTo(kPath).size(), 3u);
  EXPECT_EQ(formOf(requestsTo(kPath).back())["pageNo"], "2");
  answer(kPath, page(12, products(6, 5)));
  EXPECT_EQ(rows(list), 10u);
  EXPECT_EQ(list->proListArray()[5]->id(), "p6");
}

TEST_F(ProductListTest, EmptyOrMalformedRepliesNeverBreakTheList) {
  struct Case {
    const char* name;
    Value data;
    size_t rows;
    bool emptyToast;
  };
  const Case kCases[] = {
      {"count 0", page(0, Value::array()), 0, true},
      {"count as text", Value{{"count", "2"}, {"list", products(1, 2)}}, 2, false},
      {"data not an object", "oops", 0, true},
      {"list missing", Value{{"count", 3}}, 0, false},
      {"entries that are no dictionaries", Value{{"count", 3}, {"list", {1, "x", {{"id", "p9"}}}}}, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto list = open("ticket");
    answer(kPath, c.data);
    EXPECT_EQ(rows(list), c.rows);
    EXPECT_FALSE(footerAttached(list));
    bool toast = false;
    for (auto& h : app.huds()) toast |= h == "toast:无该城市商品信息";
    EXPECT_EQ(toast, c.emptyToast);
    nav->popToRootViewControllerAnimated(false);
    app.advance(2);
  }
}

TEST_F(ProductListTest, TitleNamesTheServiceType) {
  struct Case {
    const char* theme;
    const char* title;
  };
  const Case kCases[] = {{"locals", "车游路线"}, {"car", "包车畅游"},      {"traffic", "接送机"},
                         {"hotel", "结伴拼车"},  {"ticket", "美食娱乐"},   {"mp", "门票"},
                         {"match", "配套服务"},  {"business", "business"}, {"", "其他服务"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.theme);
    EXPECT_EQ(SLProductListViewController::titleForTheme(c.theme), c.title);
  }
  auto list = open("");
  EXPECT_EQ(list->titleLabel()->text(), "其他服务");
  EXPECT_EQ(formOf(requestsTo(kPath).back())["theme"], "");
}

TEST_F(ProductListTest, CityWithoutIdsShowsTheTipAndAsksNothing) {
  struct Case {
    const char* name;
    Value city;
  };
  const Case kCases[] = {{"no city_id", {{"country_id", "3"}}},
                         {"null city_id", {{"country_id", "3"}, {"city_id", nullptr}}},
                         {"no country_id", {{"city_id", "41"}}},
                         {"no city at all", nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto list = open("car", false, nullptr, c.city);
    EXPECT_TRUE(requestsTo(kPath).empty());
    EXPECT_TRUE(spinners().empty());
    EXPECT_TRUE(inspector.hasText("该城市无该类型数据"));
    EXPECT_EQ(rows(list), 0u);
    EXPECT_FALSE(list->footerView());
    nav->popToRootViewControllerAnimated(false);
    app.advance(5);  // the tip fades away
  }
}

TEST_F(ProductListTest, EmptyIdsAreStillSent) {
  open("car", false, nullptr, {{"country_id", ""}, {"city_id", ""}});
  ASSERT_EQ(requestsTo(kPath).size(), 1u);
  auto form = formOf(requestsTo(kPath).back());
  EXPECT_EQ(form["country_id"], "");
  EXPECT_EQ(form["city_id"], "");
}

TEST_F(ProductListTest, TappedRowOpensItsProductPage) {
  auto list = open("");
  Value items = products(1, 3, "car");
  items[1]["theme"] = "hotel";
  answer(kPath, page(3, items));
  ASSERT_TRUE(list->proListTable()->selectRow({0, 1}));
  app.runUntilIdle();
  auto pageScreen = std::dynamic_pointer_cast<SLWebViewController>(nav->topViewController());
  ASSERT_TRUE(pageScreen);
  EXPECT_EQ(pageScreen->id(), "p2");
  EXPECT_EQ(pageScreen->theme(), "hotel");
}

TEST_F(ProductListTest, ReplyAfterLeavingIsDropped) {
  auto list = open("car");
  nav->popViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_TRUE(spinners().empty()) << "prompts hidden when leaving";
  answer(kPath, page(12, products(1, 5)));
  EXPECT_TRUE(list->proListArray().empty());
  EXPECT_FALSE(list->footerView());
}

}  // namespace
}  // namespace selvaro
