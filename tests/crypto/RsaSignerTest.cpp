#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

#include "crypto/RsaSigner.h"

namespace selvaro {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string bioText(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(n));
}

enum class Form { kPkcs8, kTraditional, kEncrypted };

std::string pemOf(EVP_PKEY* key, Form form) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  switch (form) {
    case Form::kPkcs8:
      PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
      break;
    case Form::kTraditional:
      PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
      break;
    case Form::kEncrypted: {
      char pass[] = "secret";
      PEM_write_bio_PKCS8PrivateKey(bio.get(), key, EVP_aes_128_cbc(), pass, 6, nullptr, nullptr);
      break;
    }
  }
  return bioText(bio.get());
}

bool verifies(EVP_PKEY* key, const std::string& data, const std::string& signature) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA1", nullptr, nullptr, key, nullptr) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

class RsaSignerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{1024}); }
  static void TearDownTestSuite() { EVP_PKEY_free(key_); }
  static EVP_PKEY* key_;
};
EVP_PKEY* RsaSignerTest::key_ = nullptr;

const std::string kOrder = R"(partner="2088"&seller_id="pay@example.com"&subject="门票 & "food""&total_fee="0.01")";

TEST_F(RsaSignerTest, SignatureVerifiesWithThePublicKey) {
  ASSERT_NE(key_, nullptr);
  for (Form form : {Form::kPkcs8, Form::kTraditional}) {
    SCOPED_TRACE(static_cast<int>(form));
    std::string error;
    auto signature = RsaSigner::signSha1(pemOf(key_, form), kOrder, &error);
    ASSERT_TRUE(signature) << error;
    EXPECT_EQ(signature->size(), 128u);
    EXPECT_TRUE(verifies(key_, kOrder, *signature));
    EXPECT_FALSE(verifies(key_, kOrder + " ", *signature));
  }
}

TEST_F(RsaSignerTest, PkcsOneSignaturesAreDeterministic) {
  auto signer = RsaSigner::fromPem(pemOf(key_, Form::kPkcs8));
  ASSERT_TRUE(signer);
  EXPECT_EQ(signer->sign(kOrder), signer->sign(kOrder));
  EXPECT_NE(signer->sign(kOrder), signer->sign("other"));
}

TEST_F(RsaSignerTest, KeyWrappedAtSeventyNineColumnsReads) {
  // The merchant key is stored as one Base64 line and wrapped at 79 characters before reading.
  std::string pem = pemOf(key_, Form::kPkcs8);
  const std::string begin = "-----BEGIN PRIVATE KEY-----\n";
  const std::string end = "-----END PRIVATE KEY-----\n";
  std::string body = pem.substr(begin.size(), pem.size() - begin.size() - end.size());
  std::erase(body, '\n');
  std::string wrapped = begin;
  for (size_t i = 0; i < body.size(); i += 79) wrapped += body.substr(i, 79) + "\n";
  wrapped += end;
  auto signature = RsaSigner::signSha1(wrapped, kOrder);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(verifies(key_, kOrder, *signature));
}

TEST_F(RsaSignerTest, UnusableKeysGiveAnError) {
  KeyPtr ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
  ASSERT_TRUE(ec);
  const std::string good = pemOf(key_, Form::kPkcs8);
  struct Case {
    const char* name;
    std::string pem;
  };
  const Case cases[] = {
      {"empty", ""},
      {"garbage", "not a key"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"corrupted body",
       [&] {
         std::string bad = good;
         bad[good.size() / 2] = bad[good.size() / 2] == 'A' ? 'B' : 'A';
         return bad;
       }()},
      // Must fail rather than wait for a pass phrase on the terminal.
      {"encrypted", pemOf(key_, Form::kEncrypted)},
      {"not RSA", pemOf(ec.get(), Form::kPkcs8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(RsaSigner::signSha1(c.pem, kOrder, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("PRIVATE"), std::string::npos);
  }
}

}  // namespace
}  // namespace selvaro
