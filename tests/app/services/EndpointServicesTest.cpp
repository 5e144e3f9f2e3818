// The endpoint services as a screen sees them: the path and waiting text of each request, and which callback,
// reply object and confirmation toast a reply or a failure brings, for delegates that answer the callback and
// for ones that do not.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "app/api/services/AccountServices.h"
#include "app/api/services/CatalogueServices.h"
#include "app/api/services/OrderServices.h"
#include "app/api/services/TripServices.h"
#include "app/models/SLCancelOrderObj.h"
#include "app/models/SLLoginObj.h"
#include "app/models/SLRandomNumObj.h"
#include "app/session/SLThirdSDKModel.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Settings.h"
#include "support/AppHarness.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

struct Heard {
  std::string callback;
  ServiceResult result;
  std::string bytes;
};

#define RECORD(Interface, method)                                              \
  void method(const ServiceResult& r) override { heard.push_back({#method, r, ""}); }

// Answers every callback and records what it hears.
class AllCallbacks : public BaseServiceDelegate,
                     public OnResponseSuccess,
                     public OnResponseSuccessLoginSDK,
                     public OnResponseFailed,
                     public OnResponseUpdatePicSuccess,
                     public OnResponseDownloadPicSuccess,
                     public OnResponseCancelOrderSuccess,
                     public OnResponseListOrderSuccess,
                     public OnResponsePayVerifySuccess,
                     public OnResponseIsCountPriceSuccess,
                     public OnResponseOrderAddSuccess,
                     public OnResponseCityThemeSuccess,
                     public OnResponseHotCarSuccess,
                     public OnResponseDownPingjiaSuccess,
                     public OnResponseEditPicAvatarSuccess,
                     public OnResponseOrderPaySuccess {
 public:
  RECORD(OnResponseSuccess, onResponseSuccess)
  RECORD(OnResponseSuccessLoginSDK, onResponseSuccessLoginSDK)
  RECORD(OnResponseUpdatePicSuccess, onResponseUpdatePicSuccess)
  RECORD(OnResponseCancelOrderSuccess, onResponseCancelOrderSuccess)
  RECORD(OnResponseListOrderSuccess, onResponseListOrderSuccess)
  RECORD(OnResponsePayVerifySuccess, onResponsePayVerifySuccess)
  RECORD(OnResponseIsCountPriceSuccess, onResponseIsCountPriceSuccess)
  RECORD(OnResponseOrderAddSuccess, onResponseOrderAddSuccess)
  RECORD(OnResponseCityThemeSuccess, onResponseCityThemeSuccess)
  RECORD(OnResponseHotCarSuccess, onResponseHotCarSuccess)
  RECORD(OnResponseDownPingjiaSuccess, onResponseDownPingjiaSuccess)
  RECORD(OnResponseEditPicAvatarSuccess, onResponseEditPicAvatarSuccess)
  RECORD(OnResponseOrderPaySuccess, onResponseOrderPaySuccess)
  void onResponseFailed(const ServiceError&) override { heard.push_back({"onResponseFailed", {}, ""}); }
  void onResponseDownloadPicSuccess(const std::string& b) override {
    heard.push_back({"onResponseDownloadPicSuccess", {}, b});
  }
  std::vector<Heard> heard;
};
#undef RECORD

// Answers onResponseSuccess only, as most screens do.
class SuccessOnly : public BaseServiceDelegate, public OnResponseSuccess {
 public:
  void onResponseSuccess(const ServiceResult&) override { ++calls; }
  int calls = 0;
};

struct ServiceCase {
  const char* name;
  // Creates the service, sets the delegate and sends the request.
  std::function<std::shared_ptr<SLbaseService>(std::weak_ptr<BaseServiceDelegate>)> start;
  std::string path;
  std::string waiting;       // "" when the screen shows its own
  std::string callback;      // the one the reply brings
  std::string confirmation;  // "" when none
  bool failureForwarded;     // onResponseFailed without the network message
};

template <typename S>
std::shared_ptr<S> make(std::weak_ptr<BaseServiceDelegate> d) {
  auto s = std::make_shared<S>();
  s->setDelegate(std::move(d));
  return s;
}

const Params kP{{"id", "1"}};
const SignatureArray kA{"1", "s"};

std::vector<ServiceCase> serviceCases() {
  return {
      {"register", [](auto d) { auto s = make<SLResgisterService>(d); s->registerPost(kP, kA); return s; },
       "/user/register", "注册中...", "onResponseSuccess", "", false},
      {"sms code", [](auto d) { auto s = make<SLRandomNumService>(d); s->postRandomNumber(kP, kA); return s; },
       "/user/mcode", "获取中..", "onResponseSuccess", "", false},
      {"login", [](auto d) { auto s = make<SLLoginService>(d); s->loginPost(kP, kA, "/user/mlogin"); return s; },
       "/user/mlogin", "登录中...", "onResponseSuccessLoginSDK", "", false},
      {"trip list", [](auto d) { auto s = make<SLTravelListService>(d); s->TravelListPost(kP, kA); return s; },
       "/order/olist", "加载中...", "onResponseSuccess", "", true},
      {"older trips", [](auto d) { auto s = make<SLTravelListOldService>(d); s->TravelListOldPost(kP, kA); return s; },
       "/order/clist", "加载中...", "onResponseListOrderSuccess", "", true},
      {"detail", [](auto d) { auto s = make<SLTravelDetailsService>(d); s->getTravelDetails(kP, kA); return s; },
       "/order/detail", "加载中...", "onResponseSuccess", "", false},
      {"cancel", [](auto d) { auto s = make<SLCancelService>(d); s->cancelTheOrder(kA, kP); return s; },
       "/order/cannel", "取消中...", "onResponseCancelOrderSuccess", "取消成功！", true},
      {"confirm", [](auto d) { auto s = make<SLPayVerifyService>(d); s->payVerify(kA, kP); return s; },
       "/order/confirm", "付款中...", "onResponsePayVerifySuccess", "确认成功！", false},
      {"review", [](auto d) { auto s = make<SLPingjiaService>(d); s->postPingjia(kP, kA); return s; },
       "/order/review", "评价中...", "onResponseDownPingjiaSuccess", "", false},
      {"avatar", [](auto d) { auto s = make<SLUpdateAvatarService>(d); s->editAvatar(kA, kP); return s; },
       "/user/avatar", "上传中...", "onResponseEditPicAvatarSuccess", "头像更新成功！", true},
      {"order add", [](auto d) { auto s = make<SLOrderAddService>(d); s->postOrderAddDress(kP, kA); return s; },
       "/order/add", "", "onResponseOrderAddSuccess", "", false},
      {"price", [](auto d) { auto s = make<SLCountPriceService>(d); s->postCountPriceDress(kP, kA); return s; },
       "/order/price", "", "onResponseIsCountPriceSuccess", "", false},
      {"payment info", [](auto d) { auto s = make<SLOrderPaymentService>(d); s->postOrderAddDress(kP, kA); return s; },
       "/order/payment", "", "onResponseSuccess", "", false},
      {"pay", [](auto d) { auto s = make<SLOrderPayService>(d); s->postOrderPayDress(kP, kA); return s; },
       "/order/pay", "", "onResponseOrderPaySuccess", "", false},
      {"booking info", [](auto d) { auto s = make<SLReserveOrderService>(d); s->postReserveOrderDress(kP, kA); return s; },
       "/service/order", "", "onResponseSuccess", "", false},
      {"product list", [](auto d) { auto s = make<SLProductListService>(d); s->postProductList(kP, kA); return s; },
       "/service/plist", "", "onResponseSuccess", "", false},
      {"city list", [](auto d) { auto s = make<SLWantDressService>(d); s->postWantDress(kP, kA); return s; },
       "/service/city", "", "onResponseSuccess", "", false},
      {"city theme", [](auto d) { auto s = make<SLCityThemeService>(d); s->postCountPriceDress(kP, kA); return s; },
       "/city/theme", "", "onResponseCityThemeSuccess", "", false},
      {"hot cars", [](auto d) { auto s = make<SLCityHotCarService>(d); s->postHotCarDress(kP, kA); return s; },
       "/city/car", "", "onResponseHotCarSuccess", "", false},
      {"carpools", [](auto d) { auto s = make<SLCityShareCarService>(d); s->postOrderAddDress(kP, kA); return s; },
       "/city/sharecar", "", "onResponseSuccess", "", false},
  };
}

std::vector<std::string> waitingHuds(const ServiceCase& c) {
  return c.waiting.empty() ? std::vector<std::string>{} : std::vector<std::string>{"spinner:" + c.waiting};
}

TEST(EndpointServices, EachRequestAndItsCallbackForADelegateThatAnswers) {
  for (const auto& c : serviceCases()) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    Settings::shared().set("user_api_base", "http://api.test");
    auto delegate = std::make_shared<AllCallbacks>();
    auto service = c.start(delegate);
    EXPECT_EQ(app.fake().lastRequest().url, "http://api.test" + c.path);
    EXPECT_EQ(app.huds(), waitingHuds(c));

    app.fake().respondJson(R"({"err_code":"0","data":{"k":"v"}})");
    app.runUntilIdle();
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_EQ(delegate->heard[0].callback, c.callback);
    std::vector<std::string> after;
    if (!c.confirmation.empty()) after.push_back("toast:" + c.confirmation);
    EXPECT_EQ(app.huds(), after) << "the waiting spinner goes, the confirmation shows";
  }
}

TEST(EndpointServices, ADelegateWithoutTheCallbackGetsNeitherObjectNorToast) {
  for (const auto& c : serviceCases()) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    auto delegate = std::make_shared<SuccessOnly>();
    auto service = c.start(delegate);
    app.fake().respondJson(R"({"err_code":"0","data":{"k":"v"}})");
    app.runUntilIdle();
    EXPECT_EQ(delegate->calls, c.callback == "onResponseSuccess" ? 1 : 0);
    EXPECT_TRUE(app.huds().empty());

    // A screen that went away leaves nothing behind either.
    auto gone = c.start(std::weak_ptr<BaseServiceDelegate>());
    app.fake().respondJson(R"({"err_code":"0","data":{}})");
    app.runUntilIdle();
    EXPECT_TRUE(app.huds().empty());
  }
}

TEST(EndpointServices, FailuresAreForwardedSilentlyOrShownAsTheNetworkMessage) {
  for (const auto& c : serviceCases()) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    auto delegate = std::make_shared<AllCallbacks>();
    auto service = c.start(delegate);
    app.fake().fail("connection refused");
    app.runUntilIdle();
    if (c.failureForwarded) {
      ASSERT_EQ(delegate->heard.size(), 1u);
      EXPECT_EQ(delegate->heard[0].callback, "onResponseFailed");
      EXPECT_TRUE(app.huds().empty());
    } else {
      EXPECT_TRUE(delegate->heard.empty());
      EXPECT_EQ(app.huds(), std::vector<std::string>{"toast:请求错误,请检查您的网络!"});
    }
  }
}

