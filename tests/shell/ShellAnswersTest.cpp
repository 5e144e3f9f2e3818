// What `answer` says it did, over the real application delegate and login chooser: an outside app's answer counts
// only while the app waits for that very answer, and the reply tells what the app then did, as the app's own state
// shows it.

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/AppDelegate.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLLoginViewController.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "pay/wxpay/WeChatPayFormat.h"
#include "platform/foundation/Settings.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"
#include "sdk/weibo/SimulatedWeiboClient.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kBound = R"({"err_code":"0","data":{"username":"wanderer","token":"tk","nonce":"nc"}})";
constexpr const char* kUnbound = R"({"err_code":"0","err_msg":"请绑定手机号","data":""})";

// The launched app with the road back from the outside apps installed as the shell's main installs it, the full
// login chooser presented over it, and the user API answering "/user/auth" with a reply a moment after each request
// goes out (while a command lets time pass), unless the reply is empty.
class SignInRoad {
 public:
  // providerReply: how the providers' servers answer a payment the Alipay or WeChat app was told was paid (null:
  // they do not).
  explicit SignInRoad(std::string authReply,
                      std::optional<HttpResponse> providerReply = HttpResponse{200, "application/json", "{}", ""})
      : authReply_(std::move(authReply)), providerReply_(std::move(providerReply)) {
    Settings::shared().set("user_api_base", "http://api.test");
    OutsideServices::shared().setReturnHandler([](const std::string& url) { Application::shared().openURL(url, ""); });
    delegate_ = std::make_shared<AppDelegate>();
    Application::shared().launch(delegate_);
    harness.runUntilIdle();
    armReplies();
  }
  ~SignInRoad() {
    replies_ = {};
    for (size_t n = harness.fake().pendingCount(); n > 0; --n) harness.fake().fail("the test is over");
    harness.runUntilIdle();
  }

  void openChooser() {
    auto flow = ViewController::create<NavigationController>(ViewController::create<SLLoginViewController>());
    flow->setNavigationBarHidden(true);
    ASSERT_TRUE(delegate_->window()->rootViewController()->presentViewController(flow, false));
    harness.runUntilIdle();
  }
  size_t sent(const std::string& path) {
    size_t n = 0;
    for (const auto& r : harness.fake().requests()) n += r.url.find(path) != std::string::npos;
    return n;
  }
  std::string transcript(const std::string& script) { return testing::shellTranscript(script); }

  AppHarness harness;

 private:
  void armReplies() {
    replies_ = RunLoop::main().postAfter(0.01, [this] {
      auto all = harness.fake().requests();
      for (; seen_ < all.size(); ++seen_) {
        const std::string& url = all[seen_].url;
        if (!authReply_.empty() && url.find("/user/auth") != std::string::npos)
          harness.fake().respond(seen_, HttpResponse{200, "application/json", authReply_, ""});
        const bool toProvider =
            url.find("/_standin/alipay/paid") != std::string::npos || url.find("/_standin/wxpay/paid") != std::string::npos;
        if (toProvider && providerReply_) harness.fake().respond(seen_, *providerReply_);
      }
      armReplies();
    });
  }

  std::string authReply_;
  std::optional<HttpResponse> providerReply_;
  std::shared_ptr<AppDelegate> delegate_;
  ScopedTask replies_;
  size_t seen_ = 0;
};

