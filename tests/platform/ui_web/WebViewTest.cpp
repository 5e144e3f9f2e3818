#include <gtest/gtest.h>

#include <functional>

#include "../ui/UiTestSupport.h"
#include "FakeLoaders.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/WebView.h"

namespace selvaro::testing {
namespace {

const char* typeName(WebNavigationType t) {
  switch (t) {
    case WebNavigationType::LinkClicked:
      return "link";
    case WebNavigationType::BackForward:
      return "backforward";
    case WebNavigationType::Reload:
      return "reload";
    case WebNavigationType::Other:
      return "other";
    case WebNavigationType::Redirect:
      return "redirect";
    case WebNavigationType::FrameLoad:
      return "frame";
  }
  return "?";
}

// Writes every callback to a log, with what the web view says at that moment; refuses what `allow` refuses.
class RecordingDelegate : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView& web, const std::string& url, WebNavigationType type) override {
    log.push_back(std::string("should ") + typeName(type) + " " + url + " back=" + (web.canGoBack() ? "1" : "0"));
    return !allow || allow(url);
  }
  void didStartLoad(WebView& web) override { log.push_back("start " + web.loadingUrl()); }
  void didFinishLoad(WebView& web) override { log.push_back("finish " + web.currentUrl()); }
  void didFailLoadWithError(WebView&, const std::string& error) override { log.push_back("fail " + error); }

  std::vector<std::string> take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  std::function<bool(const std::string&)> allow;
};

bool isValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

class WebViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    PageLoader::setShared(loader_);
    web_->setDelegate(delegate_);
  }
  void TearDown() override {
    PageLoader::setShared(nullptr);
    UiTest::TearDown();
  }
  // Loads url through the fake loader and answers it with body.
  void show(const std::string& url, const std::string& body) {
    web_->loadRequest(url);
    loader_->respondLast(htmlPage(body));
    runLoop();
  }

  std::shared_ptr<FakePageLoader> loader_ = std::make_shared<FakePageLoader>();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<WebView> web_ = std::make_shared<WebView>();
};

const char kProductPage[] = R"html(<!DOCTYPE html>
<html><head><title>  曼谷 一日游
 </title><style>body { color: red }</style><script>var secret = "do not show";</script></head>
<body>
  <h1>行程&nbsp;详情</h1>
  <p>第一天：   大皇宫
     与   卧佛寺</p>
  <a href="/service/jdetail/hide/1/id/42.html">下一个产品</a>
  <a href="../other.html?x=1#top"> 相对 <b>链接</b> </a>
  <a href="https://secure.example.com/pay">支付</a>
  <a href="javascript:alert(1)">脚本</a>
  <a href="mailto:a@b.c">写信</a>
  <a href="tel:10086">电话</a>
  <a href="HTTP://Example.com/Up"><img src="x.png" alt="图片链接"></a>
  <a href="  /spaced
  path">空格</a>
  <noscript>请开启脚本</noscript>
</body></html>)html";

TEST_F(WebViewTest, FirstLoadIsAskedThenStartedThenFinishedAndShowsTheReadablePage) {
  web_->loadRequest("http://m.example.com/service/jdetail/hide/1/id/7.html");
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"should other http://m.example.com/service/jdetail/hide/1/id/7.html back=0",
                                      "start http://m.example.com/service/jdetail/hide/1/id/7.html"}));
  EXPECT_TRUE(web_->isLoading());
  EXPECT_EQ(web_->currentUrl(), "");
  EXPECT_EQ(loader_->urls(), (std::vector<std::string>{"http://m.example.com/service/jdetail/hide/1/id/7.html"}));

  loader_->respondLast(htmlPage(kProductPage));
  runLoop();
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"finish http://m.example.com/service/jdetail/hide/1/id/7.html"}));
  EXPECT_FALSE(web_->isLoading());
  EXPECT_FALSE(web_->canGoBack());
  EXPECT_EQ(web_->pageTitle(), "曼谷 一日游");
  EXPECT_EQ(web_->pageText(),
            "行程 详情\n第一天： 大皇宫 与 卧佛寺\n下一个产品 相对 链接 支付 脚本 写信 电话 空格 请开启脚本");

  struct Expected {
    std::string text, url;
  };
  const Expected kLinks[] = {
      {"下一个产品", "http://m.example.com/service/jdetail/hide/1/id/42.html"},
      {"相对 链接", "http://m.example.com/service/jdetail/hide/1/other.html?x=1#top"},
      {"支付", "https://secure.example.com/pay"},
      {"图片链接", "HTTP://Example.com/Up"},
      {"空格", "http://m.example.com/spaced%20%20path"},
  };
  ASSERT_EQ(web_->links().size(), std::size(kLinks));
  for (size_t i = 0; i < std::size(kLinks); ++i) {
    SCOPED_TRACE(kLinks[i].text);
    EXPECT_EQ(web_->links()[i].text, kLinks[i].text);
    EXPECT_EQ(web_->links()[i].url, kLinks[i].url);
  }
}

