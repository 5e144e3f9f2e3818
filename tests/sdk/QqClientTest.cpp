#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/qq/SimulatedQqClient.h"

namespace selvaro {
namespace {

class Logins : public QqLoginDelegate {
 public:
  void tencentDidLogin(const QqAuthorization& a) override { seen.push_back("login:" + a.openId + ":" + a.accessToken); }
  void tencentDidNotLogin(bool cancelled) override { seen.push_back(cancelled ? "cancelled" : "failed"); }
  std::vector<std::string> seen;
};

class QqClientTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    qq = OutsideServices::shared().simulatedQq();
    OutsideServices::shared().setReturnHandler([this](const std::string& url) { qq->handleOpenURL(url); });
  }
  std::shared_ptr<SimulatedQqClient> qq;
  std::shared_ptr<Logins> delegate = std::make_shared<Logins>();
};

TEST_F(QqClientTest, AuthorisationIsRecordedAndEachAnswerReachesTheDelegate) {
  const std::vector<std::string> permissions = {"get_user_info", "get_simple_userinfo", "add_album"};
  EXPECT_TRUE(qq->authorize("1104567890", permissions, true, delegate));
  auto request = qq->log().last("authorize")->args;
  EXPECT_EQ(request["permissions"], Value(permissions));
  EXPECT_EQ(request["allowBrowser"], true);
  EXPECT_EQ(request["appId"], "***");
  EXPECT_TRUE(qq->appIdIs("1104567890"));

  std::string url = qq->answerLogin("OPENID-42", "qq-token-secret");
  EXPECT_EQ(url.find("qq-token-secret"), std::string::npos);  // the token travels outside the URL
  qq->answerLogin("OPENID-43", "");
  qq->answerLoginFailed(true);
  qq->answerLoginFailed(false);
  EXPECT_TRUE(delegate->seen.empty());
  run();
  EXPECT_EQ(delegate->seen,
            (std::vector<std::string>{"login:OPENID-42:qq-token-secret", "login:OPENID-43:", "cancelled", "failed"}));
  std::string text = logText(qq->log());
  EXPECT_EQ(text.find("qq-token-secret"), std::string::npos);
  EXPECT_EQ(text.find("1104567890"), std::string::npos);
}

TEST_F(QqClientTest, OtherUrlsAreNotTaken) {
  qq->authorize("1104567890", {}, true, delegate);
  const char* kOthers[] = {"", "selvaro-weibo://response?statusCode=0", "selvaro-qq://other?result=ok", "::"};
  for (const char* url : kOthers) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(qq->handleOpenURL(url));
  }
  run();
  EXPECT_TRUE(delegate->seen.empty());
}

}  // namespace
}  // namespace selvaro