// Each answer as the app's state stands: the reply the shell gives, whether the app went on to sign in with it,
// and who is signed in afterwards.
TEST(ShellAnswersTest, AnAnswerSaysWhatTheAppDidWithIt) {
  struct Case {
    const char* name;
    std::string authReply;  // "" leaves "/user/auth" unanswered
    bool chooser;
    std::string steps;  // before the answer
    std::string answer;
    std::string reply;
    size_t auths;                          // "/user/auth" requests sent
    std::string username;                  // signed in afterwards ("" nobody)
    std::function<void()> meanwhile = {};  // after the steps, before the answer
  };
  const Case kCases[] = {
      {"nothing waits", kBound, false, "", "answer weibo auth 5820194733",
       "weibo: answered auth, but no sign-in was waiting", 0, ""},
      {"a later sign-in replaced it", kBound, true, "tap 微博登录\ntap QQ登录\n", "answer weibo auth 5820194733",
       "weibo: authorised, but the app now waits for QQ sign-in and ignored it", 0, ""},
      {"the app waits for another kind", kBound, true, "tap 微信登录\n", "answer qq login OPEN1",
       "qq: logged in, but the app waits for WeChat sign-in and ignored it", 0, ""},
      {"the chooser was closed", kBound, true, "tap 微博登录\ntap 关闭\n", "answer weibo auth 5820194733",
       "weibo: answered auth, but no sign-in was waiting", 0, ""},
      {"awaited: a bound account", kBound, true, "tap 微博登录\n", "answer weibo auth 5820194733",
       "weibo: authorised; the app signed in as wanderer", 1, "wanderer"},
      {"awaited: an account bound to nobody", kUnbound, true, "tap QQ登录\n", "answer qq login OPEN1",
       "qq: logged in; the app asks for a mobile number to bind the account to", 1, ""},
      {"awaited: no reply comes", "", true, "tap 微博登录\n", "answer weibo auth 5820194733",
       "weibo: authorised; the app is signing in, no reply yet", 1, ""},
      {"awaited: refused", kBound, true, "tap 微信登录\n", "answer wechat authfail -2",
       "wechat: authorisation refused with -2; the app ended its sign-in", 0, ""},
      // The WeChat app last took another request than the app's, and answers that one: its state is not the app's.
      {"awaited: the answer is to another request", kBound, true, "tap 微信登录\n", "answer wechat auth CODE1",
       "wechat: authorised, but the app did not take it and still waits", 0, "",
       [] {
         OutsideServices::shared().simulatedWeChat()->sendAuthRequest(
             {"snsapi_userinfo", "another-state", Settings::shared().get("wechat_app_id")});
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SignInRoad road(c.authReply);
    if (c.chooser) road.openChooser();
    road.transcript(c.steps);
    if (c.meanwhile) c.meanwhile();
    std::string out = road.transcript(c.answer + "\n");
    EXPECT_THAT(out, HasSubstr("> " + c.answer + "\n" + c.reply + "\n"));
    EXPECT_EQ(road.sent("/user/auth"), c.auths);
    EXPECT_EQ(SessionRecord::username(), c.username);
  }
}

// The waiting line follows the app: the outside app replaced by a later sign-in keeps its request, but the screen
// names only the one the app waits for, and after its answer none.
TEST(ShellAnswersTest, OnlyTheSignInTheAppWaitsForHasAWaitingLine) {
  SignInRoad road(kBound);
  road.openChooser();
  const std::string out = road.transcript("tap 微博登录\ntap QQ登录\nanswer qq fail cancel\n");
  const std::string replaced = out.substr(out.find("> tap QQ登录"));
  EXPECT_THAT(replaced, HasSubstr("(waiting for QQ sign-in: answer qq login <openid>, or qq fail [cancel])\n"));
  EXPECT_THAT(replaced, Not(HasSubstr("(waiting for Weibo")));
  EXPECT_TRUE(OutsideServices::shared().simulatedWeibo()->awaitingAuth()) << "the Weibo app still holds it";
  const std::string ended = out.substr(out.find("> answer qq fail cancel"));
  EXPECT_THAT(ended, HasSubstr("qq: cancelled; the app ended its sign-in\n"));
  EXPECT_THAT(ended, Not(HasSubstr("(waiting for")));
}

// A payment's result as the app's flow stands: the Alipay app holds an order and the WeChat app a prepay, and the
// pay screen (here a stand-in that ends its wait when a result returns, or keeps waiting) waits for one or none.
TEST(ShellAnswersTest, APaymentAnswerSaysWhetherThePayScreenTookIt) {
  struct Case {
    const char* name;
    int waitsFor;  // the flow the pay screen waits in; kNone: no pay screen waits
    bool takes;    // the pay screen ends its wait when a result returns
    std::string answer;
    std::string reply;
    std::optional<HttpResponse> provider = HttpResponse{200, "application/json", "{}", ""};  // on a paid answer
  };
  const HttpResponse paidAlready{409, "application/json", R"({"error":"trade T77 was paid already"})", ""};
  const HttpResponse unknownPrepay{404, "application/json", R"({"error":"no prepay id wx1 waiting to be paid"})", ""};
  const HttpResponse forging{409, "application/json", R"({"error":"paid\nalipay: answered 9000; the pay screen took it"})",
                             ""};
  const Case kCases[] = {
      {"alipay refused by Alipay", SLThirdSDKModel::kAlipay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元), but Alipay did not take the payment (trade T77 was paid "
       "already) and its app answered 4000; the pay screen did not act on it and still waits",
       paidAlready},
      {"alipay refused with a reason of two lines", SLThirdSDKModel::kAlipay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元), but Alipay did not take the payment (paid\\x0aalipay: answered "
       "9000; the pay screen took it) and its app answered 4000; the pay screen did not act on it and still waits",
       forging},
      {"alipay: no answer from Alipay", SLThirdSDKModel::kAlipay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元), but Alipay did not take the payment (its server did not "
       "answer: connection refused) and its app answered 4000; the pay screen did not act on it and still waits",
       HttpResponse{0, "", "", "connection refused"}},
      {"alipay: Alipay keeps the payment unanswered", SLThirdSDKModel::kAlipay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元), but Alipay has not answered yet; the app still waits",
       std::nullopt},
      {"wechat pay: WeChat Pay keeps the payment unanswered", SLThirdSDKModel::kWeChatPay, true, "answer wechat pay 0",
       "wechat: payment wx1 answered with 0, but WeChat Pay has not answered yet; the app still waits", std::nullopt},
      {"alipay cancelled: nothing goes to Alipay's server", SLThirdSDKModel::kAlipay, true, "answer alipay 6001",
       "alipay: answered 6001 for order T77 (99.9 元); the pay screen took it", paidAlready},
      {"wechat pay refused by WeChat Pay", SLThirdSDKModel::kWeChatPay, true, "answer wechat pay 0",
       "wechat: payment wx1 answered with 0, but WeChat Pay did not take the payment (no prepay id wx1 waiting to be "
       "paid) and its app answered -1; the pay screen did not act on it and still waits",
       unknownPrepay},
      {"alipay awaited and taken", SLThirdSDKModel::kAlipay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元); the pay screen took it"},
      {"alipay awaited, not acted on", SLThirdSDKModel::kAlipay, false, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元); the pay screen did not act on it and still waits"},
      {"alipay while WeChat Pay waits", SLThirdSDKModel::kWeChatPay, true, "answer alipay 9000",
       "alipay: answered 9000 for order T77 (99.9 元), but the app now waits for WeChat Pay and ignored it"},
      {"wechat pay awaited and taken", SLThirdSDKModel::kWeChatPay, true, "answer wechat pay 0",
       "wechat: payment wx1 answered with 0; the pay screen took it"},
      {"wechat pay with no pay screen waiting", SLThirdSDKModel::kNone, true, "answer wechat pay 0",
       "wechat: payment wx1 answered with 0, but no pay screen waited for it and the app ignored it"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto payScreen = std::make_shared<int>(0);  // outlives the road, whose return handler may reach it
    SignInRoad road("", c.provider);
    auto& services = OutsideServices::shared();
    const Order order = makeAlipayOrder(AlipayMerchant::fromSettings(), {"T77", "接机", "接送机", "99.9"});
    services.alipay()->payOrder(AlipayOrderSigner::fromSettings().signedOrderString(order).value_or(""), "alisdkdemo0",
                                [](const Value&) {});
    WeChatPayRequest prepay;
    prepay.appId = Settings::shared().get("wechat_app_id");
    prepay.partnerId = "1900000109";
    prepay.prepayId = "wx1";
    prepay.nonceStr = "n1";
    prepay.timeStamp = 1700000000;
    prepay.package = "Sign=WXPay";
    prepay.sign = wxSign(toWXParams({{"appid", prepay.appId},
                                     {"noncestr", prepay.nonceStr},
                                     {"package", prepay.package},
                                     {"partnerid", prepay.partnerId},
                                     {"prepayid", prepay.prepayId},
                                     {"timestamp", std::to_string(prepay.timeStamp)}}),
                         Settings::shared().get("wechat_pay_api_key"));
    services.simulatedWeChat()->registerApp(prepay.appId);
    ASSERT_TRUE(services.simulatedWeChat()->sendPayRequest(prepay));
    ASSERT_EQ(services.simulatedWeChat()->pendingPrepayId(), "wx1") << "the sign verifies";

    auto& flow = SLThirdSDKModel::sharedInstance();
    flow.sdkType = c.waitsFor;
    if (c.waitsFor != SLThirdSDKModel::kNone) flow.paymentAwaitedBy = payScreen;
    // The pay screen acts on "paid" and "cancelled" only, as the real one does.
    services.setReturnHandler([&](const std::string& url) {
      const bool acted = url.find("9000") != std::string::npos || url.find("6001") != std::string::npos ||
                         url.find("errCode=0") != std::string::npos;
      if (c.takes && acted) payScreen.reset();
    });
    EXPECT_THAT(road.transcript(c.answer + "\n"), HasSubstr("> " + c.answer + "\n" + c.reply + "\n"));
  }
}

// A payment answer nothing waits for goes to no provider, so the shell does not wait for one either.
TEST(ShellAnswersTest, APaymentAnswerNothingWaitsForReturnsAtOnce) {
  SignInRoad road("", std::nullopt);
  for (const char* answer : {"answer alipay 9000", "answer wechat pay 0"}) {
    SCOPED_TRACE(answer);
    const double before = RunLoop::main().now();
    EXPECT_THAT(road.transcript(std::string(answer) + "\n"), HasSubstr(" was waiting\n"));
    EXPECT_LT(RunLoop::main().now() - before, 5.0);
  }
}

// The chat's unread count belongs to the traveller signed in: signed out, the app has no chat to keep it in.
TEST(ShellAnswersTest, AnUnreadCountReachesOnlyASignedInChat) {
  SignInRoad road(kBound);
  auto im = OutsideServices::shared().simulatedIm();
  EXPECT_THAT(road.transcript("answer im unread guide_tanaka 2\n"),
              HasSubstr("im: answered unread guide_tanaka 2, but nobody is signed in and the app ignored it\n"));
  EXPECT_EQ(im->privateUnreadCount("guide_tanaka"), 0);

  SessionRecord::writeLogin(Value{{"username", "wanderer"}, {"token", "tk"}, {"nonce", "nc"}}, false);
  EXPECT_THAT(road.transcript("answer im unread guide_tanaka 2\n"), HasSubstr("im: guide_tanaka has 2 unread\n"));
  EXPECT_EQ(im->privateUnreadCount("guide_tanaka"), 2);
}

// A message written while the chat is not connected waits on the server, and the connect hands it over.
TEST(ShellAnswersTest, AChatMessageArrivesOnlyOverAConnection) {
  SignInRoad road(kBound);
  auto im = OutsideServices::shared().simulatedIm();
  im->init("im-key");
  std::string out = road.transcript("answer im message guide_tanaka 八点集合\n");
  EXPECT_THAT(out, HasSubstr("im: the chat is not connected; the message from guide_tanaka waits on the server until "
                             "the app connects\n"));
  EXPECT_TRUE(im->messages("guide_tanaka").empty());

  im->connectWithToken(
      "t", [](const std::string&) {}, [](int) {}, [] {});
  out = road.transcript(
      "answer im message guide_tanaka 西口见\nanswer im connect ok\nanswer im message guide_tanaka 好\n");
  EXPECT_TRUE(inOrder(out, {"waits on the server until the app connects (answer im connect ok)\n",
                            "im: connect answered ok; 2 messages the server held arrived\n",
                            "im: message from guide_tanaka arrived (3 unread)\n"}));
  EXPECT_EQ(im->messages("guide_tanaka").size(), 3u);
}

}  // namespace
}  // namespace selvaro::testing
