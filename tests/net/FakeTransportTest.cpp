#include <gtest/gtest.h>

#include <thread>

#include "platform/loop/RunLoop.h"
#include "support/net/FakeTransport.h"

namespace selvaro {
namespace {

class FakeTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::resetMain(std::make_shared<ManualClock>()); }
  FakeTransport fake_;
};

TEST_F(FakeTransportTest, AnswersWhenTheTestSaysThroughTheMainLoop) {
  std::vector<std::string> got;
  auto first = fake_.send(makeFormPost("http://h/a", {{"k", "v 1"}}), [&](HttpResponse r) { got.push_back(r.body); });
  auto second = fake_.send(makeGet("http://h/b"), [&](HttpResponse r) { got.push_back(r.error); });
  EXPECT_EQ(fake_.pendingCount(), 2u);
  EXPECT_EQ(fake_.request(0).url, "http://h/a");

  fake_.fail("offline");                             // the latest waiting: the GET
  fake_.respondJson(200, "application/json", "{}");  // then the form post
  EXPECT_TRUE(got.empty());                          // nothing runs before the loop does
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"offline", "{}"}));
  EXPECT_EQ(fake_.pendingCount(), 0u);
}

TEST_F(FakeTransportTest, ReleasedHandleDropsTheReply) {
  bool called = false;
  auto handle = fake_.send(makeGet("http://h/a"), [&](HttpResponse) { called = true; });
  fake_.respondJson("{}");
  handle.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(called);
  EXPECT_TRUE(fake_.released(0));
}

TEST_F(FakeTransportTest, SendSyncUsesTheHandlerOrTheQueuedReplies) {
  HttpResponse canned;
  canned.status = 200;
  canned.body = "<xml/>";
  fake_.queueSyncReply(canned);
  HttpResponse fromThread;
  std::thread([&] { fromThread = fake_.sendSync(makeGet("http://h/sync")); }).join();
  EXPECT_EQ(fromThread.body, "<xml/>");
  EXPECT_FALSE(fake_.sendSync(makeGet("http://h/sync")).error.empty());  // queue empty

  fake_.setSyncHandler([](const HttpRequest& r) {
    HttpResponse echo;
    echo.status = 200;
    echo.body = r.url;
    return echo;
  });
  EXPECT_EQ(fake_.sendSync(makeGet("http://h/echo")).body, "http://h/echo");
  EXPECT_EQ(fake_.requestCount(), 3u);
  EXPECT_EQ(fake_.lastRequest().url, "http://h/echo");
}

}  // namespace
}  // namespace selvaro
