#include "LoadersTestSupport.h"
#include "net/CurlTransport.h"
#include "net/TransportPageLoader.h"
#include "support/net/LoopbackServer.h"

namespace selvaro::testing {
namespace {

class TransportPageLoaderTest : public LoadersTest {
 protected:
  LoadedPage load(const std::string& url) {
    std::optional<LoadedPage> got;
    auto request = loader_.load(url, [&](LoadedPage page) { got = std::move(page); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return got.has_value(); }, 20)) << url;
    return got.value_or(LoadedPage{});
  }

  LoopbackServer server_;
  TransportPageLoader loader_{std::make_shared<CurlTransport>()};
};

TEST_F(TransportPageLoaderTest, OnlyARedirectGivesThePageAFinalUrl) {
  const std::string page = server_.url("/page.html");
  server_.reply("/", 200, "text/html", "<title>home</title>");
  server_.reply("/page.html", 200, "text/html", "<title>page</title>");
  server_.get("/go", [page](const RecordedRequest&, httplib::Response& res) { res.set_redirect(page); });
  server_.get("/go-anchored",
              [page](const RecordedRequest&, httplib::Response& res) { res.set_redirect(page + "#sec"); });
  server_.get("/gone", [](const RecordedRequest&, httplib::Response& res) { res.set_redirect("/missing.html"); });
  struct Case {
    std::string url;
    long status;
    std::string finalUrl;
  };
  const Case kCases[] = {
      {page, 200, ""},
      {page + "#top", 200, ""},    // the fragment never travels, so it cannot look like a move
      {server_.url(""), 200, ""},  // written back with a "/", yet the same address
      {server_.url("/go"), 200, page},
      {server_.url("/go#book"), 200, page + "#book"},
      {server_.url("/go-anchored#book"), 200, page + "#sec"},
      {server_.url("/gone"), 404, server_.url("/missing.html")},  // an error page is still where it landed
      {"http://127.0.0.1:1/go", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    LoadedPage loaded = load(c.url);
    EXPECT_EQ(loaded.status, c.status) << loaded.error;
    EXPECT_EQ(loaded.finalUrl, c.finalUrl);
  }
}

}  // namespace
}  // namespace selvaro::testing