TEST_F(WebViewTest, BaseElementDecidesWhereRelativeLinksPoint) {
  show("http://a.example.com/dir/page.html",
       R"(<head><base href="https://cdn.example.com/root/"></head><a href="next.html">下一页</a>)");
  ASSERT_EQ(web_->links().size(), 1u);
  EXPECT_EQ(web_->links()[0].url, "https://cdn.example.com/root/next.html");
}

TEST_F(WebViewTest, HistoryGoesBackForwardAndDropsTheForwardPagesOnANewNavigation) {
  const std::string a = "http://h/a.html", b = "http://h/b.html", c = "http://h/c.html", d = "http://h/d.html";
  show(a, R"(<a href="b.html">to b</a>)");
  ASSERT_TRUE(web_->followLink(0));
  loader_->respondLast(htmlPage(R"(<a href="c.html">to c</a>)"));
  runLoop();
  show(c, "<p>c</p>");
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"should other " + a + " back=0", "start " + a, "finish " + a,
                                      "should link " + b + " back=0", "start " + b, "finish " + b,
                                      "should other " + c + " back=1", "start " + c, "finish " + c}));

  web_->goBack();
  EXPECT_EQ(web_->currentUrl(), c) << "the page stays until the earlier one arrives";
  loader_->respondLast(htmlPage("<p>b again</p>"));
  runLoop();
  EXPECT_EQ(web_->currentUrl(), b);
  EXPECT_TRUE(web_->canGoBack());
  EXPECT_TRUE(web_->canGoForward());

  web_->goForward();
  loader_->respondLast(htmlPage("<p>c again</p>"));
  runLoop();
  EXPECT_EQ(web_->currentUrl(), c);
  EXPECT_FALSE(web_->canGoForward());

  web_->reload();
  loader_->respondLast(htmlPage("<p>c reloaded</p>"));
  runLoop();
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"should backforward " + b + " back=1", "start " + b, "finish " + b,
                                      "should backforward " + c + " back=1", "start " + c, "finish " + c,
                                      "should reload " + c + " back=1", "start " + c, "finish " + c}));
  EXPECT_EQ(web_->pageText(), "c reloaded");

  web_->goBack();
  loader_->respondLast(htmlPage("<p>b</p>"));
  runLoop();
  show(d, "<p>d</p>");
  EXPECT_EQ(web_->currentUrl(), d);
  EXPECT_FALSE(web_->canGoForward()) << "c was dropped";
  web_->goBack();
  loader_->respondLast(htmlPage("<p>b</p>"));
  runLoop();
  EXPECT_EQ(web_->currentUrl(), b);
  web_->goBack();
  loader_->respondLast(htmlPage("<p>a</p>"));
  runLoop();
  EXPECT_EQ(web_->currentUrl(), a);
  EXPECT_FALSE(web_->canGoBack());
}

TEST_F(WebViewTest, ARefusedNavigationLoadsNothingAndKeepsThePage) {
  show("http://h/a.html", R"(<a href="http://h/blocked.html">blocked</a><a href="http://h/b.html">b</a>)");
  show("http://h/b.html", "<p>b</p>");
  delegate_->take();
  delegate_->allow = [](const std::string& url) {
    return url.find("blocked") == std::string::npos && url.find("a.html") == std::string::npos;
  };
  web_->goBack();
  web_->loadRequest("http://h/blocked.html");
  EXPECT_EQ(delegate_->take(), (std::vector<std::string>{"should backforward http://h/a.html back=1",
                                                         "should other http://h/blocked.html back=1"}));
  EXPECT_EQ(loader_->loads.size(), 2u);
  EXPECT_FALSE(web_->isLoading());
  EXPECT_EQ(web_->currentUrl(), "http://h/b.html");
  EXPECT_TRUE(web_->canGoBack());

  // A refusal while another load runs leaves that load alone.
  web_->loadRequest("http://h/c.html");
  web_->loadRequest("http://h/blocked.html");
  loader_->respondLast(htmlPage("<p>c</p>"));
  runLoop();
  EXPECT_EQ(web_->currentUrl(), "http://h/c.html");
}

TEST_F(WebViewTest, ANewerNavigationCancelsTheRunningLoadAndItsLateReplyIsDropped) {
  web_->loadRequest("http://h/slow.html");
  web_->loadRequest("http://h/fast.html");
  EXPECT_TRUE(loader_->released(0));
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"should other http://h/slow.html back=0", "start http://h/slow.html",
                                      "should other http://h/fast.html back=0", "fail cancelled",
                                      "start http://h/fast.html"}));
  loader_->respond(0, htmlPage("<title>slow</title>"));
  loader_->respond(1, htmlPage("<title>fast</title>"));
  runLoop();
  EXPECT_EQ(web_->pageTitle(), "fast");
  EXPECT_FALSE(web_->canGoBack());

  web_->loadRequest("http://h/stopped.html");
  web_->stopLoading();
  EXPECT_TRUE(loader_->released(2));
  loader_->respond(2, htmlPage("<title>stopped</title>"));
  runLoop();
  EXPECT_EQ(web_->pageTitle(), "fast");
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"finish http://h/fast.html", "should other http://h/stopped.html back=0",
                                      "start http://h/stopped.html", "fail cancelled"}));
}

