#include <string>
#include <vector>

#include "SdkFixture.h"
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
  WeChatPayRequest pay{
      appId,      "1900000109", "wx201410272009395522657a690389285100", "5K8264ILTKCH16CQ2502SI8ZNMTM67VS",
      1412000000, "Sign=WXPay", "C380BEC2BFD727A4B6845133519F3AD6"};
  EXPECT_TRUE(wechat->sendPayRequest(pay));
  auto recorded = wechat->log().last("sendPayRequest")->args;
  EXPECT_EQ(recorded["appId"], "***");
  EXPECT_EQ(recorded["appIdIsRegistered"], true);
  EXPECT_EQ(recorded["prepayId"], pay.prepayId);
  EXPECT_EQ(recorded["timeStamp"], 1412000000u);
  EXPECT_EQ(recorded["package"], "Sign=WXPay");

  const int kCodes[] = {0, -2, -1};
  for (int code : kCodes) wechat->answerPay(code);
  run();
  ASSERT_EQ(delegate->seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(delegate->seen[i].kind, WeChatResponse::Kind::kPay);
    EXPECT_EQ(delegate->seen[i].errCode, kCodes[i]);
  }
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
