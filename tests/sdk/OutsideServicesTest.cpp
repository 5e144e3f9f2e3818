#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/ReturnUrl.h"
#include "sdk/im/SimulatedImClient.h"
#include "sdk/wechat/SimulatedWeChatClient.h"

namespace selvaro {
namespace {

using OutsideServicesTest = SdkFixture;

class OtherWeChat : public WeChatClient {
 public:
  bool registerApp(const std::string&) override { return true; }
  bool sendAuthRequest(const WeChatAuthRequest&) override { return true; }
  bool sendPayRequest(const WeChatPayRequest&) override { return true; }
  bool handleOpenURL(const std::string&, std::weak_ptr<WeChatDelegate>) override { return false; }
};

TEST_F(OutsideServicesTest, SimulatedUntilReplacedAndBackAfterReset) {
  auto& services = OutsideServices::shared();
  ASSERT_NE(services.simulatedWeChat(), nullptr);
  EXPECT_EQ(services.wechat(), services.simulatedWeChat());

  auto other = std::make_shared<OtherWeChat>();
  services.install(std::shared_ptr<WeChatClient>(other));
  EXPECT_EQ(services.wechat(), other);
  EXPECT_EQ(services.simulatedWeChat(), nullptr);
  EXPECT_NE(services.simulatedIm(), nullptr);  // the others stay

  auto im = services.simulatedIm();
  im->init("key");
  OutsideServices::reset();
  EXPECT_NE(services.simulatedWeChat(), nullptr);
  EXPECT_EQ(services.simulatedIm()->log().size(), 0u);  // a fresh client, not the used one
}

TEST_F(OutsideServicesTest, ReturningUrlReachesTheHandlerOnTheMainLoopOnly) {
  std::vector<std::string> opened;
  OutsideServices::shared().setReturnHandler([&](const std::string& url) { opened.push_back(url); });

  std::string url = OutsideServices::shared().simulatedWeChat()->answerPay(0);
  EXPECT_TRUE(opened.empty());
  run();
  EXPECT_EQ(opened, std::vector<std::string>{url});

  OutsideServices::reset();  // drops the handler: answers then go nowhere
  OutsideServices::shared().simulatedWeChat()->answerPay(0);
  run();
  EXPECT_EQ(opened.size(), 1u);
}

TEST(ReturnUrl, ValuesSurviveTheRoundTrip) {
  const std::string awkward = "a&b=c d\"e%f+中文/?#";
  ReturnUrl url{"alisdkdemo0", "safepay", "", {{"result", awkward}, {"k", ""}}};
  auto parsed = ReturnUrl::parse(url.text());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->scheme, "alisdkdemo0");
  EXPECT_EQ(parsed->host, "safepay");
  EXPECT_EQ(parsed->param("result"), awkward);
  EXPECT_EQ(parsed->param("k"), "");
  EXPECT_EQ(parsed->param("absent"), "");
}

TEST(ReturnUrl, OddInputParsesOrIsRefusedWithoutThrowing) {
  struct Case {
    const char* url;
    bool parses;
    const char* host;
    const char* value;  // of "v"
  };
  const Case kCases[] = {
      {"", false, "", ""},
      {"no scheme here", false, "", ""},
      {"://host", false, "", ""},
      {"sp ace://host", false, "", ""},
      {"X-App://SafePay?v=1", true, "safepay", "1"},
      {"x://h/?v=%zz%4", true, "h", "%zz%4"},  // broken escapes kept as they are
      {"x://h?v=1&&v=2&=&w", true, "h", "2"},
      {"x://h?v=a#fragment", true, "h", "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    auto parsed = ReturnUrl::parse(c.url);
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->param("v"), c.value);
  }
}

}  // namespace
}  // namespace selvaro