TEST_F(WebViewTest, FailedLoadsReportAnErrorAndNeverReachTheLoaderForOtherSchemes) {
  show("http://h/a.html", "<title>A</title>");
  delegate_->take();
  struct Case {
    std::string url;
    bool reachesLoader;
    std::string error;
  };
  const Case kCases[] = {
      {"http://h/down.html", true, "connection refused"},
      {"javascript:alert(document.cookie)", false, "unsupported URL"},
      {"file:///etc/passwd", false, "unsupported URL"},
      {"ftp://h/x", false, "unsupported URL"},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.url);
    size_t before = loader_->loads.size();
    web_->loadRequest(c.url);
    EXPECT_EQ(loader_->loads.size(), before + (c.reachesLoader ? 1 : 0));
    if (c.reachesLoader) loader_->respondLast(failedPage(c.error));
    runLoop();
    EXPECT_EQ(delegate_->take(),
              (std::vector<std::string>{"should other " + c.url + " back=0", "start " + c.url, "fail " + c.error}));
    EXPECT_EQ(web_->pageTitle(), "A");
    EXPECT_EQ(web_->currentUrl(), "http://h/a.html");
    EXPECT_FALSE(web_->canGoBack());
  }

  PageLoader::setShared(nullptr);
  web_->loadRequest("http://h/b.html");
  runLoop();
  EXPECT_EQ(delegate_->take(), (std::vector<std::string>{"should other http://h/b.html back=0", "start http://h/b.html",
                                                         "fail no page loader installed"}));
}

TEST_F(WebViewTest, AnErrorPageWithAStatusIsStillAPage) {
  web_->loadRequest("http://h/missing.html");
  LoadedPage notFound = htmlPage("<title>404 Not Found</title>");
  notFound.status = 404;
  loader_->respondLast(notFound);
  runLoop();
  ASSERT_FALSE(delegate_->log.empty());
  EXPECT_EQ(delegate_->log.back(), "finish http://h/missing.html");
  EXPECT_EQ(web_->pageTitle(), "404 Not Found");
}

TEST_F(WebViewTest, RedirectsAndFramesTheLoaderReportsAreNavigationsToo) {
  web_->loadRequest("http://h/id/1.html");
  LoadedPage moved = htmlPage(R"html(<title>moved</title><iframe src="/frame/id/9.html"></iframe>
      <iframe src="javascript:void(0)"></iframe><p>text</p>)html");
  moved.finalUrl = "http://h/id/2.html";
  loader_->respondLast(moved);
  runLoop();
  EXPECT_EQ(delegate_->take(),
            (std::vector<std::string>{"should other http://h/id/1.html back=0", "start http://h/id/1.html",
                                      "should redirect http://h/id/2.html back=0",
                                      "should frame http://h/frame/id/9.html back=0", "finish http://h/id/2.html"}));
  EXPECT_EQ(web_->currentUrl(), "http://h/id/2.html");
  EXPECT_FALSE(web_->canGoBack()) << "frames do not enter the history";
  EXPECT_EQ(loader_->loads.size(), 1u) << "frames are reported, not fetched";

  delegate_->allow = [](const std::string& url) { return url.find("evil") == std::string::npos; };
  web_->loadRequest("http://h/id/3.html");
  moved.finalUrl = "http://evil/";
  loader_->respondLast(moved);
  runLoop();
  ASSERT_FALSE(delegate_->log.empty());
  EXPECT_EQ(delegate_->log.back(), "fail frame load interrupted");
  EXPECT_EQ(web_->currentUrl(), "http://h/id/2.html");
}

