#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/ReturnUrl.h"
#include "sdk/alipay/SimulatedAlipayClient.h"

namespace selvaro {
namespace {

class AlipayClientTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    alipay = OutsideServices::shared().simulatedAlipay();
    OutsideServices::shared().setReturnHandler([this](const std::string& url) {
      alipay->processOrderWithPaymentResult(url, [this](const Value& r) { fallback.push_back(r); });
    });
  }
  void pay() {
    alipay->payOrder("partner=\"2088\"&sign=\"abc%3D\"&sign_type=\"RSA\"", "alisdkdemo0",
                     [this](const Value& r) { results.push_back(r); });
  }
  std::shared_ptr<SimulatedAlipayClient> alipay;
  std::vector<Value> results;
  std::vector<Value> fallback;
};

TEST_F(AlipayClientTest, ResultComesBackThroughASafepayUrlToTheOrdersCallback) {
  pay();
  auto order = alipay->log().last("payOrder")->args;
  EXPECT_EQ(order["orderString"], "partner=\"2088\"&sign=\"abc%3D\"&sign_type=\"RSA\"");
  EXPECT_EQ(order["fromScheme"], "alisdkdemo0");

  std::string url = alipay->answerPayment("9000", "支付成功");
  auto parsed = ReturnUrl::parse(url);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->scheme, "alisdkdemo0");
  EXPECT_EQ(parsed->host, "safepay");
  EXPECT_TRUE(results.empty());
  run();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(getString(results[0], "resultStatus"), "9000");
  EXPECT_EQ(getString(results[0], "memo"), "支付成功");
  EXPECT_TRUE(fallback.empty());
  EXPECT_FALSE(alipay->paymentInProgress());

  // With no payment waiting, a late return goes to the fallback.
  alipay->answerPayment("6001");
  run();
  EXPECT_EQ(results.size(), 1u);
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(getString(fallback[0], "resultStatus"), "6001");
}

TEST_F(AlipayClientTest, UrlsWithoutAReadableResultReachNoCallback) {
  pay();
  const char* kBroken[] = {"alisdkdemo0://safepay/", "alisdkdemo0://safepay/?result=%7Bnot%20json",
                           "alisdkdemo0://safepay/?result=%5B1%5D", "alisdkdemo0://other/?result=%7B%7D", "junk"};
  for (const char* url : kBroken) {
    SCOPED_TRACE(url);
    alipay->processOrderWithPaymentResult(url, [this](const Value& r) { fallback.push_back(r); });
    EXPECT_EQ(alipay->log().last("processOrderWithPaymentResult")->args["handled"], false);
  }
  run();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(fallback.empty());
  EXPECT_TRUE(alipay->paymentInProgress());  // the payment still waits for its real answer
}

}  // namespace
}  // namespace selvaro
