// A web view asked to load a telephone address hands it to the system (the URL opener stand-in), which asks the
// person before calling; nothing is loaded and the page stays.

#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/WebView.h"

namespace selvaro::testing {
namespace {

class CallLogDelegate : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) override {
    log.push_back("should " + url);
    return url.find("refused") == std::string::npos;
  }
  void didStartLoad(WebView&) override { log.push_back("start"); }
  void didFailLoadWithError(WebView&, const std::string& error) override { log.push_back("fail " + error); }
  std::vector<std::string> log;
};

class WebViewTelephoneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UrlOpener::reset();
  }
  void TearDown() override {
    UrlOpener::reset();
    UiTest::TearDown();
  }
};

TEST_F(WebViewTelephoneTest, TelephoneAddressesGoToTheSystemAndLoadNothing) {
  auto web = std::make_shared<WebView>();
  auto delegate = std::make_shared<CallLogDelegate>();
  web->setDelegate(delegate);
  web->loadRequest("tel:13800000000");
  web->loadRequest("TEL:+8613800000000");
  web->loadRequest("tel:refused");
  runLoop();
  EXPECT_EQ(UrlOpener::shared().openedUrls(), (std::vector<std::string>{"tel:13800000000", "TEL:+8613800000000"}));
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"should tel:13800000000", "should TEL:+8613800000000", "should tel:refused"}));
  EXPECT_TRUE(web->loadingUrl().empty());

  // Any other address that is not http still fails as before, and opens nothing.
  web->loadRequest("telegram:x");
  runLoop();
  ASSERT_FALSE(delegate->log.empty());
  EXPECT_EQ(delegate->log.back(), "fail unsupported URL");
  EXPECT_EQ(UrlOpener::shared().openedUrls().size(), 2u);
}

}  // namespace
}  // namespace selvaro::testing
