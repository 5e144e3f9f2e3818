#pragma once
// A product page pushed on the application's navigation stack over a plain list screen, with its web pages served
// by a fake page loader that answers when the test says and its user-API requests by the fake transport.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLWebViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"
#include "platform/ui_web/FakeLoaders.h"
#include "sdk/OutsideServices.h"
#include "sdk/analytics/SimulatedAnalyticsClient.h"
#include "support/AppHarness.h"

namespace selvaro {

class ProductPage {
 public:
  ProductPage() {
    PageLoader::setShared(pages);
    auto list = ViewController::create<ViewController>();
    list->setTitle("列表");
    nav = ViewController::create<SLBaseNavController>(list);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }

  void open(const std::string& id, const std::string& theme = "locals") {
    page = ViewController::create<SLWebViewController>();
    page->setId(id);
    page->setTheme(theme);
    nav->pushViewController(page, true);
    app.runUntilIdle();
    web = page->webView();
  }

  static std::string base() { return Settings::shared().get("mobile_web_base"); }
  static std::string productUrl(const std::string& id) { return base() + "/service/jdetail/hide/1/id/" + id + ".html"; }
  static std::string homeUrl() { return base() + "/service/index.html"; }
  // A page whose links lead to the given addresses, shown as "链接 0", "链接 1", ...
  static std::string pageWithLinks(const std::vector<std::string>& urls) {
    std::string body = "<html><head><title>产品</title></head><body><p>介绍</p>";
    for (size_t i = 0; i < urls.size(); ++i) body += "<a href=\"" + urls[i] + "\">链接 " + std::to_string(i) + "</a>";
    return body + "</body></html>";
  }

  void finishLoad(const std::vector<std::string>& links = {}) {
    pages->respondLast(testing::htmlPage(pageWithLinks(links)));
    app.runUntilIdle();
  }
  void failLoad() {
    pages->respondLast(testing::failedPage("no route to host"));
    app.runUntilIdle();
  }
  // Follows a link of the page shown and lets the new page arrive.
  void follow(size_t link, const std::vector<std::string>& linksOfNext = {}) {
    ASSERT_TRUE(web->followLink(link));
    finishLoad(linksOfNext);
  }

  bool onScreen(const std::string& text) const { return inspector.hasText(text); }
  std::shared_ptr<ViewController> top() const { return nav->topViewController(); }
  std::vector<CallRecord> events() const {
    std::vector<CallRecord> out;
    for (auto& r : OutsideServices::shared().simulatedAnalytics()->log().all())
      if (r.name == "event") out.push_back(r);
    return out;
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<testing::FakePageLoader> pages = std::make_shared<testing::FakePageLoader>();
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLWebViewController> page;
  std::shared_ptr<WebView> web;  // kept by the test: the screen lets go of it when it disappears
};

class ProductPageTest : public ::testing::Test, public ProductPage {};

}  // namespace selvaro
