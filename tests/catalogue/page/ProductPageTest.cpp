// The product page: its address, which product it shows as the page navigates, the top bar's "返回" and "关闭",
// the booking bar, and the booking tap that asks for the product's type and opens the form of that type.

#include <gmock/gmock.h>

#include "PageFixture.h"
#include "app/api/Signature.h"
#include "booking/SLReserveBlockViewController.h"
#include "booking/SLReserveCateAndTicketViewController.h"
#include "booking/SLReserveSpliceViewController.h"
#include "booking/SLReserveWifiViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LoadingIndicator.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// An address of exactly `length` characters ending in "id/<id>.html".
std::string addressOfLength(size_t length, const std::string& id) {
  std::string head = "http://m.example.test/";
  std::string tail = "/id/" + id + ".html";
  return head + std::string(length - head.size() - tail.size(), 'p') + tail;
}

TEST(ProductIdFromAddress, TakesTheTextBetweenTheFirstIdAndTheNextHtml) {
  struct Case {
    std::string name;
    std::string address;
    std::string expected;
  };
  const Case kCases[] = {
      {"99 characters still count", addressOfLength(99, "123"), "123"},
      {"100 characters do not", addressOfLength(100, "123"), "old"},
      {"no id/ (the mobile home page)", "http://m.example.test/service/index.html", "old"},
      {".html only before id/", "http://m.example.test/a.html?from=id/77", "old"},
      {"id/ without any .html", "http://m.example.test/service/id/77", "old"},
      {".html before and after id/", "http://m.example.test/a.html/id/77.html", "77"},
      {"several id/: the first one", "http://m.example.test/id/5/id/6.html", "5/id/6"},
      {"several .html: the first after id/", "http://m.example.test/id/8.html#x.html", "8"},
      {"percent-encoded id", "http://m.example.test/id/a%20b%2F1.html", "a b/1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SLWebViewController::idFromAddress(c.address, "old"), c.expected);
  }
}

TEST_F(ProductPageTest, LoadsThePageOfTheProductWithTheIdPercentEncoded) {
  open("12 3/?&x");
  ASSERT_EQ(pages->loads.size(), 1u);
  EXPECT_EQ(pages->loads[0].url, ProductPage::base() + "/service/jdetail/hide/1/id/12%203%2F%3F%26x.html");
  // Reading its own address back keeps the id as the opener gave it.
  EXPECT_EQ(page->id(), "12 3/?&x");
  EXPECT_TRUE(onScreen("行程详情"));
  EXPECT_TRUE(onScreen("正在加载.."));
}

TEST_F(ProductPageTest, TheBookingBarComesWithTheFirstFinishedLoadAndStaysOne) {
  open("100");
  EXPECT_FALSE(onScreen("立即预定"));

  failLoad();
  EXPECT_FALSE(onScreen("正在加载.."));
  EXPECT_FALSE(onScreen("立即预定")) << "no booking from a page that never arrived";
  EXPECT_TRUE(onScreen("返回"));

  web->reload();
  finishLoad({ProductPage::productUrl("101")});
  EXPECT_TRUE(onScreen("立即预定"));
  follow(0);
  auto rendering = inspector.render();
  size_t first = rendering.find("立即预定");
  EXPECT_EQ(rendering.find("立即预定", first + 1), std::string::npos) << rendering;
  EXPECT_TRUE(LoadingIndicator::indicatorsIn(*page->view()).empty());
}

TEST_F(ProductPageTest, FollowingALinkToAnotherProductBooksThatProduct) {
  UserDefaults::standard().setString("username", "lin");
  UserDefaults::standard().setString("token", "tk");
  UserDefaults::standard().setString("nonce", "nc");
  open("100");
  finishLoad({ProductPage::productUrl("200"), ProductPage::homeUrl()});
  follow(0, {ProductPage::homeUrl()});
  EXPECT_EQ(page->id(), "200");
  follow(0);
  EXPECT_EQ(page->id(), "200") << "the home page names no product";

  ASSERT_TRUE(inspector.tap("立即预定"));
  EXPECT_THAT(app.huds(), ElementsAre("spinner:确认预定信息.."));
  auto request = app.fake().lastRequest();
  EXPECT_EQ(request.url, Settings::shared().get("user_api_base") + "/service/order");
  EXPECT_THAT(app.fake().lastForm(),
              UnorderedElementsAre(Pair("username", "lin"), Pair("token", "tk"), Pair("id", "200"),
                                   Pair("signature", signatureOf({"200", "lin", "tk", "nc"}))));
  app.fake().respondJson(R"({"err_code":"0","data":{"type":"car"}})");
  app.runUntilIdle();
  auto form = std::dynamic_pointer_cast<SLReserveBlockViewController>(top());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->id(), "200");
}

