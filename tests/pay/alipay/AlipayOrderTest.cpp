// The Alipay order string, its signature and the signed string the pay screen hands to the Alipay library,
// checked against OpenSSL directly: the signature must verify with the public key over the order string alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "crypto/Base64.h"
#include "net/HttpBodies.h"
#include "pay/alipay/AlipayOrderSigner.h"
#include "platform/foundation/Settings.h"
#include "sdk/OutsideServices.h"
#include "sdk/alipay/SimulatedAlipayClient.h"
#include "shell/ShellCommands.h"
#include "support/AppHarness.h"
#include "support/FifoRelease.h"

namespace selvaro {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// i2d_* called with a null output pointer allocates the DER buffer itself. derOf copies those
// bytes into a string and releases the buffer with OPENSSL_free.
std::string derOf(int length, unsigned char* bytes) {
  std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  OPENSSL_free(bytes);
  return out;
}

// Produces the one-line Base64 PKCS #8 form, the first key form the signer is tested with.
std::string pkcs8Base64(EVP_PKEY* key) {
  std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(EVP_PKEY2PKCS8(key),
                                                                                 PKCS8_PRIV_KEY_INFO_free);
  unsigned char* der = nullptr;
  int n = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
  return base64Encode(derOf(n, der));
}

// Produces Base64 of the SubjectPublicKeyInfo DER, the form verifies() decodes with d2i_PUBKEY.
std::string publicBase64(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  int n = i2d_PUBKEY(key, &der);
  return base64Encode(derOf(n, der));
}

// Produces PEM text through a memory BIO. With encrypted set, the key is written as PKCS #8 under
// AES-128-CBC with a passphrase; the passphrase length 6 is the length of pass.
std::string pemOf(EVP_PKEY* key, bool encrypted = false) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  char pass[] = "secret";
  if (encrypted) {
    PEM_write_bio_PKCS8PrivateKey(bio.get(), key, EVP_aes_128_cbc(), pass, 6, nullptr, nullptr);
  } else {
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  }
  char* data = nullptr;
  // BIO_get_mem_data only points into the BIO's buffer, so the text is copied out before the BIO
  // is freed on return.
  long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

// Independent of the code under test: OpenSSL's own SHA-1 RSA verification with the Base64 DER public key.
bool verifies(const std::string& publicKeyBase64, const std::string& text, const std::string& escapedSignature) {
  // The signature arrives percent-escaped over Base64, so the two layers are removed in that
  // order.
  auto base64 = percentDecode(escapedSignature);
  auto signature = base64Decode(base64);
  auto der = base64Decode(publicKeyBase64);
  // Undecodable input counts as not verifying rather than ending the test.
  if (!signature || !der) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(der->data());
  // d2i_PUBKEY moves p forward as it reads and returns null on bad DER, which the check below
  // treats as failure.
  KeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())), EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // With an RSA key, EVP's default padding is PKCS #1 v1.5, so this checks an RSA SHA-1 signature.
  if (!key || EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA1", nullptr, nullptr, key.get(), nullptr) != 1) {
    return false;
  }
  // Only a result of 1 is a match; 0 is a mismatch and a negative value is an error, and both give
  // false.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                          reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

AlipayMerchant testMerchant() {
  return {"2088000000000001", "pay@example.com", "m.alipay.com", "http://m.test/alipay/notifyurlapp.html",
          "alisdkdemo0"};
}

// Trade number, subject, body and amount, which appear in kFullOrder as out_trade_no, subject,
// body and total_fee.
const AlipayPayment kPayment{"T20261212001", "成田机场接机", "接送机", "120.50"};

// Twelve pairs, each value in double quotes, joined by "&", in the order the order string is
// expected to write them.
const std::string kFullOrder =
    R"(partner="2088000000000001"&seller_id="pay@example.com"&out_trade_no="T20261212001")"
    R"(&subject="成田机场接机"&body="接送机"&total_fee="120.50")"
    R"(&notify_url="http://m.test/alipay/notifyurlapp.html"&service="mobile.securitypay.pay")"
    R"(&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")";