TEST(EndpointServices, APostThatChangesSomethingReachesTheServerAtMostOnceWhenItsConnectionDrops) {
  // What the server keeps or sends on: an account, a text message, a session, an order and its payment, a
  // cancellation, a confirmation, a review, an avatar. Lists, details and prices may be asked for again.
  const std::set<std::string> kChanging = {"/user/register", "/user/mcode",   "/user/mlogin",   "/order/add",
                                           "/order/pay",     "/order/cannel", "/order/confirm", "/order/review",
                                           "/user/avatar",   "/upload/done"};
  auto cases = serviceCases();
  cases.push_back({"avatar upload",
                   [](auto d) {
                     auto s = make<SLupdatePicService>(d);
                     s->updateAndGetUrl("none.png", Settings::shared().userApiBase() + "/upload/done", kP, kA);
                     return s;
                   },
                   "/upload/done", "上传中...", "onResponseUpdatePicSuccess", "", true});
  // The first connection answers a request and stays open, then takes the next request on it and closes without
  // a reply; a new connection answers.
  const std::string body = R"({"err_code":"0","data":{}})";
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness app(AppHarness::Transport::Curl);
    RawSocketServer dropping(
        std::vector<RawSocketServer::Script>{RawSocketServer::Script().readRequest().write(answer).readRequest(),
                                             RawSocketServer::Script().readRequest().write(answer)});
    Settings::shared().set("user_api_base", "http://127.0.0.1:" + std::to_string(dropping.port()));
    bool opened = false;
    auto first = HttpTransport::shared()->send(makeGet(dropping.url("/")), [&](HttpResponse) { opened = true; });
    ASSERT_TRUE(app.runUntil([&] { return opened; }));

    auto delegate = std::make_shared<AllCallbacks>();
    auto service = c.start(delegate);
    auto ended = [&] {
      const auto huds = app.huds();
      return !delegate->heard.empty() ||
             std::find(huds.begin(), huds.end(), "toast:请求错误,请检查您的网络!") != huds.end();
    };
    ASSERT_TRUE(app.runUntil(ended));
    const int arrivals = dropping.timesReceived("POST " + c.path + " ");
    if (kChanging.count(c.path)) {
      EXPECT_EQ(arrivals, 1);
      EXPECT_TRUE(delegate->heard.empty() || delegate->heard[0].callback == "onResponseFailed");
    } else {
      EXPECT_EQ(arrivals, 2);
      ASSERT_FALSE(delegate->heard.empty());
      EXPECT_EQ(delegate->heard[0].callback, c.callback);
    }
  }
}

