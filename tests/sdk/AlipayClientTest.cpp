#include <openssl/evp.h>
#include <openssl/x509.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "crypto/Base64.h"
#include "net/HttpBodies.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "platform/foundation/Settings.h"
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
  void TearDown() override {
    Settings::reload();
    SdkFixture::TearDown();
  }
  static Order order(const std::string& subject = "成田机场接机", const std::string& amount = "120.50") {
    AlipayMerchant merchant{"2088000000000001", "pay@example.com", "m.alipay.com",
                            "http://m.test/alipay/notifyurlapp.html", "alisdkdemo0"};
    return makeAlipayOrder(merchant, {"T20261212001", subject, "接送机", amount});
  }
  // Signed with the merchant key of the settings, whose public half the stand-in checks with.
  static std::string signedOrder(const Order& o = order()) {
    auto text = AlipayOrderSigner::fromSettings().signedOrderString(o);
    EXPECT_TRUE(text);
    return text.value_or("");
  }
  void pay(const std::string& orderString = signedOrder()) {
    alipay->payOrder(orderString, "alisdkdemo0", [this](const Value& r) { results.push_back(r); });
  }
  std::shared_ptr<SimulatedAlipayClient> alipay;
  std::vector<Value> results;
  std::vector<Value> fallback;
};

TEST_F(AlipayClientTest, ResultComesBackThroughASafepayUrlToTheOrdersCallback) {
  pay();
  auto order = alipay->log().last("payOrder")->args;
  EXPECT_EQ(order["orderString"], signedOrder());
  EXPECT_EQ(order["verified"], true);
  EXPECT_EQ(order["fromScheme"], "alisdkdemo0");

  std::string url = alipay->answerPayment("6001", "用户中途取消");
  auto parsed = ReturnUrl::parse(url);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->scheme, "alisdkdemo0");
  EXPECT_EQ(parsed->host, "safepay");
  EXPECT_TRUE(results.empty());
  run();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(getString(results[0], "resultStatus"), "6001");
  EXPECT_EQ(getString(results[0], "memo"), "用户中途取消");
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

TEST_F(AlipayClientTest, VerifiedOrderIsRecordedFieldByField) {
  pay(signedOrder(order(R"(门票 & "美食")", "0.01")));
  run();
  EXPECT_TRUE(results.empty());  // it waits for the user's answer
  EXPECT_TRUE(alipay->paymentInProgress());
  const Value& fields = alipay->lastOrder();
  EXPECT_EQ(fields.size(), 12u);
  EXPECT_EQ(getString(fields, "partner"), "2088000000000001");
  EXPECT_EQ(getString(fields, "out_trade_no"), "T20261212001");
  EXPECT_EQ(getString(fields, "subject"), R"(门票 & "美食")");
  EXPECT_EQ(getString(fields, "total_fee"), "0.01");
  EXPECT_EQ(getString(fields, "show_url"), "m.alipay.com");
}

TEST_F(AlipayClientTest, OrderWhoseSignatureDoesNotVerifyIsRefusedAtOnce) {
  const std::string good = signedOrder();
  const std::string order = good.substr(0, good.rfind("&sign="));
  const std::string signature = good.substr(good.rfind("&sign="));
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // The signature of one order on another: the amount or the subject changed after signing.
  const std::string otherSignature = [&] {
    const std::string other = signedOrder(AlipayClientTest::order("成田机场接机", "1.00"));
    return other.substr(other.rfind("&sign="));
  }();
  struct Case {
    const char* name;
    std::string text;
  };
  const Case kCases[] = {
      {"amount changed after signing", replaced(good, R"(total_fee="120.50")", R"(total_fee="0.01")")},
      {"a pair added after signing", order + R"(&extra="1")" + signature},
      {"another order's signature", order + otherSignature},
      {"no signature at all", order},
      {"sign_type dropped", good.substr(0, good.rfind("&sign_type="))},
      {"signature not escaped Base64", order + R"(&sign="%ZZ"&sign_type="RSA")"},
      {"signature cut short", replaced(good, "%3D\"", "\"")},
      {"empty", ""},
  };
  pay();  // a good order first: a refused one must not overwrite what it recorded
  const Value recorded = alipay->lastOrder();
  results.clear();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    results.clear();
    pay(c.text);
    EXPECT_EQ(alipay->log().last("payOrder")->args["verified"], false);
    run();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(getString(results[0], "resultStatus"), SimulatedAlipayClient::kRejectedStatus);
    EXPECT_FALSE(alipay->paymentInProgress());
    EXPECT_EQ(alipay->lastOrder(), recorded);
  }
}

