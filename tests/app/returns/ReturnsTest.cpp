// The outside apps returning to the client: which library gets each URL, the WeChat code exchange and the
// outside-account sign-in on the wire, what a login reply leaves in the session record, and WeChat Pay results.

#include <map>

#include "ReturnsFixture.h"
#include "app/api/SLbaseService.h"
#include "app/api/Signature.h"
#include "app/session/SessionRecord.h"
#include "net/HttpBodies.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

namespace selvaro {
namespace {

constexpr const char* kWeChatAuthUrl = "selvaro-wechat://oauth/?errCode=-2";
constexpr const char* kWeChatPayUrl = "selvaro-wechat://pay/?errCode=-1";
constexpr const char* kQqUrl = "selvaro-qq://auth/?result=cancel";
constexpr const char* kWeiboUrl = "selvaro-weibo://response/?statusCode=-1";
constexpr const char* kSafepayUrl = "alisdkdemo0://safepay/?result=%7B%22resultStatus%22%3A%229000%22%7D";

std::map<std::string, std::string> formOf(const HttpRequest& request) {
  std::map<std::string, std::string> out;
  for (auto& [k, v] : formDecode(request.body)) out[k] = v;
  return out;
}

TEST(ReturnRouting, HostAndFlowChooseTheLibrary) {
  struct Case {
    const char* name;
    int sdkType;
    const char* url;
    bool alipay;          // processed as an Alipay result first
    const char* library;  // "wechat", "qq" or "weibo"
    bool handled;         // openURL's answer
    bool awaited = false;  // a pay screen waits for a payment result
  };
  const Case kCases[] = {
      {"wechat login", 1, kWeChatAuthUrl, false, "wechat", true},
      {"wechat pay", 8, kWeChatPayUrl, false, "wechat", true},
      {"qq login", 2, kQqUrl, false, "qq", true},
      {"weibo login, an answer to no request", 3, kWeiboUrl, false, "weibo", false},
      {"no flow yet", 0, kWeiboUrl, false, "weibo", false},
      {"mobile login", 4, kWeiboUrl, false, "weibo", false},
      {"own account login", 5, kWeiboUrl, false, "weibo", false},
      {"alipay, then offered to weibo", 7, kSafepayUrl, true, "weibo", false, true},
      {"safepay nobody waits for", 7, kSafepayUrl, false, "weibo", false},
      {"safepay during a wechat login", 1, kSafepayUrl, false, "wechat", false, true},
      {"another app's url goes to the flow's library", 1, kWeiboUrl, false, "wechat", false},
      {"a host that only starts with safepay", 7, "alisdkdemo0://safepay.example/?result=x", false, "weibo", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ReturningApp a;
    a.launch();
    a.awaitPayment(c.sdkType, c.awaited);
    EXPECT_EQ(Application::shared().openURL(c.url, "com.example.outside"), c.handled);
    a.app.runUntilIdle();
    EXPECT_EQ(a.alipay().log().count("processOrderWithPaymentResult"), c.alipay ? 1u : 0u);
    const std::map<std::string, size_t> got = {{"wechat", a.wechat().log().count("handleOpenURL")},
                                               {"qq", a.qq().log().count("handleOpenURL")},
                                               {"weibo", a.weibo().log().count("handleOpenURL")}};
    for (const auto& [library, count] : got) EXPECT_EQ(count, library == c.library ? 1u : 0u) << library;
  }
}

TEST(ReturnRouting, OlderCallbackSkipsAlipay) {
  ReturningApp a;
  a.launch();
  ReturningApp::setFlow(SLThirdSDKModel::kAlipay);
  EXPECT_FALSE(a.delegate->handleOpenURL(kSafepayUrl));
  EXPECT_EQ(a.alipay().log().count("processOrderWithPaymentResult"), 0u);
  EXPECT_EQ(a.weibo().log().count("handleOpenURL"), 1u);
}

TEST(ReturnRouting, AlipayResultReachesThePaymentsOwnCallback) {
  ReturningApp a;
  a.launch();
  a.awaitPayment(SLThirdSDKModel::kAlipay);
  std::string status;
  Order order = makeAlipayOrder(AlipayMerchant::fromSettings(), {"T1", "接机", "接送机", "0.01"});
  auto signedOrder = AlipayOrderSigner::fromSettings().signedOrderString(order);
  ASSERT_TRUE(signedOrder);
  a.alipay().payOrder(*signedOrder, "alisdkdemo0", [&status](const Value& r) { status = getString(r, "resultStatus"); });
  a.alipay().answerPayment("9000");
  a.app.runUntilIdle();
  a.app.fake().respondJson(R"({})");  // Alipay's server took the payment
  a.app.runUntilIdle();
  EXPECT_EQ(status, "9000");
  EXPECT_EQ(a.weibo().log().count("handleOpenURL"), 1u);
}

class WeChatSignIn : public ::testing::Test, public ReturningApp {
 protected:
  void SetUp() override {
    launch();
    auto& settings = Settings::shared();
    settings.set("wechat_oauth_base", "https://oauth.test");
    settings.set("wechat_app_id", "wx-from-settings");
    settings.set("wechat_app_secret", "secret-from-settings");
    settings.set("user_api_base", "http://api.test");
    startSignIn(SLThirdSDKModel::kWeChatLogin);
  }
};

TEST_F(WeChatSignIn, CodeIsExchangedThenTheUnionIdSignsIn) {
  push().setRegistrationId("reg-1");
  wechat().answerAuth("code-1");
  app.runUntilIdle();
  auto exchange = findRequest("/sns/oauth2/access_token");
  ASSERT_TRUE(exchange);
  HttpRequest sent = app.fake().request(*exchange);
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.url,
            "https://oauth.test/sns/oauth2/access_token?appid=wx-from-settings&secret=secret-from-settings&code=code-1"
            "&grant_type=authorization_code");
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:登录中..."});

  answer(*exchange, R"({"access_token":"at","openid":"op-1","unionid":"union-1"})");
  auto auth = findRequest("/user/auth");
  ASSERT_TRUE(auth);
  sent = app.fake().request(*auth);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://api.test/user/auth");
  auto form = formOf(sent);
  EXPECT_EQ(form["authtype"], "weixin");
  EXPECT_EQ(form["authkey"], "union-1");
  EXPECT_EQ(form["devicetoken"], "reg-1");
  EXPECT_EQ(form["type"], "iOS");
  EXPECT_EQ(form["signature"],
            signatureOf({"weixin", "union-1", "reg-1", "iOS", Settings::shared().get("signing_salt")}));
  EXPECT_EQ(form.size(), 5u);
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "union-1");
  EXPECT_EQ(app.huds(), std::vector<std::string>{"spinner:登录中..."});
}

TEST_F(WeChatSignIn, CodeCannotAddFieldsToTheExchange) {
  wechat().answerAuth("c&appid=other");
  app.runUntilIdle();
  auto exchange = findRequest("/sns/oauth2/access_token");
  ASSERT_TRUE(exchange);
  const std::string url = app.fake().request(*exchange).url;
  EXPECT_NE(url.find("&code=c%26appid%3Dother&grant_type"), std::string::npos) << url;
  EXPECT_EQ(url.find("appid=other"), std::string::npos);
}

TEST(WeChatSignInEnds, WithoutAnAccountKeyNothingIsSent) {
  const std::string deep = R"({"unionid":"union-1","x":)" + std::string(300000, '[') + std::string(300000, ']') + "}";
  struct Case {
    const char* name;
    const char* reply;  // the token reply; null: the exchange fails on the transport
    int flowWhenReplied;
    const char* toast;  // "" for none
  };
  const Case kCases[] = {
      {"error reply", R"({"errcode":40029,"errmsg":"invalid code"})", 1, ""},
      {"null unionid", R"({"openid":"op","unionid":null})", 1, ""},
      {"not an object", "[]", 1, ""},
      {"the flow moved on", R"({"unionid":"union-1"})", 3, ""},
      {"no connection", nullptr, 1, SLbaseService::kNetworkMessage},
      {"nested past the limit", deep.c_str(), 1, SLbaseService::kNetworkMessage},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ReturningApp a;
    a.launch();
    a.startSignIn(SLThirdSDKModel::kWeChatLogin);
    NotificationRecorder heard({AppDelegate::kLoginInAppDelegate, AppDelegate::kLoginPhoneOccur});
    a.wechat().answerAuth("code-1");
    a.app.runUntilIdle();
    auto exchange = a.findRequest("/sns/oauth2/access_token");
    ASSERT_TRUE(exchange);
    ReturningApp::setFlow(c.flowWhenReplied);
    if (c.reply) {
      a.answer(*exchange, c.reply);
    } else {
      a.app.fake().fail(*exchange, "connection refused");
      a.app.runUntilIdle();
    }
    EXPECT_FALSE(a.findRequest("/user/auth"));
    EXPECT_TRUE(heard.entries().empty());
    std::vector<std::string> huds;
    if (*c.toast) huds.push_back(std::string("toast:") + c.toast);
    EXPECT_EQ(a.app.huds(), huds);
  }
}

TEST(WeChatSignInEnds, RefusalInWeChatSendsNothing) {
  ReturningApp a;
  a.launch();
  a.startSignIn(SLThirdSDKModel::kWeChatLogin);
  const size_t before = a.app.fake().requestCount();
  a.wechat().answerAuthError(WeChatResponse::kUserCancel);
  a.app.runUntilIdle();
  EXPECT_EQ(a.app.fake().requestCount(), before);
  EXPECT_TRUE(a.app.huds().empty());
}

TEST(WeiboSignIn, UidSignsInAndFallsBackToItAsDeviceToken) {
  struct Case {
    const char* registrationId;
    const char* deviceToken;
  };
  const Case kCases[] = {{"", "5820194733default"}, {"reg-7", "reg-7"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.registrationId);
    ReturningApp a;
    a.launch();
    a.startSignIn(SLThirdSDKModel::kWeiboLogin);
    a.push().setRegistrationId(c.registrationId);
    a.weibo().answerAuth("5820194733");
    a.app.runUntilIdle();
    auto auth = a.findRequest("/user/auth");
    ASSERT_TRUE(auth);
    auto form = formOf(a.app.fake().request(*auth));
    EXPECT_EQ(form["authtype"], "weibo");
    EXPECT_EQ(form["authkey"], "5820194733");
    EXPECT_EQ(form["devicetoken"], c.deviceToken);
    EXPECT_EQ(form["signature"],
              signatureOf({"weibo", "5820194733", c.deviceToken, "iOS", Settings::shared().get("signing_salt")}));
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "5820194733");
  }
}

