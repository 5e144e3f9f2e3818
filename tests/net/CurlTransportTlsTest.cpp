#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/TempDir.h"
#include "platform/loop/RunLoop.h"
#include "support/FifoRelease.h"
#include "support/net/LoopbackServer.h"
#include "support/net/TestCertificate.h"

namespace selvaro {
namespace {

// An https server on 127.0.0.1 presenting the given certificate.
class TlsServer {
 public:
  TlsServer(X509* cert, EVP_PKEY* key) : server_(cert, key) {
    server_.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("secure", "text/plain");
    });
    // "/moved?to=URL&status=N" answers a redirect to URL.
    auto moved = [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("status")));
    };
    server_.Get("/moved", moved);
    server_.Post("/moved", moved);
    if (!server_.is_valid()) return;
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  bool running() const { return thread_.joinable(); }
  std::string url(const std::string& host, const std::string& path = "/hello") const {
    return "https://" + host + ":" + std::to_string(port_) + path;
  }
  int hits() const { return hits_.load(); }

 private:
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<int> hits_{0};
};

std::string publicKeyPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1) return "";
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &bytes);
  return std::string(bytes, static_cast<size_t>(length));
}

// The certificate's PEM block with bytes after its DER inside the block: a TLS library reads the certificate and
// passes over the rest.
std::string pemWithBytesAfterDer(X509* cert) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(cert, &der);
  if (length <= 0) return "";
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  bytes += "and more";
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio(bio.get(), PEM_STRING_X509, "", reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<long>(bytes.size())) <= 0)
    return "";
  char* pem = nullptr;
  const long pemLength = BIO_get_mem_data(bio.get(), &pem);
  return std::string(pem, static_cast<size_t>(pemLength));
}

class CurlTransportTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    ASSERT_TRUE(own_.cert && other_.cert) << "could not make the test certificates";
    ASSERT_TRUE(writePem(own_.cert.get(), dir_ / "own.pem"));
    ASSERT_TRUE(writePem(other_.cert.get(), dir_ / "other.pem"));
    ownServer_ = std::make_unique<TlsServer>(own_.cert.get(), own_.key.get());
    otherServer_ = std::make_unique<TlsServer>(other_.cert.get(), other_.key.get());
    ASSERT_TRUE(ownServer_->running() && otherServer_->running());
  }

  static HttpResponse roundTrip(HttpTransport& transport, HttpRequest request) {
    std::optional<HttpResponse> reply;
    auto handle = transport.send(std::move(request), [&](HttpResponse r) { reply = std::move(r); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 20));
    return reply.value_or(HttpResponse{});
  }

  TempDir dir_;
  TestCertificate own_ = makeCertificate("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
  TestCertificate other_ = makeCertificate("other.example", "DNS:other.example");
  std::unique_ptr<TlsServer> ownServer_;
  std::unique_ptr<TlsServer> otherServer_;
};

