// Every kind of request the app sends, against a server that sends its reply a byte at a time: each ends within
// its time-out, and its caller shows the failure it shows for a dead server, its spinner gone.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/api/SLNetWorkManager.h"
#include "app/api/services/AccountServices.h"
#include "app/api/services/TripServices.h"
#include "app/util/Selvaro.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PageLoader.h"
#include "sdk/ProviderPosts.h"
#include "support/AppHarness.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

// Writes what a screen hears of a failure.
class FailureHeard : public BaseServiceDelegate, public OnResponseFailed, public OnResponseSuccess {
 public:
  explicit FailureHeard(std::string* heard) : heard_(heard) {}
  void onResponseFailed(const ServiceError&) override { *heard_ = "onResponseFailed"; }
  void onResponseSuccess(const ServiceResult&) override { *heard_ = "onResponseSuccess"; }

 private:
  std::string* heard_;
};

const std::string kNetworkToast = "toast:请求错误,请检查您的网络!";
const Params kParams{{"username", "u1"}, {"token", "t1"}};
const SignatureArray kArray{"u1", "t1", "n1"};

struct Kind {
  const char* name;
  // Sends one request to the server at base; what it creates goes into keep, what the caller hears into heard.
  std::function<void(const std::string& base, std::vector<std::shared_ptr<void>>& keep, std::string* heard)> send;
  std::vector<std::string> hudsWhileWaiting;
  std::string heard;                   // "" when the caller hears nothing but the HUDs
  std::vector<std::string> hudsAfter;  // before any delayed hide
  bool upload = false;
};

template <typename S>
std::shared_ptr<S> service(std::vector<std::shared_ptr<void>>& keep, std::string* heard) {
  auto delegate = std::make_shared<FailureHeard>(heard);
  auto made = std::make_shared<S>();
  made->setDelegate(delegate);
  keep.push_back(delegate);
  keep.push_back(made);
  return made;
}

std::vector<Kind> kinds(const std::string& home) {
  return {
      {"user API, the trip list",
       [](const std::string&, auto& keep, std::string* heard) {
         service<SLTravelListService>(keep, heard)->TravelListPost(kParams, kArray);
       },
       {"spinner:加载中..."},
       "onResponseFailed",
       {}},
      {"user API, an order's detail",
       [](const std::string&, auto& keep, std::string* heard) {
         service<SLTravelDetailsService>(keep, heard)->getTravelDetails(kParams, kArray);
       },
       {"spinner:加载中..."},
       "",
       {kNetworkToast}},
      {"operations API",
       [](const std::string&, auto&, std::string* heard) {
         SLNetWorkManager::sharedClient().postNewOPRequset(
             "/api/appversion/validate", Value::object(), [heard](const std::string& message) { *heard = message; },
             nullptr);
       },
       {},
       SLNetWorkManager::kFailureMessage,
       {}},
      {"WeChat OAuth exchange",
       [](const std::string&, auto& keep, std::string* heard) {
         service<SLWechatLoginService>(keep, heard)->getOpenIdForWeChat("code=c1");
       },
       {"spinner:登录中..."},
       "",
       {kNetworkToast}},
      {"avatar upload",
       [home](const std::string& base, auto& keep, std::string* heard) {
         std::string image = home + "/avatar.png";
         ASSERT_TRUE(Files::writeAtomic(image, std::string(200000, 'p')));
         service<SLupdatePicService>(keep, heard)->updateAndGetUrl(image, base + "/upload/done", kParams, kArray);
       },
       {"spinner:上传中..."},
       "onResponseFailed",
       {},
       true},
      {"avatar image download",
       [](const std::string& base, auto& keep, std::string* heard) {
         Selvaro::sharedInstance().showUIPromptMessage("加载中...", true);
         service<SLupdatePicService>(keep, heard)->getAvatarPic(base + "/avatar.png");
       },
       {"spinner:加载中..."},
       "",
       {}},
      {"image load",
       [](const std::string& base, auto& keep, std::string* heard) {
         keep.push_back(ImageLoader::shared()->load(
             base + "/logo.png", [heard](LoadedImage image) { *heard = image.ok() ? "image" : "no image"; }));
       },
       {},
       "no image",
       {}},
      {"page load",
       [](const std::string& base, auto& keep, std::string* heard) {
         keep.push_back(PageLoader::shared()->load(
             base + "/product.html", [heard](LoadedPage page) { *heard = page.ok() ? "page" : "no page"; }));
       },
       {},
       "no page",
       {}},
      {"a provider's post",
       [](const std::string& base, auto& keep, std::string* heard) {
         auto posts = std::make_shared<ProviderPosts>();
         posts->send(
             makeFormPost(base + "/alipay/notifyurlapp.html", {{"trade_status", "TRADE_SUCCESS"}}),
             [heard](const HttpResponse& response) { *heard = response.transportOk() ? "answered" : "unanswered"; });
         keep.push_back(posts);
       },
       {},
       "unanswered",
       {}},
  };
}

TEST(RequestTimeLimit, EveryKindOfRequestEndsWithinItsTimeOutWhileTheReplyTrickles) {
  // The head at once, then the body a byte every 0.2 s: twenty seconds for the whole reply.
  const std::string body = "{\"err_code\":\"0\",\"err_msg\":\"\",\"data\":[" + std::string(60, ' ') + "]}";
  RawSocketServer trickling(RawSocketServer::Script()
                                .readRequest()
                                .write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n")
                                .trickle(body, 0.2));
  AppHarness app(AppHarness::Transport::Curl);
  const std::string base = trickling.url("");
  for (const char* key : {"user_api_base", "ops_api_base", "wechat_oauth_base"}) Settings::shared().set(key, base);
  Settings::shared().set("http_timeout_seconds", "1");

  for (const auto& kind : kinds(app.home())) {
    SCOPED_TRACE(kind.name);
    std::vector<std::shared_ptr<void>> keep;
    std::string heard;
    auto start = std::chrono::steady_clock::now();
    kind.send(base, keep, &heard);
    EXPECT_EQ(app.huds(), kind.hudsWhileWaiting);
    EXPECT_TRUE(app.runUntil([&] { return !heard.empty() || app.huds() != kind.hudsWhileWaiting; }, 6));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 0.95);
    // An upload's time-out runs from its last byte sent, checked once a second.
    EXPECT_LT(elapsed, kind.upload ? 3.0 : 2.2);
    app.runUntil([] { return false; }, 0.05);  // anything else the failure brings
    EXPECT_EQ(heard, kind.heard);
    EXPECT_EQ(app.huds(), kind.hudsAfter);
    app.advance(2);  // the toast's and the network message's timed hides
    Selvaro::sharedInstance().hideAllUIPromptMessage(false);
  }
}

}  // namespace
}  // namespace selvaro