TEST_F(AlipayClientTest, APaidOrderIsToldToAlipaysServer) {
  pay();
  EXPECT_EQ(alipay->answerPayment("9000", "支付成功"), "") << "nothing returns before Alipay's server answered";
  EXPECT_TRUE(alipay->reportingPayment());
  ASSERT_EQ(transport->requestCount(), 1u);
  const HttpRequest report = transport->lastRequest();
  EXPECT_EQ(report.method, "POST");
  EXPECT_EQ(report.url, Settings::shared().get("alipay_api_base") + SimulatedAlipayClient::kPaidPath);
  // The order as it was handed over, signed by the merchant: Alipay's server takes nothing else, and it, not the
  // app, signs the notification to the merchant's server.
  EXPECT_EQ(transport->lastForm(), (FormFields{{"order", signedOrder()}}));

  // Logged once Alipay's server answered, and only then does the Alipay app return "paid".
  run();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(alipay->log().count("reportPayment"), 0u);
  transport->respondJson(R"({"merchant_answer":"success"})");
  run();
  ASSERT_EQ(alipay->log().count("reportPayment"), 1u);
  EXPECT_EQ(alipay->log().last("reportPayment")->args["outTradeNo"], "T20261212001");
  EXPECT_EQ(alipay->log().last("reportPayment")->args["status"], 200);
  EXPECT_FALSE(alipay->reportingPayment());
  EXPECT_EQ(alipay->refusal(), "");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(getString(results[0], "resultStatus"), "9000");
  EXPECT_EQ(getString(results[0], "memo"), "支付成功");
}

// What Alipay's server does not take, the Alipay app cannot pay: it returns 4000, never "9000", and says why.
TEST_F(AlipayClientTest, APaymentAlipaysServerRefusesReturnsAsFailed) {
  struct Case {
    const char* name;
    std::function<void(FakeTransport&)> answer;
    const char* refusal;
  };
  const Case kCases[] = {
      {"the trade was paid already",
       [](FakeTransport& t) { t.respondJson(409, "application/json", R"({"error":"trade T1 was paid already"})"); },
       "trade T1 was paid already"},
      {"an amount it cannot take",
       [](FakeTransport& t) { t.respondJson(400, "application/json", R"({"error":"total_fee is wrong"})"); },
       "total_fee is wrong"},
      {"a refusal that says nothing", [](FakeTransport& t) { t.respondJson(500, "text/html", "<h1>oops</h1>"); },
       "HTTP 500"},
      {"a redirect, which takes nothing", [](FakeTransport& t) { t.respondJson(300, "text/html", ""); }, "HTTP 300"},
      {"no answer", [](FakeTransport& t) { t.fail("connection refused"); },
       "its server did not answer: connection refused"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    results.clear();
    pay();
    alipay->answerPayment("9000");
    c.answer(*transport);
    run();
    EXPECT_FALSE(alipay->reportingPayment());
    EXPECT_EQ(alipay->refusal(), c.refusal);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(getString(results[0], "resultStatus"), SimulatedAlipayClient::kRejectedStatus);
    EXPECT_EQ(getString(results[0], "memo"), "订单支付失败");
    EXPECT_FALSE(alipay->paymentInProgress());
  }
}

// The answer for a payment the app no longer waits for does not reach the one handed over since.
TEST_F(AlipayClientTest, AServersLateAnswerDoesNotEndTheNextPayment) {
  pay();
  alipay->answerPayment("9000");
  pay();
  EXPECT_FALSE(alipay->reportingPayment());
  transport->respondJson(R"({})");
  run();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(alipay->awaitingAnswer());
  EXPECT_EQ(alipay->log().count("reportPayment"), 1u);
}

TEST_F(AlipayClientTest, NothingIsToldUnlessAWaitingVerifiedOrderIsPaid) {
  struct Case {
    const char* name;
    std::function<void()> play;
  };
  const Case kCases[] = {
      {"cancelled", [this] { pay(), alipay->answerPayment("6001"); }},
      {"failed", [this] { pay(), alipay->answerPayment("4000"); }},
      {"an order that does not verify", [this] { pay(R"(partner="1")"), alipay->answerPayment("9000"); }},
      {"no order waiting", [this] { alipay->answerPayment("9000"); }},
      {"paid after it was cancelled", [this] { pay(), alipay->answerPayment("6001"), alipay->answerPayment("9000"); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OutsideServices::reset();
    alipay = OutsideServices::shared().simulatedAlipay();
    c.play();
    run();
    EXPECT_EQ(transport->requestCount(), 0u);
  }
  // Only the one payment is told, however often it is answered.
  pay();
  alipay->answerPayment("9000");
  alipay->answerPayment("9000");
  EXPECT_EQ(transport->requestCount(), 1u);
}

std::string otherPublicKey() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{1024}),
                                                          EVP_PKEY_free);
  unsigned char* der = nullptr;
  const int n = i2d_PUBKEY(key.get(), &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<size_t>(n));
  OPENSSL_free(der);
  return base64Encode(bytes);
}

TEST_F(AlipayClientTest, OrderIsRefusedWhenThePublicKeyIsNotTheSigners) {
  const std::string good = signedOrder();
  struct Case {
    const char* name;
    std::string publicKey;
  };
  const Case kCases[] = {
      {"unset", ""},
      {"not Base64", "not a key"},
      {"Base64 of something else", "bm90IGEga2V5"},
      {"another RSA key", otherPublicKey()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings::shared().set("alipay_public_key", c.publicKey);
    results.clear();
    pay(good);
    run();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(getString(results[0], "resultStatus"), SimulatedAlipayClient::kRejectedStatus);
  }
}

}  // namespace
}  // namespace selvaro
