/*
 * Tests CurlTransport against a local HTTP server (LoopbackServer) and a scripted socket server
 * (RawSocketServer), checking both what each request carries on the wire and what each reply
 * reports. Asynchronous sends go through roundTrip, which keeps the handle alive and runs the main
 * loop until the callback fills an optional. Synchronous sends call sendSync directly, sometimes
 * from another thread. The cases cover headers and bodies, redirects and where they may lead,
 * connection reuse and posts sent at most once, broken or slow replies, a size cap, and the
 * lifetime of handles and transports.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "net/CurlTransport.h"
#include "net/HttpBodies.h"
#include "platform/loop/RunLoop.h"
#include "support/net/LoopbackServer.h"
#include "support/net/RawSocketServer.h"

namespace selvaro {
namespace {

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  // addr.sin_port is still 0 from the value-initialisation, so bind lets the kernel choose a free
  // port, and getsockname reads back which one it chose.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The socket never listened, so after close a connect to this port is refused, which the
  // broken-replies test expects as a failure.
  close(fd);
  return ntohs(addr.sin_port);
}

class CurlTransportTest : public ::testing::Test {
 protected:
  // Each test starts on a freshly reset main loop; the time-out tests measure elapsed time
  // themselves with std::chrono::steady_clock, not with this clock.
  void SetUp() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }

  // Sends on the main loop and runs it until the reply arrives.
  static HttpResponse roundTrip(HttpTransport& transport, HttpRequest request) {
    std::optional<HttpResponse> reply;
    // The handle is kept until the function returns because releasing it drops the reply (see
    // ReleasingTheHandleDropsTheReply); the callback writes into a local, so the loop must finish
    // before returning.
    auto handle = transport.send(std::move(request), [&](HttpResponse r) { reply = std::move(r); });
    // On a 20-second miss the EXPECT records the failure and an empty HttpResponse is returned, so
    // later checks fail on values instead of crashing.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 20));
    return reply.value_or(HttpResponse{});
  }

  LoopbackServer server_;
  // Declared after server_, so it is destroyed first and drops its connections before the server
  // stops.
  CurlTransport transport_;
};

TEST_F(CurlTransportTest, GetReportsStatusContentTypeAndBodyAsSent) {
  server_.reply("/hello", 200, "text/plain; charset=utf-8", "你好");
  server_.reply("/missing", 404, "text/html", "<p>gone</p>");
  server_.reply("/broken", 500, "application/json", R"({"err":"x"})");
  struct Case {
    std::string path;
    long status;
    std::string contentType;
    std::string body;
  };
  const Case kCases[] = {
      {"/hello", 200, "text/plain; charset=utf-8", "你好"},
      {"/missing", 404, "text/html", "<p>gone</p>"},
      {"/broken", 500, "application/json", R"({"err":"x"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // The query holds a percent-encoded byte; the server must see it exactly as written, neither
    // decoded nor encoded again.
    auto request = makeGet(server_.url(c.path + "?city=%E5%8C%97&x=1"));
    request.headers.emplace_back("X-Token", "abc");
    HttpResponse reply = roundTrip(transport_, request);
    // transportOk holds for 404 and 500 alike: it reports whether an HTTP reply came back, not
    // whether the status was a success.
    EXPECT_TRUE(reply.transportOk()) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    // The whole Content-Type header is reported, charset parameter included.
    EXPECT_EQ(reply.contentType, c.contentType);
    EXPECT_EQ(reply.body, c.body);
    RecordedRequest seen = server_.lastRequest();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, c.path);
    EXPECT_EQ(seen.query, "city=%E5%8C%97&x=1");
    EXPECT_EQ(seen.header("X-Token"), "abc");
  }
}

TEST_F(CurlTransportTest, FormPostArrivesAsSent) {
  server_.reply("/order/detail", 200, "application/json", "{}");
  // The remark holds &, = and + that form encoding must escape, and the empty field must still be
  // sent as a field.
  FormFields fields = {{"username", "13800000000"}, {"remark", "靠窗 & 安静 = 好+1"}, {"empty", ""}};
  HttpResponse reply = roundTrip(transport_, makeFormPost(server_.url("/order/detail"), fields));
  ASSERT_TRUE(reply.transportOk()) << reply.error;
  RecordedRequest seen = server_.lastRequest();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(seen.body, formEncode(fields));
  // Besides the bytes matching formEncode, the server's own decoding must give back all three
  // fields, the empty one too.
  EXPECT_EQ(seen.form, fields);
  // No Expect header, so the body is sent straight away rather than after waiting for a 100
  // Continue.
  EXPECT_EQ(seen.header("Expect"), "");
}

TEST_F(CurlTransportTest, JsonPostArrivesAsSent) {
  server_.post("/op", [](const RecordedRequest& req, httplib::Response& res) {
    res.status = 201;
    res.set_content(req.body, "application/json; charset=utf-8");
  });
  // Large enough that curl would ask for "100 Continue" on its own.
  std::string json = R"({"city":"北京","pad":")" + std::string(4000, 'x') + R"("})";
  HttpResponse reply = roundTrip(transport_, makeJsonPost(server_.url("/op"), json));
  ASSERT_TRUE(reply.transportOk()) << reply.error;
  EXPECT_EQ(reply.status, 201);
  EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
  EXPECT_EQ(reply.body, json);
  // The request's Content-Type carries no charset, unlike the form post's, while the reply keeps
  // its own charset.
  EXPECT_EQ(server_.lastRequest().header("Content-Type"), "application/json");
  EXPECT_EQ(server_.lastRequest().body, json);
}

TEST_F(CurlTransportTest, MultipartPartsArriveInOrderWithNamesFileNamesAndTypes) {
  server_.reply("/upload/done", 200, "text/json", R"({"err_code":"0"})");
  // The explicit length keeps the embedded NUL bytes that a C-string constructor would stop at;
  // the CR LF and boundary-like text check that part data travels as opaque bytes.
  std::string image("\x89PNG\r\n\x1a\n\0\0--boundary?\r\n", 24);
  // Only the first part has a file name and a type; the type string is sent as given and must
  // arrive unchanged.
  std::vector<MultipartPart> parts = {{"avatar", "avatar.png", "image/png/jpg", image},
                                      {"username", "", "", "13800000000"},
                                      {"signature", "", "", "0123456789abcdef0123456789abcdef"},
                                      {"token", "", "", "令牌"}};
  HttpResponse reply = roundTrip(transport_, makeMultipartPost(server_.url("/upload/done"), parts));
  ASSERT_TRUE(reply.transportOk()) << reply.error;
  EXPECT_EQ(reply.contentType, "text/json");
  RecordedRequest seen = server_.lastRequest();
  // mediaType drops the parameters, since the boundary differs from request to request.
  EXPECT_EQ(mediaType(seen.header("Content-Type")), "multipart/form-data");
  // ASSERT rather than EXPECT, so the loop below never indexes past the parts the server parsed.
  ASSERT_EQ(seen.parts.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].name);
    EXPECT_EQ(seen.parts[i].name, parts[i].name);
    EXPECT_EQ(seen.parts[i].fileName, parts[i].fileName);
    EXPECT_EQ(seen.parts[i].contentType, parts[i].contentType);
    EXPECT_EQ(seen.parts[i].data, parts[i].data);
  }
}

TEST_F(CurlTransportTest, RedirectsAreFollowedAndTheFinalUrlIsReported) {
  // A 302 with an absolute Location, reached through one with a relative Location.
  server_.get("/old", [&](const RecordedRequest&, httplib::Response& res) { res.set_redirect(server_.url("/new")); });
  // Trace for /older?x=1: it is sent to /old?from=older (a relative Location, resolved against the
  // server), which then goes to the absolute /new, so the effective URL is /new with neither query
  // left.
  server_.get("/older", [](const RecordedRequest&, httplib::Response& res) { res.set_redirect("/old?from=older"); });
  server_.reply("/new", 200, "text/plain", "moved here");
  struct Case {
    std::string path;
    std::string effective;
  };
  const Case kCases[] = {
      {"/old", server_.url("/new")},
      {"/older?x=1", server_.url("/new")},
      {"/new?x=1", server_.url("/new?x=1")},  // no redirect: the address asked for
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    HttpResponse reply = roundTrip(transport_, makeGet(server_.url(c.path)));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "moved here");
    EXPECT_EQ(reply.effectiveUrl, c.effective);
    // The synchronous path must follow the same chain and report the same final address.
    HttpResponse sync = transport_.sendSync(makeGet(server_.url(c.path)));
    EXPECT_EQ(sync.status, 200);
    EXPECT_EQ(sync.effectiveUrl, c.effective);
  }
}

TEST_F(CurlTransportTest, RedirectsOfAFormOrUploadStayWithTheAddressTheyWereMeantFor) {
  LoopbackServer other;
  CurlTransport transport;  // closes its connection to the other server before that server stops
  other.reply("/collect", 200, "application/json", "{}");
  server_.reply("/collect", 200, "application/json", R"({"ok":1})");
  // Same port as server_ under a different host text: the redirect is judged by the host name in
  // the address, not by where it resolves.
  const std::string localhost = "http://localhost:" + std::to_string(server_.port());
  // Installs, for both POST and GET on a path, a redirect with the given status to the given
  // target.
  auto moved = [this](const std::string& path, int status, const std::string& target) {
    server_.on("POST", path, [=](const RecordedRequest&, httplib::Response& res) { res.set_redirect(target, status); });
    server_.on("GET", path, [=](const RecordedRequest&, httplib::Response& res) { res.set_redirect(target, status); });
  };
  // 302 and 303 would turn a post into a GET, yet a form is still not allowed to follow them off
  // its own address.
  moved("/307-other", 307, other.url("/collect"));
  moved("/302-other", 302, other.url("/collect"));
  moved("/303-other", 303, other.url("/collect"));
  moved("/307-same", 307, "/collect");
  moved("/308-same", 308, server_.url("/collect?again=1"));
  moved("/307-by-name", 307, localhost + "/collect");  // the same server under another host name

  const FormFields login = {{"username", "13800000000"}, {"passwd", "secret-pass"}};
  const std::vector<MultipartPart> upload = {{"avatar", "avatar.png", "image/png/jpg", "\x89PNG"},
                                             {"token", "", "", "tok"}};
  struct Case {
    std::string name;
    HttpRequest request;
    bool followed;
  };
  const Case kCases[] = {
      {"form 307 to another port", makeFormPost(server_.url("/307-other"), login), false},
      {"form 302 to another port", makeFormPost(server_.url("/302-other"), login), false},
      {"form 303 to another port", makeFormPost(server_.url("/303-other"), login), false},
      {"form 307 to another host name", makeFormPost(server_.url("/307-by-name"), login), false},
      {"upload 307 to another port", makeMultipartPost(server_.url("/307-other"), upload), false},
      {"plain GET to another port", makeGet(server_.url("/302-other")), true},
      {"form 307 to the same address", makeFormPost(server_.url("/307-same"), login), true},
      {"form 308 to the same address", makeFormPost(server_.url("/308-same"), login), true},
      {"upload 307 to the same address", makeMultipartPost(server_.url("/307-same"), upload), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool sync : {false, true}) {
      const size_t otherBefore = other.requestCount();
      const size_t ownBefore = server_.requestCount();
      // A redirect is no resend: a post sent at most once follows it like any other.
      HttpRequest request = c.request;
      // Only posts are marked at most once, so the cases show that this mark alone does not stop a
      // redirect within the same address.
      request.atMostOnce = request.method == "POST";
      HttpResponse reply = sync ? transport.sendSync(request) : roundTrip(transport, request);
      if (c.followed) {
        EXPECT_TRUE(reply.transportOk()) << reply.error;
        EXPECT_EQ(reply.status, 200);
        continue;
      }
      // A redirect that is not followed shows up as a transport failure with status 0 and an error
      // mentioning "refused".
      EXPECT_EQ(reply.status, 0);
      EXPECT_NE(reply.error.find("refused"), std::string::npos) << reply.error;
      EXPECT_EQ(other.requestCount(), otherBefore) << "nothing reached the other address";
      // Exactly one request reached server_: the original post, with nothing sent on after the
      // redirect.
      EXPECT_EQ(server_.requestCount(), ownBefore + 1) << "only the first request went out";
    }
  }
  // A 307 within the address sends the form again, whole.
  RecordedRequest repost = server_.lastRequest();
  EXPECT_EQ(repost.method, "POST");
  EXPECT_EQ(repost.path, "/collect");
  EXPECT_EQ(repost.field("token"), "tok");
}

TEST_F(CurlTransportTest, SequentialRequestsReuseOneConnection) {
  server_.reply("/a", 200, "application/json", "{}");
  std::vector<int> ports;
  for (int i = 0; i < 6; ++i) {
    auto request = i % 2 ? makeGet(server_.url("/a")) : makeFormPost(server_.url("/a"), {{"i", std::to_string(i)}});
    // Odd i are GETs; i = 4 is an at-most-once form post, which must still share the connection
    // the earlier requests opened.
    request.atMostOnce = i >= 4;  // a changing post costs no connection of its own
    ASSERT_TRUE(roundTrip(transport_, request).transportOk());
    ports.push_back(server_.lastRequest().remotePort);
  }
  // Every request came from the same client port, that is, one connection for all six.
  for (int port : ports) EXPECT_EQ(port, ports.front());
}

TEST_F(CurlTransportTest, APostSentAtMostOnceIsNotSentAgainWhenItsReusedConnectionDrops) {
  // The first connection answers one request and stays open, then reads the next one and closes without a word,
  // as a proxy that lost its upstream does; later connections answer.
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
  struct Case {
    const char* name;
    bool atMostOnce;
    int arrivals;
    bool answered;
  };
  const Case kCases[] = {
      {"changing post", true, 1, false},
      {"reading post", false, 2, true},  // sent again on a new connection, which answers
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The first connection answers one request, reads a second and closes without replying; the
    // second connection answers normally.
    RawSocketServer dropping(
        std::vector<RawSocketServer::Script>{RawSocketServer::Script().readRequest().write(answer).readRequest(),
                                             RawSocketServer::Script().readRequest().write(answer)});
    CurlTransport transport;
    // This first post opens the connection that later drops, so the review post is sent on a
    // reused connection.
    ASSERT_TRUE(roundTrip(transport, makeFormPost(dropping.url("/order/detail"), {{"id", "1"}})).transportOk());
    auto post = makeFormPost(dropping.url("/order/review"), {{"id", "1"}, {"level", "5"}});
    post.atMostOnce = c.atMostOnce;
    HttpResponse reply = roundTrip(transport, post);
    // The count covers both connections: 1 when the post is at most once and is not retried, 2
    // when it is sent again on the new connection.
    EXPECT_EQ(dropping.timesReceived("POST /order/review "), c.arrivals);
    EXPECT_EQ(reply.transportOk(), c.answered) << reply.error;
    if (!c.answered) {
      EXPECT_EQ(reply.status, 0);
      EXPECT_FALSE(reply.error.empty());
    }
  }
}

TEST_F(CurlTransportTest, BrokenRepliesFailWithoutAStatus) {
  struct Case {
    const char* name;
    RawSocketServer::Script script;
  };
  const Case kCases[] = {
      {"not http", RawSocketServer::Script().readRequest().write("garbage\r\n\r\n")},
      {"closed at once", RawSocketServer::Script().readRequest()},
      {"cut short", RawSocketServer::Script().readRequest().write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":")},
      {"bad chunk", RawSocketServer::Script().readRequest().write(
                        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RawSocketServer raw(c.script);
    HttpResponse reply = roundTrip(transport_, makeFormPost(raw.url("/order/add"), {{"a", "1"}}));
    EXPECT_FALSE(reply.transportOk());
    EXPECT_FALSE(reply.error.empty());
    EXPECT_EQ(reply.status, 0);
    // A failed exchange reports no effective URL, so a caller cannot mistake it for a finished
    // one.
    EXPECT_EQ(reply.effectiveUrl, "");
  }
  // Three failures before any reply: a refused port, a string that is not a URL, and a scheme
  // other than HTTP.
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", std::string("not a url"),
                                 std::string("file:///etc/passwd")}) {
    SCOPED_TRACE(url);
    HttpResponse reply = roundTrip(transport_, makeGet(url));
    EXPECT_FALSE(reply.transportOk());
    EXPECT_FALSE(reply.error.empty());
    EXPECT_TRUE(reply.body.empty());
  }
}

TEST_F(CurlTransportTest, SilentServerTimesOutAfterTheTimeOut) {
  // hold keeps the connection open after reading the request and never answers.
  RawSocketServer silent(RawSocketServer::Script().readRequest().hold());
  auto request = makeFormPost(silent.url("/order/pay"), {{"a", "1"}});
  request.timeoutSeconds = 1;
  auto start = std::chrono::steady_clock::now();
  HttpResponse reply = roundTrip(transport_, request);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(reply.status, 0);
  EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
  // The failure came after about the full second, not early through some other error.
  EXPECT_GE(elapsed, 0.9);
  // The request did arrive, so the time-out was on the reply, not on the connect.
  EXPECT_NE(silent.received().find("POST /order/pay"), std::string::npos);
}

// Wall-clock seconds since start.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(CurlTransportTest, ARequestEndsWithinItsTimeOutHoweverTheServerSends) {
  // Every byte, headers included, moves well within the time-out; the whole reply would take four times as long.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 40\r\n\r\n";
  const std::string body(40, 'x');
  using Script = RawSocketServer::Script;
  struct Case {
    const char* name;
    Script script;
    // A captureless lambda converts to this function pointer, so a case can wrap makeFormPost or
    // makeJsonPost with fixed fields.
    HttpRequest (*make)(const std::string& url);
  };
  const Case cases[] = {
      {"a GET whose body trickles", Script().readRequest().write(head).trickle(body, 0.1), &makeGet},
      {"a form post whose headers trickle", Script().readRequest().trickle(head + body, 0.1),
       [](const std::string& url) {
         return makeFormPost(url, {{"a", "1"}});
       }},
      {"a JSON post whose reply stops after the headers", Script().readRequest().write(head).hold(),
       [](const std::string& url) { return makeJsonPost(url, "{}"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawSocketServer server(c.script);
    HttpRequest request = c.make(server.url("/r"));
    request.timeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    HttpResponse reply = roundTrip(transport_, request);
    double elapsed = secondsSince(start);
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
    // Cut because its time ran out, not for idleness while bytes were moving.
    EXPECT_NE(reply.error.find("timed out after 1 s"), std::string::npos) << reply.error;
    EXPECT_GE(elapsed, 0.95);
    // The upper bound shows the request was cut close to its deadline, not at the end of the
    // trickle.
    EXPECT_LT(elapsed, 2.0);
  }

  SCOPED_TRACE("a reply that moves slowly but whole within the time-out arrives");
  // The head is split after 20 bytes with two 0.3 s pauses, about 0.6 s in all, well within the 2
  // s allowed.
  RawSocketServer slow(
      Script().readRequest().write(head.substr(0, 20)).pause(0.3).write(head.substr(20)).pause(0.3).write(body));
  HttpRequest request = makeGet(slow.url("/"));
  request.timeoutSeconds = 2;
  HttpResponse reply = roundTrip(transport_, request);
  EXPECT_TRUE(reply.transportOk()) << reply.error;
  EXPECT_EQ(reply.body, body);
}

TEST_F(CurlTransportTest, AnUploadRunsPastItsTimeOutOnlyWhileItsBytesMove) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
  using Script = RawSocketServer::Script;
  struct Case {
    const char* name;
    Script script;
    bool arrives;
    double atLeast, below;  // seconds the exchange takes
  };
  const Case cases[] = {
      // About three seconds of reading: the upload keeps moving all along.
      {"read slowly, then answered at once", Script().receiveBuffer(16384).readRequestSlowly(16384, 0.04).write(ok),
       true, 1.2, 10},
      // The server stops reading after the first bytes: nothing of the upload moves any more.
      {"no longer read", Script().receiveBuffer(16384).readRequestSlowly(16384, 30), false, 0.95, 2.8},
      // Sent at once; the time-out then runs from its last byte, however the reply moves.
      {"read at once, the reply trickles", Script().readRequest().trickle(ok, 0.3), false, 0.95, 2.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawSocketServer server(c.script);
    HttpRequest request =
        makeMultipartPost(server.url("/upload/done"),
                          {{"avatar", "avatar.png", "image/png", std::string(1 << 20, 'p')}, {"token", "", "", "t1"}});
    request.timeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    HttpResponse reply = roundTrip(transport_, request);
    double elapsed = secondsSince(start);
    EXPECT_EQ(reply.transportOk(), c.arrives) << reply.error;
    if (c.arrives) {
      EXPECT_EQ(reply.body, "ok");
    } else {
      EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
    }
    EXPECT_GE(elapsed, c.atLeast);
    EXPECT_LT(elapsed, c.below);
  }
}

TEST_F(CurlTransportTest, ReplyAboveTheCapFails) {
  // A transport whose replies may be at most 1000 bytes, the limit the error text below reports.
  CurlTransport capped(CurlTransport::Options{1000});
  server_.reply("/exact", 200, "text/plain", std::string(1000, 'a'));
  server_.reply("/over", 200, "text/plain", std::string(1001, 'a'));
  // Without a length up front the cap has to hold while the bytes arrive.
  RawSocketServer unsized(RawSocketServer::Script().readRequest().write(
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + std::string(300000, 'b')));

  // Exactly 1000 bytes passes: the cap allows the limit itself.
  HttpResponse exact = roundTrip(capped, makeGet(server_.url("/exact")));
  EXPECT_TRUE(exact.transportOk()) << exact.error;
  EXPECT_EQ(exact.body.size(), 1000u);

  for (const std::string& url : {server_.url("/over"), unsized.url("/")}) {
    SCOPED_TRACE(url);
    HttpResponse over = roundTrip(capped, makeGet(url));
    EXPECT_FALSE(over.transportOk());
    EXPECT_NE(over.error.find("larger than 1000 bytes"), std::string::npos) << over.error;
    // An oversized reply keeps none of the bytes read before the cap was hit.
    EXPECT_TRUE(over.body.empty());
  }
  SCOPED_TRACE("sync");
  HttpResponse sync = capped.sendSync(makeGet(server_.url("/over")));
  EXPECT_NE(sync.error.find("larger than 1000 bytes"), std::string::npos) << sync.error;
}

TEST_F(CurlTransportTest, ReleasingTheHandleDropsTheReply) {
  std::atomic<int> answered{0};
  server_.get("/slow", [&](const RecordedRequest&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
    ++answered;
  });
  server_.reply("/fast", 200, "text/plain", "ok");
  bool slowCalled = false;

  // Released while the request is still on the wire.
  auto inFlight = transport_.send(makeGet(server_.url("/slow")), [&](HttpResponse) { slowCalled = true; });
  // Gives the request time to reach the server, whose handler sleeps 300 ms before answering.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  inFlight.reset();

  // Released after the reply was already handed to the main loop, but before the loop ran it.
  auto delivered = transport_.send(makeGet(server_.url("/slow")), [&](HttpResponse) { slowCalled = true; });
  // Waits up to 2 s until both slow handlers have answered, then a little longer for the reply to
  // be queued; the main loop has not run since, so the callback is still pending.
  for (int i = 0; i < 200 && answered.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  delivered.reset();

  // Running the loop for /fast, and then for another half second, gives any queued slow callback
  // every chance to fire.
  HttpResponse fast = roundTrip(transport_, makeGet(server_.url("/fast")));
  EXPECT_EQ(fast.body, "ok");
  RunLoop::main().runUntil([] { return false; }, 0.5);
  EXPECT_FALSE(slowCalled);
}

TEST_F(CurlTransportTest, ReleasingTheHandleClosesTheConnectionAtOnce) {
  RawSocketServer silent(RawSocketServer::Script().readRequest().hold());
  auto handle = transport_.send(makeGet(silent.url("/")), [](HttpResponse) {});
  // Waits up to 2 s until the server has read the request, so the release happens mid-exchange.
  for (int i = 0; i < 400 && silent.received().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(silent.closedCount(), 0);
  handle.reset();
  for (int i = 0; i < 400 && silent.closedCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(silent.closedCount(), 1);  // not left waiting for its 60-second time-out
}

TEST_F(CurlTransportTest, HandleMayBeReleasedInsideItsCallback) {
  server_.reply("/a", 200, "text/plain", "ok");
  std::unique_ptr<HttpRequestHandle> handle;
  std::string body;
  handle = transport_.send(makeGet(server_.url("/a")), [&](HttpResponse r) {
    // The handle is released from inside its own callback; r is a by-value parameter, so reading
    // its body afterwards still works.
    handle.reset();
    body = r.body;
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return !body.empty(); }));
  EXPECT_EQ(body, "ok");
}

TEST_F(CurlTransportTest, DestroyingTheTransportDropsPendingReplies) {
  RawSocketServer silent(RawSocketServer::Script().readRequest().hold());
  server_.reply("/a", 200, "text/plain", "ok");
  bool called = false;
  std::unique_ptr<HttpRequestHandle> slow, fast;
  {
    CurlTransport local;
    slow = local.send(makeGet(silent.url("/")), [&](HttpResponse) { called = true; });
    fast = local.send(makeGet(server_.url("/a")), [&](HttpResponse) { called = true; });
    // Waits until the fast request reached the server, so both requests are in flight when local
    // is destroyed.
    for (int i = 0; i < 200 && server_.requestCount() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Runs the loop long enough for any reply queued before the destruction to be delivered, had it
  // been kept.
  RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_FALSE(called);
  slow.reset();  // after the transport: must not touch it
  fast.reset();
}

TEST_F(CurlTransportTest, SendSyncWorksFromAnyThreadAndTimesOut) {
  server_.post("/pay/unifiedorder", [](const RecordedRequest& req, httplib::Response& res) {
    res.set_content("<xml>" + req.body + "</xml>", "text/xml");
  });
  auto request = makeGet(server_.url("/pay/unifiedorder"));
  // A GET turned into a raw XML POST; the header list is replaced whole, and "charset" is sent as
  // a header of its own.
  request.method = "POST";
  request.body = "<xml><a>1</a></xml>";
  request.headers = {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}};
  request.timeoutSeconds = 5;
  // sendSync runs on a separate thread while this one blocks in get() without running the main
  // loop, so the synchronous path cannot depend on that loop.
  auto reply = std::async(std::launch::async, [&] { return transport_.sendSync(request); }).get();
  EXPECT_TRUE(reply.transportOk()) << reply.error;
  EXPECT_EQ(reply.contentType, "text/xml");
  // The handler wraps the received body in another element, so the doubled tag shows the body went
  // through unchanged.
  EXPECT_EQ(reply.body, "<xml><xml><a>1</a></xml></xml>");
  EXPECT_EQ(server_.lastRequest().header("charset"), "UTF-8");

  RawSocketServer silent(RawSocketServer::Script().readRequest().hold());
  auto stalled = makeGet(silent.url("/"));
  stalled.timeoutSeconds = 1;
  HttpResponse timedOut = transport_.sendSync(stalled);
  EXPECT_EQ(timedOut.status, 0);
  EXPECT_NE(timedOut.error.find("timed out"), std::string::npos) << timedOut.error;
}

TEST_F(CurlTransportTest, SendSyncEndsWithinItsTimeOutHoweverTheServerSends) {
  // Every byte moves well within the time-out, but the whole reply takes three times as long.
  const std::string body(30, 'x');
  // Worked number: 30 body bytes at 0.1 s each take about 3 s, three times the 1 s time-out.
  RawSocketServer trickling(RawSocketServer::Script()
                                .readRequest()
                                .write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n")
                                .trickle(body, 0.1));
  auto request = makeGet(trickling.url("/pay/unifiedorder"));
  request.timeoutSeconds = 1;
  auto start = std::chrono::steady_clock::now();
  HttpResponse reply = transport_.sendSync(request);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(reply.status, 0);
  EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
  EXPECT_TRUE(reply.body.empty());
  EXPECT_GE(elapsed, 0.9);
  EXPECT_LT(elapsed, 2.0);
}

TEST(HttpTransportTest, SharedIsACurlTransportUnlessOneWasInstalled) {
  auto installed = std::make_shared<CurlTransport>();
  // An installed transport is handed back as is by shared().
  HttpTransport::setShared(installed);
  EXPECT_EQ(HttpTransport::shared(), installed);
  HttpTransport::setShared(nullptr);
  // After clearing, shared() builds a CurlTransport and keeps it, so the next call returns the
  // same object.
  auto created = HttpTransport::shared();
  EXPECT_NE(created, installed);
  EXPECT_NE(dynamic_cast<CurlTransport*>(created.get()), nullptr);
  EXPECT_EQ(HttpTransport::shared(), created);
  // Leaves no shared transport behind for later tests.
  HttpTransport::setShared(nullptr);
}

}  // namespace
}  // namespace selvaro