TEST(WeiboSignIn, FailedAuthorisationSendsNothing) {
  ReturningApp a;
  a.launch();
  a.startSignIn(SLThirdSDKModel::kWeiboLogin);
  const size_t before = a.app.fake().requestCount();
  a.weibo().answerAuthFailed(WeiboAuthResponse::kUserCancel);
  a.app.runUntilIdle();
  EXPECT_EQ(a.app.fake().requestCount(), before);
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "");
}

TEST(OutsideLoginReply, BoundStoresUnboundAsksForAMobileNumberAndNoTokenDoesNothing) {
  enum class Outcome { Stored, AskForMobile, Nothing };
  struct Case {
    const char* name;
    const char* reply;
    Outcome outcome;
  };
  const Case kCases[] = {
      {"bound",
       R"({"err_code":"0","data":{"username":"traveller","token":"tk","nonce":"nc","avatar":"http://img.test/a.png",)"
       R"("rongtoken":"rt"}})",
       Outcome::Stored},
      {"bound, null avatar",
       R"({"err_code":"0","data":{"username":"traveller","token":"tk","nonce":"nc",)"
       R"("avatar":null,"rongtoken":"rt"}})",
       Outcome::Stored},
      {"unbound: a text", R"({"err_code":"0","err_msg":"请绑定手机号","data":""})", Outcome::AskForMobile},
      {"unbound: no data", R"({"err_code":"0"})", Outcome::AskForMobile},
      {"null token", R"({"err_code":"0","data":{"username":"traveller","token":null,"nonce":"nc"}})", Outcome::Nothing},
      {"empty token", R"({"err_code":"0","data":{"username":"traveller","token":"","nonce":"nc"}})", Outcome::Nothing},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ReturningApp a;
    a.launch();
    auto& defaults = UserDefaults::standard();
    defaults.setString(keys::kNonce, "old-nonce");
    defaults.setString(keys::kAvatar, "old-avatar");
    a.startSignIn(SLThirdSDKModel::kWeiboLogin);
    NotificationRecorder heard({AppDelegate::kLoginInAppDelegate, AppDelegate::kLoginPhoneOccur, "login_succeed"});
    a.weibo().answerAuth("5820194733");
    a.app.runUntilIdle();
    auto auth = a.findRequest("/user/auth");
    ASSERT_TRUE(auth);
    a.answer(*auth, c.reply);

    EXPECT_EQ(heard.count("login_succeed"), 0u);
    EXPECT_FALSE(defaults.hasKey(keys::kUserPasswd));
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().authkey, "5820194733");
    switch (c.outcome) {
      case Outcome::Stored: {
        ASSERT_EQ(heard.entries().size(), 1u);
        EXPECT_EQ(heard.entries()[0].name, AppDelegate::kLoginInAppDelegate);
        ASSERT_TRUE(a.lastLogin);
        EXPECT_EQ(a.lastLogin->username, "traveller");
        UserDefaults disk(defaults.filePath());  // written through at once
        EXPECT_EQ(disk.stringForKey(keys::kNonce), "nc");
        EXPECT_EQ(disk.stringForKey(keys::kToken), "tk");
        EXPECT_EQ(disk.stringForKey(keys::kUsername), "traveller");
        EXPECT_EQ(disk.stringForKey(keys::kRongToken), "rt");
        if (std::string(c.reply).find("\"avatar\":null") != std::string::npos)
          EXPECT_FALSE(disk.hasKey(keys::kAvatar));
        else
          EXPECT_EQ(disk.stringForKey(keys::kAvatar), "http://img.test/a.png");
        break;
      }
      case Outcome::AskForMobile:
        ASSERT_EQ(heard.entries().size(), 1u);
        EXPECT_EQ(heard.entries()[0].name, AppDelegate::kLoginPhoneOccur);
        EXPECT_FALSE(heard.entries()[0].hasObject);
        EXPECT_EQ(SessionRecord::nonce(), "old-nonce");
        break;
      case Outcome::Nothing:
        EXPECT_TRUE(heard.entries().empty());
        EXPECT_EQ(SessionRecord::nonce(), "old-nonce");
        EXPECT_EQ(SessionRecord::avatar(), "old-avatar");
        EXPECT_FALSE(defaults.hasKey(keys::kToken));
        break;
    }
  }
}