// Splits `order&sign="x"&sign_type="RSA"` into the order and x.
std::pair<std::string, std::string> splitSigned(const std::string& text) {
  // The suffix is the signature's closing quote plus the sign_type pair. For
  // `o&sign="ab"&sign_type="RSA"` (27 characters), sign is 1 and the length is 27 − 17 − 1 − 7 =
  // 2. The signature therefore starts at 1 + 7 = 8 and reads "ab", where 7 is the length of
  // `&sign="`.
  const std::string suffix = "\"&sign_type=\"RSA\"";
  EXPECT_TRUE(text.ends_with(suffix)) << text;
  auto sign = text.rfind("&sign=\"");
  EXPECT_NE(sign, std::string::npos) << text;
  // EXPECT_* does not stop the test, so this early return gives an empty pair instead of letting
  // substr run on a bad position.
  if (sign == std::string::npos || !text.ends_with(suffix)) return {};
  return {text.substr(0, sign), text.substr(sign + 7, text.size() - suffix.size() - sign - 7)};
}

// The order as the pay screen fills it, with the fields a case names left unset.
Order payScreenOrder(const std::set<std::string>& unset = {}, const std::string& subject = kPayment.subject) {
  // Starts from the full order and copies only the fields not named in unset. A left-out field is
  // then never set at all, which differs from being set to an empty text.
  AlipayPayment payment = kPayment;
  payment.subject = subject;
  const Order full = makeAlipayOrder(testMerchant(), payment);
  Order order;
  // A field whose getter returns no value is also skipped.
  auto copy = [&](const char* name, const std::optional<std::string>& value, void (Order::*set)(std::string)) {
    if (!unset.count(name) && value) (order.*set)(*value);
  };
  copy("partner", full.partner(), &Order::setPartner);
  copy("seller", full.seller(), &Order::setSeller);
  copy("tradeNO", full.tradeNO(), &Order::setTradeNO);
  copy("productName", full.productName(), &Order::setProductName);
  copy("productDescription", full.productDescription(), &Order::setProductDescription);
  copy("amount", full.amount(), &Order::setAmount);
  copy("notifyURL", full.notifyURL(), &Order::setNotifyURL);
  copy("service", full.service(), &Order::setService);
  copy("paymentType", full.paymentType(), &Order::setPaymentType);
  copy("inputCharset", full.inputCharset(), &Order::setInputCharset);
  copy("itBPay", full.itBPay(), &Order::setItBPay);
  copy("showUrl", full.showUrl(), &Order::setShowUrl);
  return order;
}

TEST(AlipayOrderString, PayScreenFillGivesTwelvePairsInOrder) {
  const std::string text = makeAlipayOrder(testMerchant(), kPayment).description();
  EXPECT_EQ(text, kFullOrder);
  // Twelve pairs need exactly 11 separators.
  EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 11);
}