TEST(ProductPageBooking, TheReplyTypeChoosesTheBookingForm) {
  enum Form { Transfer, Car, Ticket, Service };
  struct Case {
    std::string data;  // the reply's data
    Form form;
    std::string label;  // of the "下单" event; empty: no event
  };
  const Case kCases[] = {
      {R"({"type":"traffic"})", Transfer, ""},
      {R"({"type":"接送机"})", Transfer, ""},
      {R"({"type":"car"})", Car, "car"},
      {R"({"type":"hotel"})", Car, "hotel"},
      {R"({"type":"结伴拼车"})", Car, "结伴拼车"},
      {R"({"type":"mp"})", Ticket, "mp"},
      {R"({"type":"门票"})", Ticket, "门票"},
      {R"({"type":"WIFI"})", Service, "WIFI"},
      {R"({"type":"match"})", Service, "match"},
      {R"({"type":" car"})", Service, " car"},
      {R"({"type":null})", Service, "其他类型"},
      {R"({"type":""})", Service, "其他类型"},
      {R"({})", Service, "其他类型"},
      {R"("not an object")", Service, "其他类型"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.data);
    ProductPage p;
    p.open("300", "locals");
    p.finishLoad();
    ASSERT_TRUE(p.inspector.tap("立即预定"));
    p.app.fake().respondJson(R"({"err_code":"0","data":)" + c.data + "}");
    p.app.runUntilIdle();

    // The page's prompt is gone; the form shows its own while it loads the booking information.
    EXPECT_EQ(p.app.huds(), std::vector<std::string>{"spinner:加载预定信息"});
    auto top = p.top();
    std::string id;
    switch (c.form) {
      case Transfer:
        if (auto f = std::dynamic_pointer_cast<SLReserveSpliceViewController>(top)) id = f->id();
        break;
      case Car:
        if (auto f = std::dynamic_pointer_cast<SLReserveBlockViewController>(top)) id = f->id();
        break;
      case Ticket:
        if (auto f = std::dynamic_pointer_cast<SLReserveCateAndTicketViewController>(top)) id = f->id();
        break;
      case Service:
        if (auto f = std::dynamic_pointer_cast<SLReserveWifiViewController>(top)) id = f->id();
        break;
    }
    EXPECT_EQ(id, "300") << "the form of the type, given the product id";
    auto events = p.events();
    if (c.label.empty()) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].args["eventId"], "下单");
      EXPECT_EQ(events[0].args["label"], c.label);
      EXPECT_EQ(p.page->theme(), c.label);
    }
  }
}

