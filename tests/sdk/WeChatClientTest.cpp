#include <functional>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "crypto/Digest.h"
#include "platform/foundation/Settings.h"
#include "sdk/wechat/SimulatedWeChatClient.h"

namespace selvaro {
namespace {

class Responses : public WeChatDelegate {
 public:
  void onResp(const WeChatResponse& r) override { seen.push_back(r); }
  std::vector<WeChatResponse> seen;
};

class WeChatClientTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    wechat = OutsideServices::shared().simulatedWeChat();
    // The way the app would wire it: the platform's open-URL callback hands the URL to the library.
    OutsideServices::shared().setReturnHandler([this](const std::string& url) {
      returned.push_back(url);
      wechat->handleOpenURL(url, delegate);
    });
  }
  std::shared_ptr<SimulatedWeChatClient> wechat;
  std::shared_ptr<Responses> delegate = std::make_shared<Responses>();
  std::vector<std::string> returned;
  const std::string appId = "wx0a1b2c3d4e5f6a7b";
};

// Signed as the merchant signs it, written out by hand in the order of the field names.
WeChatPayRequest signedPay(const std::string& appId) {
  WeChatPayRequest pay{appId,
                       "1900000109",
                       "wx201410272009395522657a690389285100",
                       "5K8264ILTKCH16CQ2502SI8ZNMTM67VS",
                       1412000000,
                       "Sign=WXPay",
                       ""};
  pay.sign = md5HexUpper("appid=" + appId + "&noncestr=" + pay.nonceStr + "&package=Sign=WXPay&partnerid=1900000109" +
                         "&prepayid=" + pay.prepayId +
                         "&timestamp=1412000000&key=" + Settings::shared().get("wechat_pay_api_key"));
  return pay;
}

TEST_F(WeChatClientTest, AuthAnswerReturnsThroughTheAppToTheDelegate) {
  EXPECT_FALSE(wechat->sendAuthRequest({"snsapi_userinfo", "VX_SH", appId}));  // not registered yet
  EXPECT_TRUE(wechat->registerApp(appId));
  EXPECT_TRUE(wechat->sendAuthRequest({"snsapi_message,snsapi_userinfo", "VX_SH", appId}));
  auto request = wechat->log().last("sendAuthRequest");
  EXPECT_EQ(request->args["scope"], "snsapi_message,snsapi_userinfo");
  EXPECT_EQ(request->args["state"], "VX_SH");
  EXPECT_EQ(request->args["openIdIsAppId"], true);

  wechat->answerAuth("CODE-123");
  EXPECT_TRUE(delegate->seen.empty());
  run();
  ASSERT_EQ(delegate->seen.size(), 1u);
  EXPECT_EQ(delegate->seen[0].kind, WeChatResponse::Kind::kAuth);
  EXPECT_EQ(delegate->seen[0].errCode, 0);
  EXPECT_EQ(delegate->seen[0].code, "CODE-123");
  EXPECT_EQ(delegate->seen[0].state, "VX_SH");  // echoed from the request

  wechat->answerAuthError(WeChatResponse::kUserCancel);
  run();
  ASSERT_EQ(delegate->seen.size(), 2u);
  EXPECT_EQ(delegate->seen[1].errCode, WeChatResponse::kUserCancel);
  EXPECT_EQ(delegate->seen[1].code, "");

  std::string text = logText(wechat->log());
  EXPECT_EQ(text.find(appId), std::string::npos);
  EXPECT_EQ(text.find("CODE-123"), std::string::npos);
  EXPECT_TRUE(wechat->appIdIs(appId));
}

TEST_F(WeChatClientTest, PayRequestIsRecordedAndEachResultCodeReachesTheDelegate) {
  wechat->registerApp(appId);
  const WeChatPayRequest pay = signedPay(appId);
  EXPECT_TRUE(wechat->sendPayRequest(pay));
  EXPECT_EQ(wechat->pendingPrepayId(), pay.prepayId);
  auto recorded = wechat->log().last("sendPayRequest")->args;
  EXPECT_EQ(recorded["appId"], "***");
  EXPECT_EQ(recorded["appIdIsRegistered"], true);
  EXPECT_EQ(recorded["prepayId"], pay.prepayId);
  EXPECT_EQ(recorded["timeStamp"], 1412000000u);
  EXPECT_EQ(recorded["package"], "Sign=WXPay");
  EXPECT_EQ(recorded["verified"], true);

  // The first answer ends the payment; the WeChat app returns the later ones as they come.
  const int kCodes[] = {-2, -1, 0};
  for (int code : kCodes) wechat->answerPay(code);
  run();
  ASSERT_EQ(delegate->seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(delegate->seen[i].kind, WeChatResponse::Kind::kPay);
    EXPECT_EQ(delegate->seen[i].errCode, kCodes[i]);
  }
}