TEST(AlipayOrderString, UnsetPairsLeaveWithTheirAmpersandAndValuesStayUnescaped) {
  struct Case {
    const char* name;
    Order order;
    std::string expected;
  };
  // The sign date and app id come after show_url, which the dated case checks against kFullOrder
  // plus the two pairs.
  Order dated = payScreenOrder();
  dated.setRsaDate("2026-12-12 21:00:00");
  dated.setAppID("2016000000000001");
  const Case kCases[] = {
      {"no seller", payScreenOrder({"seller"}),
       R"(partner="2088000000000001"&out_trade_no="T20261212001")"
       R"(&subject="成田机场接机"&body="接送机"&total_fee="120.50")"
       R"(&notify_url="http://m.test/alipay/notifyurlapp.html"&service="mobile.securitypay.pay")"
       R"(&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")"},
      {"no partner and no show host: no & at either end", payScreenOrder({"partner", "showUrl"}),
       R"(seller_id="pay@example.com"&out_trade_no="T20261212001")"
       R"(&subject="成田机场接机"&body="接送机"&total_fee="120.50")"
       R"(&notify_url="http://m.test/alipay/notifyurlapp.html"&service="mobile.securitypay.pay")"
       R"(&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m")"},
      {"a subject with & and a double quote", payScreenOrder({}, R"(门票 & "美食"=1%)"),
       R"(partner="2088000000000001"&seller_id="pay@example.com"&out_trade_no="T20261212001")"
       R"(&subject="门票 & "美食"=1%"&body="接送机"&total_fee="120.50")"
       R"(&notify_url="http://m.test/alipay/notifyurlapp.html"&service="mobile.securitypay.pay")"
       R"(&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")"},
      {"sign date and app id follow the show host", dated,
       kFullOrder + R"(&sign_date="2026-12-12 21:00:00"&app_id="2016000000000001")"},
      {"nothing set", Order(), ""},
  };
  // Values go between the quotes unescaped, so "&", '"' and '%' in a subject pass through
  // verbatim. An unset pair takes its "&" with it, and an empty Order describes as an empty
  // string.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.order.description(), c.expected);
  }
}

// Alipay takes total_fee with at most two decimals: the same amount is written in that form.
TEST(AlipayOrderString, TotalFeeIsTheAmountInAtMostTwoDecimals) {
  // Trailing zeros are dropped only past the second decimal, and leading zeros shrink to a single
  // one before the point. For example, "12.500" becomes "12.50", "0.010" becomes "0.01" and
  // "007.5" becomes "7.5", while "199.5" keeps its one decimal.
  const std::pair<const char*, const char*> kCases[] = {
      {"120.50", "120.50"},
      {"199.5", "199.5"},
      {"350", "350"},
      {"0.010", "0.01"},
      {"12.500", "12.50"},
      {"007.5", "7.5"},
      {"00.01", "0.01"},
      {"000", "0"},
      {"0.5", "0.5"},
      // Not a plain amount: the pay check refuses it before an order is made, so it is left as it is.
      {"5.", "5."},
      {"0.001", "0.001"},
      {"1e2", "1e2"},
  };
  for (const auto& [amount, totalFee] : kCases) {
    SCOPED_TRACE(amount);
    const Order order = makeAlipayOrder(testMerchant(), {"T1", "s", "b", amount});
    EXPECT_EQ(order.amount(), totalFee);
  }
  // With 93 trailing zeros the result is still "1.50", so trimming does not depend on the text's
  // length.
  const std::string longZeros = "1.5" + std::string(93, '0');
  EXPECT_EQ(makeAlipayOrder(testMerchant(), {"T1", "s", "b", longZeros}).amount(), "1.50");
}

// fromSettings reads partner, seller, show host and URL scheme, and builds the notify URL from
// mobile_web_base plus "/alipay/notifyurlapp.html". complete() is false when partner or seller is
// empty or only spaces.
TEST(AlipayMerchantSettings, ComeFromTheSettingsAndNeedPartnerAndSeller) {
  AppHarness harness;
  auto& settings = Settings::shared();
  settings.set("mobile_web_base", "https://m.qingcong.test");
  settings.set("alipay_show_host", "m.alipay.com");
  settings.set("alipay_url_scheme", "alisdkdemo0");
  struct Case {
    const char* partner;
    const char* seller;
    bool complete;
  };
  const Case kCases[] = {
      {"2088000000000001", "pay@example.com", true},
      {"", "pay@example.com", false},
      {"2088000000000001", "", false},
      {"2088000000000001", "   ", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.partner) + "|" + c.seller);
    settings.set("alipay_partner", c.partner);
    settings.set("alipay_seller", c.seller);
    auto merchant = AlipayMerchant::fromSettings();
    EXPECT_EQ(merchant.complete(), c.complete);
    // The other fields are checked only for merchants that are complete.
    if (!c.complete) continue;
    EXPECT_EQ(merchant.partner, c.partner);
    EXPECT_EQ(merchant.seller, c.seller);
    EXPECT_EQ(merchant.showHost, "m.alipay.com");
    EXPECT_EQ(merchant.notifyUrl, "https://m.qingcong.test/alipay/notifyurlapp.html");
    EXPECT_EQ(merchant.urlScheme, "alisdkdemo0");
  }
}