TEST(EndpointServices, LoginResultGoesToTheCallbackOfTheRunningFlow) {
  struct Case {
    int sdkType;
    std::string data;
    std::string callback;
    ServiceResult::Kind kind;
  };
  const Case cases[] = {
      {4, R"({"token":5,"username":"u","nonce":null})", "onResponseSuccess", ServiceResult::Kind::Object},
      {5, R"({"token":"t"})", "onResponseSuccess", ServiceResult::Kind::Object},
      {0, R"({"token":"t"})", "onResponseSuccessLoginSDK", ServiceResult::Kind::Object},
      {1, R"([{"token":"a"},{"token":"b"}])", "onResponseSuccessLoginSDK", ServiceResult::Kind::Objects},
      {2, R"("not bound")", "onResponseSuccessLoginSDK", ServiceResult::Kind::Payload},
      {3, R"({})", "onResponseSuccessLoginSDK", ServiceResult::Kind::Object},
      {7, R"(0)", "onResponseSuccessLoginSDK", ServiceResult::Kind::Payload},
      {8, R"({"token":"t"})", "onResponseSuccessLoginSDK", ServiceResult::Kind::Object},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdkType);
    AppHarness app;
    SLThirdSDKModel::sharedInstance().sdkType = c.sdkType;
    auto delegate = std::make_shared<AllCallbacks>();
    auto service = make<SLLoginService>(delegate);
    service->loginPost(kP, kA, "/user/auth");
    app.fake().respondJson(R"({"err_code":"0","data":)" + c.data + "}");
    app.runUntilIdle();
    EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_EQ(delegate->heard[0].callback, c.callback);
    const ServiceResult& r = delegate->heard[0].result;
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == ServiceResult::Kind::Objects) {
      ASSERT_EQ(r.objects.size(), 2u);
      EXPECT_EQ(std::dynamic_pointer_cast<SLLoginObj>(r.objects[1])->token, "b");
    }
    if (c.sdkType == 4) {
      auto login = r.objectAs<SLLoginObj>();
      ASSERT_TRUE(login);
      EXPECT_EQ(login->token, "5");
      EXPECT_EQ(login->username, "u");
      EXPECT_EQ(login->nonce, "<null>");
      EXPECT_FALSE(login->avatar.has_value());
    }
  }
}