TEST_F(WeChatClientTest, APaidPaymentIsToldToWeChatPayWhichNotifiesTheMerchant) {
  wechat->registerApp(appId);
  const std::string base = Settings::shared().get("wechat_pay_api_base");
  struct Case {
    const char* name;
    int errCode;
    bool verified;
    bool told;
  };
  const Case kCases[] = {{"cancelled", WeChatResponse::kUserCancel, true, false},
                         {"failed", WeChatResponse::kCommon, true, false},
                         {"a request that does not verify", WeChatResponse::kSuccess, false, false},
                         {"paid", WeChatResponse::kSuccess, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WeChatPayRequest pay = signedPay(appId);
    if (!c.verified) pay.sign.clear();
    wechat->sendPayRequest(pay);
    wechat->answerPay(c.errCode);
    run();
    ASSERT_EQ(transport->requestCount(), c.told ? 1u : 0u);
  }
  EXPECT_EQ(transport->lastRequest().url, base + SimulatedWeChatClient::kPaidPath);
  EXPECT_EQ(transport->lastForm(), (FormFields{{"prepay_id", signedPay(appId).prepayId}}));
  wechat->answerPay(WeChatResponse::kSuccess);  // no payment waits any more
  EXPECT_EQ(transport->requestCount(), 1u);

  // Only once WeChat Pay took it does the WeChat app return "paid".
  run();
  delegate->seen.clear();
  EXPECT_TRUE(wechat->reportingPayment());
  transport->respondJson(R"({"merchant_answer":"SUCCESS"})");
  run();
  ASSERT_EQ(wechat->log().count("reportPayment"), 1u);
  EXPECT_EQ(wechat->log().last("reportPayment")->args["status"], 200);
  EXPECT_FALSE(wechat->reportingPayment());
  ASSERT_EQ(delegate->seen.size(), 1u);
  EXPECT_EQ(delegate->seen[0].errCode, WeChatResponse::kSuccess);
}

// What WeChat Pay does not take, the WeChat app cannot pay: it returns -1, never 0, and says why.
TEST_F(WeChatClientTest, APaymentWeChatPayRefusesReturnsAsFailed) {
  wechat->registerApp(appId);
  struct Case {
    const char* name;
    std::function<void(FakeTransport&)> answer;
    const char* refusal;
  };
  const Case kCases[] = {
      {"a prepay id it does not know",
       [](FakeTransport& t) { t.respondJson(404, "application/json", R"({"error":"no prepay id wx1 waiting"})"); },
       "no prepay id wx1 waiting"},
      {"no answer", [](FakeTransport& t) { t.fail("timed out"); }, "its server did not answer: timed out"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    delegate->seen.clear();
    ASSERT_TRUE(wechat->sendPayRequest(signedPay(appId)));
    EXPECT_EQ(wechat->answerPay(WeChatResponse::kSuccess), "");
    run();
    EXPECT_TRUE(delegate->seen.empty()) << "nothing returns before WeChat Pay answered";
    c.answer(*transport);
    run();
    EXPECT_FALSE(wechat->reportingPayment());
    EXPECT_EQ(wechat->refusal(), c.refusal);
    ASSERT_EQ(delegate->seen.size(), 1u);
    EXPECT_EQ(delegate->seen[0].errCode, WeChatResponse::kCommon);
  }
  // A late answer for a payment the app no longer waits for does not reach the one handed over since.
  delegate->seen.clear();
  ASSERT_TRUE(wechat->sendPayRequest(signedPay(appId)));
  wechat->answerPay(WeChatResponse::kSuccess);
  ASSERT_TRUE(wechat->sendPayRequest(signedPay(appId)));
  EXPECT_FALSE(wechat->reportingPayment());
  transport->respondJson(R"({})");
  run();
  EXPECT_TRUE(delegate->seen.empty());
  EXPECT_FALSE(wechat->pendingPrepayId().empty());
}

TEST_F(WeChatClientTest, APayRequestWhoseSignDoesNotVerifyIsRefusedAtOnce) {
  wechat->registerApp(appId);
  struct Case {
    const char* name;
    void (*change)(WeChatPayRequest&);
  };
  const Case kCases[] = {
      {"another prepay id", [](WeChatPayRequest& p) { p.prepayId += "0"; }},
      {"another time", [](WeChatPayRequest& p) { p.timeStamp += 1; }},
      {"sign in lower case",
       [](WeChatPayRequest& p) {
         for (auto& c : p.sign) c = static_cast<char>(std::tolower(c));
       }},
      {"no sign", [](WeChatPayRequest& p) { p.sign.clear(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    delegate->seen.clear();
    WeChatPayRequest pay = signedPay(appId);
    c.change(pay);
    EXPECT_TRUE(wechat->sendPayRequest(pay));
    EXPECT_EQ(wechat->log().last("sendPayRequest")->args["verified"], false);
    EXPECT_EQ(wechat->pendingPrepayId(), "");
    run();
    ASSERT_EQ(delegate->seen.size(), 1u);
    EXPECT_EQ(delegate->seen[0].errCode, WeChatResponse::kCommon);
  }
  // Before registration nothing reaches WeChat at all.
  OutsideServices::reset();
  EXPECT_FALSE(OutsideServices::shared().simulatedWeChat()->sendPayRequest(signedPay(appId)));
}

TEST_F(WeChatClientTest, OtherUrlsAreNotTakenAndAGoneDelegateGetsNothing) {
  const char* kOthers[] = {"", "garbage", "alisdkdemo0://safepay/?result=%7B%7D", "selvaro-qq://auth?result=ok",
                           "selvaro-wechat://elsewhere?errCode=0"};
  for (const char* url : kOthers) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(wechat->handleOpenURL(url, delegate));
  }
  // A mangled code still makes a failed response rather than a success.
  EXPECT_TRUE(wechat->handleOpenURL("selvaro-wechat://pay/?errCode=zero", delegate));
  run();
  ASSERT_EQ(delegate->seen.size(), 1u);
  EXPECT_NE(delegate->seen[0].errCode, 0);

  OutsideServices::shared().setReturnHandler(nullptr);
  std::weak_ptr<WeChatDelegate> gone;
  {
    auto shortLived = std::make_shared<Responses>();
    gone = shortLived;
    EXPECT_TRUE(wechat->handleOpenURL(wechat->answerPay(0), gone));
  }
  run();  // nothing to call and nothing crashes
  EXPECT_EQ(delegate->seen.size(), 1u);
}

}  // namespace
}  // namespace selvaro
