#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/weibo/SimulatedWeiboClient.h"

namespace selvaro {
namespace {

class Responses : public WeiboDelegate {
 public:
  void didReceiveWeiboResponse(const WeiboAuthResponse& r) override { seen.push_back(r); }
  std::vector<WeiboAuthResponse> seen;
};

class WeiboClientTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    weibo = OutsideServices::shared().simulatedWeibo();
    OutsideServices::shared().setReturnHandler([this](const std::string& url) { weibo->handleOpenURL(url, delegate); });
  }
  std::shared_ptr<SimulatedWeiboClient> weibo;
  std::shared_ptr<Responses> delegate = std::make_shared<Responses>();
};

TEST_F(WeiboClientTest, AuthRequestIsRecordedAndTheAnswerCarriesTheUserId) {
  EXPECT_FALSE(weibo->sendAuthRequest("https://example.invalid/redirect", "all"));  // not registered yet
  EXPECT_TRUE(weibo->registerApp("471920645"));
  EXPECT_TRUE(weibo->sendAuthRequest("https://example.invalid/redirect", "all"));
  EXPECT_EQ(weibo->log().last("sendAuthRequest")->args,
            (Value{{"redirectUri", "https://example.invalid/redirect"}, {"scope", "all"}}));
  EXPECT_EQ(weibo->log().last("registerApp")->args["appKey"], "***");
  EXPECT_TRUE(weibo->appKeyIs("471920645"));
  EXPECT_EQ(logText(weibo->log()).find("471920645"), std::string::npos);

  weibo->answerAuth("5823746190");
  weibo->answerAuth("5823746190");  // that request is answered: the library has no request for this one
  EXPECT_TRUE(weibo->sendAuthRequest("https://example.invalid/redirect", "all"));
  weibo->answerAuthFailed(WeiboAuthResponse::kUserCancel);
  run();
  ASSERT_EQ(delegate->seen.size(), 2u);
  EXPECT_EQ(delegate->seen[0].statusCode, WeiboAuthResponse::kSuccess);
  EXPECT_EQ(delegate->seen[0].userId, "5823746190");
  EXPECT_EQ(getString(delegate->seen[0].userInfo, "uid"), "5823746190");
  EXPECT_EQ(delegate->seen[1].statusCode, WeiboAuthResponse::kUserCancel);
  EXPECT_EQ(delegate->seen[1].userId, "");
  EXPECT_EQ(getMember(delegate->seen[1].userInfo, "uid"), nullptr);
}

TEST_F(WeiboClientTest, ForeignOrMangledUrls) {
  EXPECT_FALSE(weibo->handleOpenURL("alisdkdemo0://safepay/?result=%7B%7D", delegate));
  EXPECT_FALSE(weibo->handleOpenURL("selvaro-wechat://oauth?errCode=0", delegate));
  // Like the real library, it answers only a request it sent, and each one once.
  EXPECT_FALSE(weibo->handleOpenURL("selvaro-weibo://response?statusCode=0&uid=1", delegate));
  weibo->registerApp("471920645");
  ASSERT_TRUE(weibo->sendAuthRequest("https://example.invalid/redirect", "all"));
  EXPECT_FALSE(weibo->handleOpenURL("selvaro-weibo://response?requestId=7&statusCode=0&uid=1", delegate));
  // Ours but without a readable status: a failure, never a sign-in with an empty uid.
  EXPECT_TRUE(weibo->handleOpenURL("selvaro-weibo://response?requestId=1&uid=1", delegate));
  EXPECT_FALSE(weibo->handleOpenURL("selvaro-weibo://response?requestId=1&statusCode=0&uid=1", delegate));
  run();
  ASSERT_EQ(delegate->seen.size(), 1u);
  EXPECT_NE(delegate->seen[0].statusCode, WeiboAuthResponse::kSuccess);
}

}  // namespace
}  // namespace selvaro