// The sample key from the settings signs order.description() byte for byte; the raw "&" and quotes
// in the subject stay in the signed part.
TEST(AlipaySigning, SampleKeySignsTheOrderStringOnly) {
  AppHarness harness;
  const Order order = payScreenOrder({}, R"(门票 & "美食")");
  auto signedText = AlipayOrderSigner::fromSettings().signedOrderString(order);
  ASSERT_TRUE(signedText);
  auto [orderPart, escaped] = splitSigned(*signedText);
  EXPECT_EQ(orderPart, order.description());
  EXPECT_THAT(orderPart, HasSubstr(R"(&subject="门票 & "美食""&body=)"));

  // 128 bytes of a 1024-bit key: 172 Base64 characters with one "=", escaped so the string's syntax stays intact.
  const std::string base64 = percentDecode(escaped);
  // 128 bytes is 42 full groups of 3 plus 2 left over. That gives 43 × 4 = 172 Base64 characters
  // with exactly one "=" of padding.
  EXPECT_EQ(base64.size(), 172u);
  EXPECT_TRUE(base64.ends_with("=") && !base64.ends_with("=="));
  // "+", "/" and "=" must all be percent-escaped; the trailing padding shows up as "%3D".
  EXPECT_TRUE(escaped.ends_with("%3D")) << escaped;
  EXPECT_EQ(escaped.find_first_of("+/="), std::string::npos) << escaped;
  EXPECT_EQ(base64Decode(base64)->size(), 128u);

  const std::string publicKey = Settings::shared().get("alipay_public_key");
  EXPECT_TRUE(verifies(publicKey, order.description(), escaped));
  // Verifying over the whole signed text fails, which shows the sign and sign_type pairs are not
  // covered by the signature.
  EXPECT_FALSE(verifies(publicKey, *signedText, escaped));
}

// One RSA key and one EC key are generated for the whole suite, shared by its tests and freed in
// TearDownTestSuite. Each test gets its own harness home for key files.
class AlipayKeyForms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A 1024-bit RSA key matches the size of the sample key, and the P-256 EC key is a well-formed
    // key of a type the signer should refuse.
    rsa_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{1024});
    ec_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  }
  static void TearDownTestSuite() {
    EVP_PKEY_free(rsa_);
    EVP_PKEY_free(ec_);
  }
  static EVP_PKEY* rsa_;
  static EVP_PKEY* ec_;
  AppHarness harness_;
};
EVP_PKEY* AlipayKeyForms::rsa_ = nullptr;
EVP_PKEY* AlipayKeyForms::ec_ = nullptr;

