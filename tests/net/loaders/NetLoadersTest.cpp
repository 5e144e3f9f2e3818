#include "LoadersTestSupport.h"
#include "net/CurlTransport.h"
#include "net/ImageCache.h"
#include "net/NetLoaders.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WebView.h"
#include "support/net/LoopbackServer.h"

namespace selvaro::testing {
namespace {

class Events : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType type) override {
    log.push_back((type == WebNavigationType::Redirect ? "redirect " : "should ") + url);
    return true;
  }
  void didFinishLoad(WebView& web) override { log.push_back("finish " + web.currentUrl()); }
  void didFailLoadWithError(WebView&, const std::string&) override { log.push_back("fail"); }
  std::vector<std::string> log;
};

class NetLoadersTest : public LoadersTest {
 protected:
  void SetUp() override {
    LoadersTest::SetUp();
    HttpTransport::setShared(std::make_shared<CurlTransport>());
    installNetLoaders();
    web_->setDelegate(events_);
  }
  void TearDown() override {
    LoadersTest::TearDown();
    HttpTransport::setShared(nullptr);
  }
  bool settle() {
    return RunLoop::main().runUntil([&] { return !web_->isLoading(); }, 20);
  }

  LoopbackServer server_;
  std::shared_ptr<Events> events_ = std::make_shared<Events>();
  std::shared_ptr<WebView> web_ = std::make_shared<WebView>();
};

TEST_F(NetLoadersTest, AWebViewReadsPagesOverTheSharedTransportAndFollowsTheirLinks) {
  server_.reply("/service/jdetail/hide/1/id/7.html", 200, "text/html; charset=utf-8",
                R"(<title>车游</title><p>曼谷</p><a href="/service/jdetail/hide/1/id/8.html#book">下一个</a>)");
  server_.reply("/service/jdetail/hide/1/id/8.html", 404, "text/html", "<title>找不到</title>");
  const std::string first = server_.url("/service/jdetail/hide/1/id/7.html");
  web_->loadRequest(first);
  ASSERT_TRUE(settle());
  EXPECT_EQ(web_->pageTitle(), "车游");
  EXPECT_EQ(web_->pageText(), "曼谷\n下一个");

  ASSERT_TRUE(web_->followLink(0));
  ASSERT_TRUE(settle());
  EXPECT_EQ(web_->pageTitle(), "找不到");
  EXPECT_EQ(web_->currentUrl(), server_.url("/service/jdetail/hide/1/id/8.html#book"));
  EXPECT_EQ(server_.lastRequest().path, "/service/jdetail/hide/1/id/8.html");
  EXPECT_TRUE(web_->canGoBack());

  web_->loadRequest("http://127.0.0.1:1/down.html");
  ASSERT_TRUE(settle());
  ASSERT_FALSE(events_->log.empty());
  EXPECT_EQ(events_->log.back(), "fail");
  EXPECT_EQ(web_->pageTitle(), "找不到");
}

TEST_F(NetLoadersTest, AWebViewReportsWhereARedirectLandedBeforeItFinishes) {
  const std::string landed = server_.url("/service/jdetail/hide/1/id/7.html");
  server_.get("/go/7", [&](const RecordedRequest&, httplib::Response& res) { res.set_redirect(landed); });
  server_.reply("/service/jdetail/hide/1/id/7.html", 200, "text/html; charset=utf-8", "<title>车游</title>");
  const std::string start = server_.url("/go/7");
  web_->loadRequest(start);
  ASSERT_TRUE(settle());
  EXPECT_EQ(events_->log, (std::vector<std::string>{"should " + start, "redirect " + landed, "finish " + landed}));
  EXPECT_EQ(web_->currentUrl(), landed);
  EXPECT_EQ(web_->pageTitle(), "车游");
  EXPECT_FALSE(web_->canGoBack());  // the redirect replaced the address; it added no page
}

TEST_F(NetLoadersTest, AnImageViewShowsThePlaceholderUntilTheImageArrivesOnce) {
  server_.reply("/city/bangkok.jpg", 200, "image/jpeg", "\xFF\xD8jpeg");
  const std::string url = server_.url("/city/bangkok.jpg");
  auto image = std::make_shared<ImageView>();
  image->setImageWithURL(url, "back1");
  EXPECT_EQ(image->renderLine(), "<back1>");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !image->imageLoading(); }, 20));
  EXPECT_EQ(image->renderLine(), "<image " + url + ">");

  auto again = std::make_shared<ImageView>();
  again->setImageWithURL(url, "back1");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !again->imageLoading(); }, 20));
  EXPECT_EQ(again->loadedImageBytes(), "\xFF\xD8jpeg");
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_TRUE(Files::exists(ImageCache::diskPath(url)));

  auto broken = std::make_shared<ImageView>();
  broken->setImageWithURL(server_.url("/missing.jpg"), "travelDefault");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !broken->imageLoading(); }, 20));
  EXPECT_EQ(broken->renderLine(), "<travelDefault>");
}

TEST_F(NetLoadersTest, TheImageDiskCacheTakesItsSizeFromTheSettings) {
  server_.reply("/city/paris.jpg", 200, "image/jpeg", "\xFF\xD8jpeg");
  const std::string url = server_.url("/city/paris.jpg");
  Settings::shared().set("image_cache_megabytes", "0");
  installNetLoaders();
  auto image = std::make_shared<ImageView>();
  image->setImageWithURL(url, "back1");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !image->imageLoading(); }, 20));
  Settings::reload();
  EXPECT_EQ(image->loadedImageBytes(), "\xFF\xD8jpeg");
  EXPECT_FALSE(Files::exists(ImageCache::diskPath(url))) << "a cache of 0 MB keeps nothing";
}

}  // namespace
}  // namespace selvaro::testing