TEST(EndpointServices, SmsCodeAndCancelResultsAreFixedWhateverThePayload) {
  for (const std::string data : {R"({"x":1})", R"(null)", R"("sent")", R"(12)"}) {
    SCOPED_TRACE(data);
    AppHarness app;
    auto delegate = std::make_shared<AllCallbacks>();
    auto sms = make<SLRandomNumService>(delegate);
    sms->postRandomNumber(kP, kA);
    app.fake().respondJson(R"({"err_code":"0","data":)" + data + "}");
    auto cancel = make<SLCancelService>(delegate);
    cancel->cancelTheOrder(kA, kP);
    app.fake().respondJson(R"({"err_code":"0","data":)" + data + "}");
    app.runUntilIdle();
    ASSERT_EQ(delegate->heard.size(), 2u);
    auto code = delegate->heard[0].result.objectAs<SLRandomNumObj>();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->err_code, "0");
    EXPECT_EQ(code->err_msg, "成功");
    auto cancelled = delegate->heard[1].result.objectAs<SLCancelOrderObj>();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->backFlag, "0");
  }
}

TEST(EndpointServices, WeChatTokenExchangeAndAvatarTransfers) {
  AppHarness app;
  Settings::shared().set("wechat_oauth_base", "https://oauth.test");
  auto delegate = std::make_shared<AllCallbacks>();
  auto wechat = make<SLWechatLoginService>(delegate);
  wechat->getOpenIdForWeChat("appid=a&secret=s&code=c&grant_type=authorization_code");
  HttpRequest sent = app.fake().lastRequest();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.url, "https://oauth.test/sns/oauth2/access_token?appid=a&secret=s&code=c&grant_type=authorization_code");
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:登录中..."});
  app.fake().respondJson(R"({"unionid":"un-1","openid":"op"})");
  app.runUntilIdle();
  ASSERT_EQ(delegate->heard.size(), 1u);
  EXPECT_EQ(delegate->heard[0].result.payload["unionid"], "un-1");

  auto pic = make<SLupdatePicService>(delegate);
  pic->updateAndGetUrl(app.home() + "/none.png", "http://api.test/upload/done", kP, kA);
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:上传中..."});
  app.fake().respondJson(R"({"err_code":"0","data":{"url":"http://img.test/a.png"}})");
  pic->getAvatarPic("http://img.test/a.png");
  app.fake().respondJson(200, "image/png", "PNGBYTES");
  app.runUntilIdle();
  ASSERT_EQ(delegate->heard.size(), 3u);
  EXPECT_EQ(delegate->heard[1].callback, "onResponseUpdatePicSuccess");
  EXPECT_EQ(delegate->heard[1].result.payload["data"]["url"], "http://img.test/a.png") << "the whole reply";
  EXPECT_EQ(delegate->heard[2].callback, "onResponseDownloadPicSuccess");
  EXPECT_EQ(delegate->heard[2].bytes, "PNGBYTES");
  EXPECT_TRUE(app.huds().empty());
}

}  // namespace
}  // namespace selvaro
