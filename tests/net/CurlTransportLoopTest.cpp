#include <dirent.h>
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"
#include "support/net/LoopbackServer.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

int threadCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

// The transport on the main loop: no thread of its own, requests and replies on the loop's thread.
class CurlTransportLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    server_.post("/echo", [](const RecordedRequest& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
  }

  // waitSeconds: how long a reply may take to be heard before the round trip counts as failed.
  HttpResponse roundTrip(HttpTransport& transport, HttpRequest request, double waitSeconds = 20) {
    std::optional<HttpResponse> reply;
    auto handle = transport.send(std::move(request), [&](HttpResponse r) {
      EXPECT_TRUE(RunLoop::main().isLoopThread());
      reply = std::move(r);
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, waitSeconds));
    return reply.value_or(HttpResponse{});
  }

  LoopbackServer server_;
};

TEST_F(CurlTransportLoopTest, ARoundTripWakesTheLoopOnlyForItsReplyAndAnIdleTransportNotAtAll) {
  // The server starts its threads when it serves first.
  ASSERT_EQ(CurlTransport().sendSync(makeFormPost(server_.url("/echo"), {{"w", "1"}})).body, "w=1");
  const int threadsBefore = threadCount();
  CurlTransport transport;
  auto& loop = RunLoop::main();
  ASSERT_EQ(roundTrip(transport, makeFormPost(server_.url("/echo"), {{"a", "1"}})).body, "a=1");  // connects

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    uint64_t before = loop.wakeUps();
    HttpResponse reply = roundTrip(transport, makeFormPost(server_.url("/echo"), {{"i", std::to_string(i)}}));
    EXPECT_EQ(reply.body, "i=" + std::to_string(i));
    // The reply's bytes, perhaps in two reads; no hand-over between threads, no polling.
    EXPECT_LE(loop.wakeUps() - before, 3u);
  }
  EXPECT_EQ(threadCount(), threadsBefore);

  uint64_t before = loop.wakeUps();
  loop.runUntil([] { return false; }, 0.3);
  EXPECT_LE(loop.wakeUps() - before, 1u) << "only the end of the wait itself";
}

TEST_F(CurlTransportLoopTest, RequestsInFlightTogetherEachGetTheirOwnReplyOverReusedConnections) {
  CurlTransport transport;
  // Fewer than the server's threads, which each serve one kept-alive connection.
  constexpr int kInFlight = 6;
  auto batch = [&](int round) {
    std::vector<std::optional<HttpResponse>> replies(kInFlight);
    std::vector<std::unique_ptr<HttpRequestHandle>> handles;
    for (int i = 0; i < kInFlight; ++i) {
      std::string body = std::to_string(round) + "-" + std::to_string(i) + std::string(i * 1000, 'x');
      auto request = makeJsonPost(server_.url("/echo"), body);
      handles.push_back(transport.send(request, [&replies, i](HttpResponse r) { replies[i] = std::move(r); }));
    }
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
          for (auto& r : replies)
            if (!r) return false;
          return true;
        },
        20));
    for (int i = 0; i < kInFlight; ++i) {
      if (!replies[i]) {
        ADD_FAILURE() << "no reply to request " << i;
        continue;
      }
      EXPECT_EQ(replies[i]->body, std::to_string(round) + "-" + std::to_string(i) + std::string(i * 1000, 'x'));
    }
    std::set<int> ports;
    auto requests = server_.requests();
    for (size_t i = requests.size() - kInFlight; i < requests.size(); ++i) ports.insert(requests[i].remotePort);
    return ports;
  };
  std::set<int> first = batch(0);
  std::set<int> second = batch(1);
  // curl keeps fewer idle connections than a burst opened (four for each transfer still running), so the second
  // round may open some again; but it goes on where the first left off.
  size_t reused = 0;
  for (int port : second) reused += first.count(port);
  EXPECT_GE(reused, 1u);
}

TEST_F(CurlTransportLoopTest, ConnectionsTheServerClosesAreReplacedAndWakeTheLoopOnceAtMost) {
  // Between requests an idle connection stays watched; when the server closes it, or curl closes it and the next
  // socket takes the same descriptor number, the next request must still be heard.
  const std::string kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  struct Case {
    const char* name;
    RawSocketServer::Script script;
    double idle;  // seconds between requests
  };
  const Case cases[] = {
      {"the server closes the idle connection", RawSocketServer::Script().readRequest().write(kReply).pause(0.1), 0.3},
      {"the reply closes the connection",
       RawSocketServer::Script().readRequest().write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok"),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawSocketServer server(c.script);
    CurlTransport transport;
    auto& loop = RunLoop::main();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      HttpRequest request = makeGet(server.url("/r"));
      request.timeoutSeconds = 5;
      // Heard when it comes, not at curl's next time-out a second later (a socket left unwatched).
      EXPECT_EQ(roundTrip(transport, request, 0.8).body, "ok");
      uint64_t before = loop.wakeUps();
      if (c.idle > 0) {
        loop.runUntil([] { return false; }, c.idle);
        // The close, and the end of the wait: no loop spinning on a closed connection.
        EXPECT_LE(loop.wakeUps() - before, 2u);
      }
    }
    EXPECT_EQ(server.connectionCount(), 3);
  }
}

TEST_F(CurlTransportLoopTest, ASynchronousSendOnAnotherThreadRunsBesideRequestsInFlight) {
  CurlTransport transport;
  server_.post("/slow", [](const RecordedRequest& req, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content(req.body, "text/plain");
  });
  std::optional<HttpResponse> async;
  auto handle = transport.send(makeJsonPost(server_.url("/slow"), "loop"), [&](HttpResponse r) { async = r; });
  auto sync = std::async(std::launch::async, [&] {
    auto request = makeJsonPost(server_.url("/echo"), "sync");
    request.timeoutSeconds = 5;
    return transport.sendSync(request);
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return async.has_value(); }, 20));
  HttpResponse syncReply = sync.get();
  EXPECT_EQ(syncReply.body, "sync");
  ASSERT_TRUE(async.has_value());
  EXPECT_EQ(async->body, "loop");
}

}  // namespace
}  // namespace selvaro