TEST_F(ProductPageTest, AFailedTypeRequestOpensNoFormAndTheTapCanBeRepeated) {
  open("400");
  finishLoad();
  ASSERT_TRUE(inspector.tap("立即预定"));
  app.fake().fail("connection refused");
  app.runUntilIdle();
  EXPECT_EQ(top(), page);
  EXPECT_THAT(app.huds(), ElementsAre("toast:请求错误,请检查您的网络!"));
  EXPECT_TRUE(events().empty());

  app.advance(2);
  ASSERT_TRUE(inspector.tap("立即预定"));
  app.fake().respondJson(R"({"err_code":"0","data":{"type":"ticket"}})");
  app.runUntilIdle();
  EXPECT_NE(std::dynamic_pointer_cast<SLReserveCateAndTicketViewController>(top()), nullptr);
  // Two type requests, then the form's own request for the booking information.
  EXPECT_EQ(app.fake().requestCount(), 3u);
  EXPECT_NE(app.fake().request(1).url.find("/service/order"), std::string::npos);
}

TEST(ProductPageBack, StepsThroughTheHistoryExceptOnTheMobileHomePage) {
  struct Case {
    std::string name;
    int links;  // followed from the first page before "返回"
    bool toHome;
    bool popped;
  };
  const Case kCases[] = {
      {"no history", 0, false, true},
      {"history", 1, false, false},
      {"on the mobile home page with history", 1, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ProductPage p;
    p.open("500");
    p.finishLoad({c.toHome ? ProductPage::homeUrl() : ProductPage::productUrl("501")});
    for (int i = 0; i < c.links; ++i) p.follow(0);
    ASSERT_TRUE(p.inspector.tap("返回"));
    p.app.runUntilIdle();
    if (c.popped) {
      EXPECT_NE(p.top(), p.page);
    } else {
      EXPECT_EQ(p.top(), p.page);
      p.finishLoad();
      EXPECT_EQ(p.web->currentUrl(), ProductPage::productUrl("500"));
      EXPECT_EQ(p.page->id(), "500") << "going back re-reads the id too";
    }
  }
}

TEST_F(ProductPageTest, CloseShowsOnceThereIsHistoryAndAlwaysPops) {
  open("600");
  finishLoad({ProductPage::productUrl("601")});
  EXPECT_FALSE(onScreen("关闭"));
  follow(0, {ProductPage::productUrl("602")});
  EXPECT_FALSE(onScreen("关闭")) << "asked as the second page starts, when there is no history yet";
  follow(0);
  EXPECT_TRUE(onScreen("关闭"));
  ASSERT_TRUE(inspector.tap("关闭"));
  app.runUntilIdle();
  EXPECT_NE(top(), page);
}

TEST_F(ProductPageTest, AfterReturningFromAFormThePageNoLongerStepsBackNorOpensTheLogin) {
  open("700");
  finishLoad({ProductPage::productUrl("701")});
  follow(0, {ProductPage::productUrl("702")});

  // While shown, an expired session brings the login flow from this screen.
  NotificationCenter::defaultCenter().post("login_view_occur");
  app.runUntilIdle();
  ASSERT_EQ(app.window()->presentedViewControllers().size(), 1u);
  app.window()->presentedViewControllers().back()->dismissViewControllerAnimated(false);
  app.runUntilIdle();

  ASSERT_TRUE(inspector.tap("立即预定"));
  app.fake().respondJson(R"({"err_code":"0","data":{"type":"car"}})");
  app.runUntilIdle();
  ASSERT_NE(top(), page);
  nav->popViewControllerAnimated(true);
  app.runUntilIdle();
  ASSERT_EQ(top(), page);
  EXPECT_EQ(page->webView(), nullptr);

  NotificationCenter::defaultCenter().post("login_view_occur");
  app.runUntilIdle();
  EXPECT_TRUE(app.window()->presentedViewControllers().empty());

  // The page still reports its navigations: the id follows, "关闭" stays hidden.
  follow(0);
  EXPECT_EQ(page->id(), "702");
  EXPECT_FALSE(onScreen("关闭"));
  EXPECT_TRUE(web->canGoBack());
  ASSERT_TRUE(inspector.tap("返回"));
  app.runUntilIdle();
  EXPECT_NE(top(), page) << "popped at once, history or not";
}

}  // namespace
}  // namespace selvaro
