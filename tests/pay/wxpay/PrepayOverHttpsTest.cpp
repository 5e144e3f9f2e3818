// The prepay request over https: it goes through only to a server whose certificate the trusted CAs vouch for
// under the host name asked for.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "crypto/Digest.h"
#include "net/CurlTransport.h"
#include "pay/wxpay/payRequsestHandler.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TempDir.h"
#include "support/AppHarness.h"
#include "support/net/TestCertificate.h"

namespace selvaro {
namespace {

// An https merchant API on 127.0.0.1 that answers every unified order with a prepay id, signed with the key.
class HttpsPayServer {
 public:
  HttpsPayServer(X509* cert, EVP_PKEY* key, std::string apiKey) : server_(cert, key) {
    server_.Post("/pay/unifiedorder", [this, apiKey](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      std::map<std::string, std::string> reply = {
          {"return_code", "SUCCESS"}, {"result_code", "SUCCESS"}, {"prepay_id", "wx-over-tls"}};
      std::string text;
      for (const auto& [k, v] : reply) text += k + "=" + v + "&";
      reply["sign"] = md5HexUpper(text + "key=" + apiKey);
      std::string xml = "<xml>\n";
      for (const auto& [k, v] : reply) xml += "<" + k + ">" + v + "</" + k + ">\n";
      res.set_content(xml + "</xml>", "text/xml");
    });
    if (!server_.is_valid()) return;
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpsPayServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  bool running() const { return thread_.joinable(); }
  std::string base(const std::string& host) const { return "https://" + host + ":" + std::to_string(port_); }
  int hits() const { return hits_.load(); }

 private:
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<int> hits_{0};
};

TEST(PrepayOverHttps, CertificateAndHostAreChecked) {
  AppHarness app(AppHarness::Transport::Curl);
  TempDir dir;
  TestCertificate own = makeCertificate("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
  TestCertificate other = makeCertificate("other.example", "DNS:other.example");
  ASSERT_TRUE(own.cert && other.cert);
  ASSERT_TRUE(writePem(own.cert.get(), dir.path() + "/own.pem"));
  ASSERT_TRUE(writePem(other.cert.get(), dir.path() + "/other.pem"));
  const std::string apiKey = Settings::shared().get("wechat_pay_api_key");
  HttpsPayServer ownServer(own.cert.get(), own.key.get(), apiKey);
  HttpsPayServer otherServer(other.cert.get(), other.key.get(), apiKey);
  ASSERT_TRUE(ownServer.running() && otherServer.running());

  struct Case {
    const char* name;
    const HttpsPayServer& server;
    const char* caFile;  // under dir
    bool paid;
  };
  const Case kCases[] = {
      {"trusted certificate for the host", ownServer, "own.pem", true},
      {"certificate of an unknown issuer", ownServer, "other.pem", false},
      {"trusted certificate for another host", otherServer, "other.pem", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HttpTransport::setShared(
        std::make_shared<CurlTransport>(CurlTransport::Options{.caFile = dir.path() + "/" + c.caFile}));
    Settings::shared().set("wechat_pay_api_base", c.server.base("127.0.0.1"));
    payRequsestHandler handler("wxAPPID000000000001", "1268459301");
    handler.setKey(apiKey);
    const int before = c.server.hits();
    const auto request = handler.sendPay_Selvaro("门票", "SL2026900008", "899");
    EXPECT_EQ(request.has_value(), c.paid);
    EXPECT_EQ(c.server.hits() - before, c.paid ? 1 : 0) << "nothing reaches a server that was not trusted";
    if (request) {
      EXPECT_EQ(wxParam(*request, "prepayid"), "wx-over-tls");
    }
  }
}

}  // namespace
}  // namespace selvaro