TEST(WeChatPay, ErrorCodesBecomeNotifications) {
  struct Case {
    int errCode;
    bool awaited;        // a pay screen handed the payment over
    const char* posted;  // "" for nothing
  };
  const Case kCases[] = {{0, true, AppDelegate::kWeiXinPaySucceed}, {-2, true, AppDelegate::kWeiXinPayFailed},
                         {-1, true, ""},
                         {-3, true, ""},
                         {0, false, ""},
                         {-2, false, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.errCode) + (c.awaited ? " awaited" : " unsolicited"));
    ReturningApp a;
    a.launch();
    a.awaitPayment(SLThirdSDKModel::kWeChatPay, c.awaited);
    NotificationRecorder heard({AppDelegate::kWeiXinPaySucceed, AppDelegate::kWeiXinPayFailed});
    a.wechat().answerPay(c.errCode);
    a.app.runUntilIdle();
    if (*c.posted) {
      ASSERT_EQ(heard.entries().size(), 1u);
      EXPECT_EQ(heard.entries()[0].name, c.posted);
      EXPECT_FALSE(heard.entries()[0].hasObject);
    } else {
      EXPECT_TRUE(heard.entries().empty());
    }
  }
}

TEST(WeChatPay, AnAuthorisationAnswerDuringAPaymentIsIgnored) {
  ReturningApp a;
  a.launch();
  ReturningApp::setFlow(SLThirdSDKModel::kWeChatPay);
  NotificationRecorder heard({AppDelegate::kWeiXinPaySucceed, AppDelegate::kWeiXinPayFailed});
  const size_t before = a.app.fake().requestCount();
  a.wechat().answerAuth("code-1");
  a.app.runUntilIdle();
  EXPECT_EQ(a.app.fake().requestCount(), before);
  EXPECT_TRUE(heard.entries().empty());
}

}  // namespace
}  // namespace selvaro