TEST_F(AlipayKeyForms, AcceptedFormsSignAndOthersGiveNoSignature) {
  ASSERT_NE(rsa_, nullptr);
  ASSERT_NE(ec_, nullptr);
  const std::string oneLine = pkcs8Base64(rsa_);
  std::string wrapped;  // as a key is often pasted: broken into lines
  // Breaks the key into 64-character lines ending in CRLF.
  for (size_t pos = 0; pos < oneLine.size(); pos += 64) wrapped += oneLine.substr(pos, 64) + "\r\n";
  const std::string pemPath = harness_.home() + "/merchant.pem";
  std::ofstream(pemPath) << pemOf(rsa_);
  const std::string encryptedPath = harness_.home() + "/encrypted.pem";
  std::ofstream(encryptedPath) << pemOf(rsa_, true);
  const std::string fifoPath = harness_.home() + "/fifo.pem";  // would hold the signing until a writer came
  // Opening a FIFO for reading blocks until a writer opens it, so a signer that tried to read this
  // path would stall.
  ASSERT_EQ(::mkfifo(fifoPath.c_str(), 0600), 0);

  struct Case {
    const char* name;
    std::string setting;
    bool signs;
  };
  const Case kCases[] = {
      {"one line of Base64 PKCS #8", oneLine, true},
      {"Base64 with line breaks", wrapped, true},
      {"PEM text", pemOf(rsa_), true},
      {"PEM file path", pemPath, true},
      {"unset", "", false},
      {"Base64 that is no key", base64Encode("not a key at all"), false},
      {"Base64 cut short", oneLine.substr(0, 400), false},
      {"a file that is not there", harness_.home() + "/missing.pem", false},
      {"an encrypted PEM file", encryptedPath, false},
      {"a FIFO named as the key file", fifoPath, false},
      {"an EC key", pkcs8Base64(ec_), false},
  };
  const std::string text = kFullOrder;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // If the signer does read the FIFO, it gets a valid PEM key and signs. The "FIFO" case then
    // fails on has_value instead of hanging the test.
    FifoRelease release(fifoPath, pemOf(rsa_));  // a key that would sign, should the read wait for it
    auto escaped = AlipayOrderSigner(c.setting).escapedSignature(text);
    // ASSERT stops at the first form whose outcome differs, so a later verify never runs on a
    // missing signature.
    ASSERT_EQ(escaped.has_value(), c.signs);
    if (c.signs) {
      // Checked against the public half of the generated key, independent of the sample key in the
      // settings.
      EXPECT_TRUE(verifies(publicBase64(rsa_), text, *escaped));
    }
  }
}

// Files below the private home, with their contents.
std::set<std::string> filesUnder(const std::string& root) {
  // Only regular files count, found recursively, so the before and after sets compare the files
  // written under the home.
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) out.insert(entry.path().string());
  }
  return out;
}

TEST(AlipayKeySecrecy, KeyStaysInMemoryAndOutOfLogsAndTheShell) {
  AppHarness harness;
  const std::string key = Settings::shared().get("alipay_private_key");
  // The sample key from the settings is 848 characters long.
  ASSERT_EQ(key.size(), 848u);
  // A 40-character slice from the middle; finding it anywhere would mean key text leaked.
  const std::string keyPiece = key.substr(100, 40);  // any stretch of the key would give it away

  // The snapshot is taken before any signing so that any file written during signing or paying
  // shows as a difference.
  const auto before = filesUnder(harness.home());
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  auto signedText = AlipayOrderSigner::fromSettings().signedOrderString(payScreenOrder());
  // The key cut to 600 characters cannot be read; the call's empty result is ignored, and only its
  // output is checked below.
  AlipayOrderSigner(key.substr(0, 600)).signedOrderString(payScreenOrder());  // a damaged key fails quietly
  ASSERT_TRUE(signedText);
  // The signed text goes to the simulated Alipay client, and runUntilIdle lets it finish so its
  // log and printed output are complete.
  OutsideServices::shared().alipay()->payOrder(*signedText, "alisdkdemo0", [](const Value&) {});
  harness.runUntilIdle();
  const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(filesUnder(harness.home()), before);  // no key file, nor anything else, was written
  EXPECT_THAT(printed, Not(HasSubstr(keyPiece)));
  std::string recorded;
  // Every call the simulated client recorded is dumped to text and searched for the slice.
  for (const auto& r : OutsideServices::shared().simulatedAlipay()->log().all()) recorded += r.args.dump();
  EXPECT_THAT(recorded, Not(HasSubstr(keyPiece)));

  const std::string listing = ShellCommands::settingsListing();
  // The settings listing shows a secret's value as "***".
  EXPECT_THAT(listing, HasSubstr("alipay_private_key = ***"));
  EXPECT_THAT(listing, Not(HasSubstr(keyPiece)));
  EXPECT_TRUE(Settings::shared().isSecret("alipay_private_key"));
}

}  // namespace
}  // namespace selvaro
