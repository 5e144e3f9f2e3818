// How the stand-in serves, whatever the endpoint: who may use its control endpoints, how large a body it takes,
// and many requests in flight from one client.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

class StandinServingTest : public ::testing::Test {
 protected:
  // The main run loop is reset with a new ManualClock before the server is made, and again in
  // TearDown, so each test starts and ends on a loop of its own.
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    auto data = StandinServer::loadData(SELVARO_STANDIN_DATA);
    ASSERT_TRUE(data);
    StandinOptions options;
    options.quiet = true;
    options.log = [](const std::string&) {};
    server_ = std::make_unique<StandinServer>(*data, options);
    // Port 0 is requested and never reused, so every later use of the port goes through
    // server_->port() rather than a fixed number.
    ASSERT_TRUE(server_->start(0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  void TearDown() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // Builds a Host or Origin value on the server's own port; with the server on port 5000,
  // own("localhost") gives "localhost:5000".
  std::string own(const std::string& host) const { return host + ":" + std::to_string(server_->port()); }

  std::unique_ptr<StandinServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// Each case posts mode=forced and then reads the setting, with the same headers on both calls; the
// server's state shows whether the post took effect, not only its status code.
TEST_F(StandinServingTest, ControlNeedsALoopbackHostAndNoForeignOrigin) {
  const std::string port = std::to_string(server_->port());
  struct Case {
    std::string name;
    httplib::Headers headers;
    bool allowed;
  };
  // Only loopback names on the server's own port are allowed, with no Origin or one equal to the
  // server's own address; a loopback host on another port, a suffixed name, an empty Host or the
  // "null" origin are refused.
  const Case kCases[] = {
      {"a program on this machine", {}, true},
      {"by host name", {{"Host", own("localhost")}}, true},
      {"by IPv6 address", {{"Host", own("[::1]")}}, true},
      {"a page of the stand-in itself", {{"Origin", "http://" + own("127.0.0.1")}}, true},
      {"a name that resolved to loopback", {{"Host", own("evil.example")}}, false},
      {"a look-alike name", {{"Host", own("127.0.0.1.evil.example")}}, false},
      {"an empty Host", {{"Host", ""}}, false},
      {"a cross-site form post", {{"Origin", "https://evil.example"}}, false},
      {"a sandboxed page", {{"Origin", "null"}}, false},
      {"another program's page on this machine", {{"Origin", "http://127.0.0.1:1"}}, false},
      {"a look-alike origin", {{"Origin", "http://" + own("127.0.0.1") + ".evil.example"}}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case must start from kNone, so a refused case that still reads kNone proves the post
    // changed nothing.
    ASSERT_EQ(server_->state().update(), StandinUpdate::kNone);
    auto set = client_->Post("/_standin/update?mode=forced", c.headers, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(set);
    auto read = client_->Get("/_standin/update", c.headers);
    ASSERT_TRUE(read);
    if (c.allowed) {
      EXPECT_EQ(set->status, 200);
      EXPECT_EQ(read->status, 200);
      EXPECT_EQ(server_->state().update(), StandinUpdate::kForced);
      // Puts the state back so the next case's starting assertion holds.
      server_->state().setUpdate(StandinUpdate::kNone);
    } else {
      EXPECT_EQ(set->status, 403);
      EXPECT_EQ(read->status, 403);
      EXPECT_EQ(server_->state().update(), StandinUpdate::kNone);
    }
  }
  // Only the control endpoints ask this of a caller.
  auto version = client_->Post("/api/version_ios", {{"Host", own("evil.example")}, {"Origin", "https://evil.example"}},
                               "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(version);
  // This endpoint answers 200 with a foreign Host and Origin, so the check applies to the control
  // paths and not to every request.
  EXPECT_EQ(version->status, 200);
}

TEST_F(StandinServingTest, BodiesAreTakenUpToTheAvatarUploadsSize) {
  // The bodies below are close to kMaxRequestBytes, so the default timeouts could end a slow local
  // transfer before the size limit is what decides.
  client_->set_read_timeout(30, 0);
  client_->set_write_timeout(30, 0);
  // An avatar upload as large as the stand-in takes, framing included, reaches the endpoint.
  const std::string pixels(StandinServer::kMaxRequestBytes - 4096, '\x7f');
  // The avatar is 4096 bytes under the limit, which leaves room for the multipart boundaries and
  // the three small fields so the whole body stays within kMaxRequestBytes.
  httplib::MultipartFormDataItems upload = {{"avatar", pixels, "avatar.png", "image/png/jpg"},
                                            {"username", "traveller", "", ""},
                                            {"signature", "0123", "", ""},
                                            {"token", "t", "", ""}};
  auto taken = client_->Post("/user/login", upload);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 200);
  EXPECT_EQ(getString(parseJson(taken->body).value_or(nullptr), "err_code"), "1001")
      << "read, and its signature checked";

  // The file part alone now equals the limit, so with its framing the body is over it and must be
  // refused with 413 before the handler runs.
  upload[0].content = std::string(StandinServer::kMaxRequestBytes, '\x7f');
  auto tooLarge = client_->Post("/user/login", upload);
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->status, 413);
  // A JSON body padded past the limit is refused the same way, so the limit is not only on
  // multipart uploads.
  auto tooLargeJson =
      client_->Post("/api/appversion/validate",
                    R"({"pad":")" + std::string(StandinServer::kMaxRequestBytes, 'x') + R"("})", "application/json");
  ASSERT_TRUE(tooLargeJson);
  EXPECT_EQ(tooLargeJson->status, 413);
}

// If the server handled one request at a time, the first handler would wait its full 10 seconds
// and answer "alone".
TEST_F(StandinServingTest, ManyRequestsInFlightFromOneClientAreServedTogether) {
  // Each request is answered only once all of them have arrived, so none may wait for another to finish.
  constexpr int kInFlight = 12;
  // Owned by the route, so that it lives as long as a handler may touch it.
  struct Arrivals {
    std::mutex mutex;
    std::condition_variable all;
    int count = 0;
  };
  // Shared ownership lets the route's copy keep the counter alive after this test body returns.
  auto arrivals = std::make_shared<Arrivals>();
  server_->addRoute("GET", "/together", [arrivals](const httplib::Request&, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(arrivals->mutex);
    ++arrivals->count;
    // Wakes the handlers already waiting so they recheck the count.
    arrivals->all.notify_all();
    const bool together =
        arrivals->all.wait_for(lock, std::chrono::seconds(10), [&] { return arrivals->count % kInFlight == 0; });
    res.set_content(together ? "together" : "alone", "text/plain");
  });

  CurlTransport transport;
  for (int round = 0; round < 2; ++round) {
    // The second round meets the first round's connections, idle and kept alive.
    SCOPED_TRACE(round);
    // The vector is sized once and never resized, so the references captured by each callback stay
    // valid.
    std::vector<std::optional<HttpResponse>> replies(kInFlight);
    std::vector<std::unique_ptr<HttpRequestHandle>> handles;
    for (auto& reply : replies) {
      HttpRequest get = makeGet(server_->baseUrl() + "/together");
      get.timeoutSeconds = 30;
      handles.push_back(transport.send(get, [&reply](HttpResponse r) { reply = std::move(r); }));
    }
    auto allIn = [&] {
      for (auto& reply : replies)
        if (!reply) return false;
      return true;
    };
    // The replies are awaited by running the main loop until all 12 are filled, with a limit of
    // 60.
    ASSERT_TRUE(RunLoop::main().runUntil(allIn, 60));
    for (auto& reply : replies) {
      EXPECT_TRUE(reply->transportOk()) << reply->error;
      EXPECT_EQ(reply->body, "together");
    }
  }

  // Another client is not kept waiting by the idle connections of the first.
  client_->set_read_timeout(5, 0);
  // With the 5-second read timeout, this call fails if curl's idle kept-alive connections tie up
  // the server's workers.
  auto other = client_->Get("/_standin/update");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);
}

}  // namespace
}  // namespace selvaro