TEST_F(CurlTransportTlsTest, CertificatesAreCheckedAgainstTheTrustStoreAndTheHostName) {
  const std::string own = Files::read(dir_ / "own.pem").value_or(""),
                    other = Files::read(dir_ / "other.pem").value_or("");
  const auto ownLines = std::count(own.begin(), own.end(), '\n');
  ASSERT_TRUE(Files::writeAtomic(dir_ / "explained.pem", "Other CA\n========\n" + other + "\nOur own CA\n" + own));
  ASSERT_TRUE(Files::writeAtomic(dir_ / "empty.pem", ""));
  ASSERT_TRUE(Files::writeAtomic(dir_ / "prose.pem", "the CA is on the wiki\n"));
  ASSERT_TRUE(Files::writeAtomic(dir_ / "garbage.pem", own + "\n\x01garbage\n"));
  ASSERT_TRUE(Files::writeAtomic(dir_ / "key.pem", own + publicKeyPem(own_.key.get())));
  ASSERT_TRUE(Files::writeAtomic(dir_ / "cut.pem", own + own.substr(0, own.size() / 2)));
  const std::string padded = pemWithBytesAfterDer(own_.cert.get());
  ASSERT_FALSE(padded.empty());
  ASSERT_TRUE(Files::writeAtomic(dir_ / "padded.pem", own + padded));
  struct Case {
    const char* name;
    bool otherServer;
    std::string host;
    std::string caFile;
    std::string error;  // a part of the failure's text; empty when the certificate is accepted
  };
  const Case kCases[] = {
      {"system store does not know the test CA", false, "127.0.0.1", "", "self-signed certificate"},
      {"own CA file, address", false, "127.0.0.1", dir_ / "own.pem", ""},
      {"own CA file, host name", false, "localhost", dir_ / "own.pem", ""},
      {"CA file of another certificate", false, "127.0.0.1", dir_ / "other.pem", "self-signed certificate"},
      {"trusted certificate for another name", true, "127.0.0.1", dir_ / "other.pem",
       "no alternative certificate subject name"},
      {"CA file missing", false, "127.0.0.1", dir_ / "absent.pem",
       "cannot use the CA file: cannot read " + dir_ / "absent.pem" + ": No such file or directory"},
      {"CA file a FIFO", false, "127.0.0.1", dir_ / "fifo.pem",
       "cannot use the CA file: not a file: " + dir_ / "fifo.pem"},
      {"CA file a folder", false, "127.0.0.1", dir_.path(), "cannot use the CA file: not a file: " + dir_.path()},
      // Lines of explanation before each certificate are how the usual bundles name them.
      {"own CA among explanations", false, "127.0.0.1", dir_ / "explained.pem", ""},
      {"CA file empty", false, "127.0.0.1", dir_ / "empty.pem",
       "cannot use the CA file: " + dir_ / "empty.pem" + " holds no certificate"},
      {"CA file of prose", false, "127.0.0.1", dir_ / "prose.pem",
       "cannot use the CA file: " + dir_ / "prose.pem" + " holds no certificate"},
      {"own CA, then garbage", false, "127.0.0.1", dir_ / "garbage.pem",
       "cannot use the CA file: " + dir_ / "garbage.pem" + " stops being a certificate at line " +
           std::to_string(ownLines + 2)},
      {"own CA, then a key", false, "127.0.0.1", dir_ / "key.pem",
       "cannot use the CA file: " + dir_ / "key.pem" + " stops being a certificate at line " +
           std::to_string(ownLines + 1)},
      {"own CA, then a certificate cut short", false, "127.0.0.1", dir_ / "cut.pem",
       "cannot use the CA file: " + dir_ / "cut.pem" + " stops being a certificate at line " +
           std::to_string(ownLines + 1)},
      {"own CA, then a certificate with bytes after it", false, "127.0.0.1", dir_ / "padded.pem",
       "cannot use the CA file: " + dir_ / "padded.pem" + " stops being a certificate at line " +
           std::to_string(ownLines + 1)},
  };
  ASSERT_EQ(::mkfifo((dir_ / "fifo.pem").c_str(), 0600), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FifoRelease release(dir_ / "fifo.pem");
    TlsServer& server = c.otherServer ? *otherServer_ : *ownServer_;
    int hitsBefore = server.hits();
    CurlTransport transport(CurlTransport::Options{.caFile = c.caFile});
    HttpResponse replies[] = {roundTrip(transport, makeGet(server.url(c.host))),
                              transport.sendSync(makeGet(server.url(c.host)))};
    for (const HttpResponse& reply : replies) {
      if (c.error.empty()) {
        EXPECT_TRUE(reply.transportOk()) << reply.error;
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "secure");
        EXPECT_EQ(reply.effectiveUrl, server.url(c.host));
      } else {
        EXPECT_EQ(reply.status, 0);
        EXPECT_NE(reply.error.find(c.error), std::string::npos) << reply.error;
        EXPECT_TRUE(reply.body.empty());
      }
    }
    // A refused certificate stops the exchange before any request goes out.
    EXPECT_EQ(server.hits() - hitsBefore, c.error.empty() ? 2 : 0);
  }
}

TEST_F(CurlTransportTlsTest, NoRedirectLeadsFromHttpsToPlainHttp) {
  LoopbackServer plain;
  CurlTransport transport(CurlTransport::Options{.caFile = dir_ / "own.pem"});
  plain.reply("/hello", 200, "text/plain", "in the clear");
  // Plain http may move up to https, but not back down once there.
  const std::string downAgain = ownServer_->url("127.0.0.1", "/moved?status=302&to=" + plain.url("/hello"));
  plain.get("/up", [&](const RecordedRequest&, httplib::Response& res) { res.set_redirect(downAgain); });
  auto moved = [&](int status, const std::string& to) {
    return ownServer_->url("127.0.0.1", "/moved?status=" + std::to_string(status) + "&to=" + to);
  };
  struct Case {
    std::string name;
    HttpRequest request;
    std::string body;  // the reply's body when followed; empty when refused
  };
  const Case kCases[] = {
      {"GET 302 to http", makeGet(moved(302, plain.url("/hello"))), ""},
      {"GET 301 to http", makeGet(moved(301, plain.url("/hello"))), ""},
      {"form 307 to http", makeFormPost(moved(307, plain.url("/hello")), {{"passwd", "secret-pass"}}), ""},
      {"http to https and back to http", makeGet(plain.url("/up")), ""},
      {"GET 302 to https", makeGet(moved(302, ownServer_->url("127.0.0.1"))), "secure"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HttpResponse replies[] = {roundTrip(transport, c.request), transport.sendSync(c.request)};
    for (const HttpResponse& reply : replies) {
      if (!c.body.empty()) {
        EXPECT_TRUE(reply.transportOk()) << reply.error;
        EXPECT_EQ(reply.body, c.body);
        continue;
      }
      EXPECT_EQ(reply.status, 0);
      EXPECT_NE(reply.error.find("refused"), std::string::npos) << reply.error;
    }
  }
  for (const auto& seen : plain.requests()) EXPECT_EQ(seen.path, "/up") << "nothing went to plain http after https";
}

}  // namespace
}  // namespace selvaro