TEST_F(WebViewTest, BrokenOrForeignPagesNeverCrashAndAlwaysGiveUtf8) {
  std::string deep;
  for (int i = 0; i < 300000; ++i) deep += "<div><a href='x'>";
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  struct Case {
    std::string name, contentType, body, expectTitle;
  };
  const Case kCases[] = {
      {"gbk declared in header", "text/html; charset=GBK", "<title>\xD6\xD0\xCE\xC4</title>", "中文"},
      {"gbk declared in meta", "text/html",
       "<html><head><meta charset=\"gbk\"><title>\xD6\xD0\xCE\xC4</title></head></html>", "中文"},
      {"unknown charset", "text/html; charset=x-no-such", "<title>plain</title>", "plain"},
      {"latin1 bytes declared utf-8", "text/html; charset=utf-8", "<title>caf\xE9 \xFF\xFE</title><p>\xC3</p>", ""},
      {"binary as html", "text/html", binary, ""},
      {"nested three hundred thousand deep", "text/html", deep, ""},
      {"unclosed tags and stray brackets", "text/html", "<<<>>><a href=<title>x<p</a></b><script>", ""},
      {"NUL bytes", "text/html", std::string("<title>a\0b</title>", 18), ""},
      {"empty body", "text/html", "", ""},
      {"an image", "image/png", binary, ""},
      {"plain text", "text/plain", "line one\n\n  line   two \xFF", ""},
      {"external entity", "text/html", "<!DOCTYPE html [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><title>&x;</title>",
       ""},
  };
  for (auto& c : kCases) {
    SCOPED_TRACE(c.name);
    web_->loadRequest("http://h/" + std::to_string(&c - kCases) + ".html");
    loader_->respondLast(htmlPage(c.body, c.contentType));
    runLoop();
    ASSERT_FALSE(delegate_->log.empty());
    EXPECT_EQ(delegate_->log.back().rfind("finish", 0), 0u);
    if (!c.expectTitle.empty()) {
      EXPECT_EQ(web_->pageTitle(), c.expectTitle);
    }
    EXPECT_TRUE(isValidUtf8(web_->pageTitle()));
    EXPECT_TRUE(isValidUtf8(web_->pageText()));
    EXPECT_EQ(web_->pageText().find("root:"), std::string::npos);
    EXPECT_LE(web_->pageText().size(), 8100u);
    for (auto& link : web_->links()) EXPECT_TRUE(isValidUtf8(link.text));
    EXPECT_LE(web_->links().size(), 100u);
  }
  web_->loadRequest("http://h/plain.txt");
  loader_->respondLast(htmlPage("line one\n\n  line   two", "text/plain"));
  runLoop();
  EXPECT_EQ(web_->pageText(), "line one\nline two");
}

TEST_F(WebViewTest, ReleasingTheViewDropsItsLoad) {
  web_->loadRequest("http://h/a.html");
  loader_->respondLast(htmlPage("<title>A</title>"));
  web_.reset();
  runLoop();
  EXPECT_TRUE(loader_->released(0));
  EXPECT_EQ(delegate_->log.size(), 2u);
}

class PageScreen : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("行程详情");
    web = std::make_shared<WebView>();
    view()->addSubview(web);
  }
  std::shared_ptr<WebView> web;
};

TEST_F(WebViewTest, APersonReadsThePageAndFollowsALinkByItsTextOrNumber) {
  auto screen = ViewController::create<PageScreen>();
  auto window = showWindow(screen);
  screen->web->setDelegate(delegate_);
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n(web) (blank)\n");

  screen->web->loadRequest("http://h/p.html");
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n(web) (blank) (loading http://h/p.html)\n");
  loader_->respondLast(
      htmlPage(R"(<title>产品</title><p>好去处</p><ul><li><a href="q.html">另一个</a> ￥520</li></ul>)"
               R"(<a href="r.html">第三个</a><p>电话咨询</p>)"));
  runLoop();
  // Each link once, drawn as its button where it stands on the page.
  EXPECT_EQ(TextRenderer::keyWindowText(),
            "== 行程详情 ==\n"
            "(web) 产品\n"
            "  好去处\n"
            "  #1 [另一个]\n"
            "  ￥520\n"
            "  #2 [第三个]\n"
            "  电话咨询\n");
  Inspector inspector;
  EXPECT_TRUE(inspector.hasText("好去处"));
  delegate_->take();
  EXPECT_TRUE(inspector.tap("另一个"));
  EXPECT_TRUE(inspector.tap("#2"));
  EXPECT_EQ(delegate_->take(), (std::vector<std::string>{"should link http://h/q.html back=0", "start http://h/q.html",
                                                         "should link http://h/r.html back=0", "fail cancelled",
                                                         "start http://h/r.html"}));
  loader_->respondLast(htmlPage("<title>R</title><p>没有链接</p>"));
  runLoop();
  EXPECT_EQ(TextRenderer::keyWindowText(), "== 行程详情 ==\n(web) R\n  没有链接\n");
}

}  // namespace
}  // namespace selvaro::testing
