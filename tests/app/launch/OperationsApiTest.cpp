// The operations-API client as the version check uses it: which replies reach the result listener, what the
// failure listener is told, the thread the listeners run on, and the local-time stamp.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <optional>

#include "app/api/SLCommon.h"
#include "app/api/SLNetWorkManager.h"
#include "platform/loop/GlobalQueue.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

struct Outcome {
  std::optional<Value> result;
  std::vector<std::string> failures;
  int calls = 0;
};

void post(Outcome& out) {
  SLNetWorkManager::sharedClient().postNewOPRequset(
      "/api/appversion/validate", Value{{"group", "Operation"}},
      [&out](const std::string& message) {
        out.failures.push_back(message);
        ++out.calls;
      },
      [&out](const Value& reply) {
        out.result = reply;
        ++out.calls;
      });
}

TEST(OperationsApi, ReplyDispatchByErrorCodeAndAcceptance) {
  struct Case {
    const char* name;
    long status;
    const char* contentType;
    std::string body;
    bool success;
    const char* failure;  // the failure listener's text when not a success
  };
  const Case kCases[] = {
      {"integer 0", 200, "application/json", R"({"err_code":0,"body":{"needUpdate":1}})", true, ""},
      {"text 0", 200, "application/json", R"({"err_code":"0","body":{}})", true, ""},
      {"no err_code", 200, "application/json", R"({"body":{}})", true, ""},
      {"text/plain accepted", 200, "text/plain; charset=utf-8", R"({"err_code":0})", true, ""},
      {"text/javascript accepted", 200, "text/javascript", R"({"err_code":0})", true, ""},
      {"101", 200, "application/json", R"({"err_code":101,"err_msg":"签名错误"})", false, "签名错误"},
      {"text 102", 200, "application/json", R"({"err_code":"102","err_msg":"未授权"})", false, "未授权"},
      {"104", 200, "application/json", R"({"err_code":104,"err_msg":"审核中"})", false, "审核中"},
      {"other code without message", 200, "application/json", R"({"err_code":7})", false, ""},
      {"HTTP 500", 500, "application/json", R"({"err_code":0})", false, "请求网络失败"},
      {"unaccepted type", 200, "image/png", R"({"err_code":0})", false, "请求网络失败"},
      {"not JSON", 200, "text/html", "<html>oops</html>", false, "请求网络失败"},
      {"a line break only", 200, "application/json", "\r\n", false, "请求网络失败"},
      {"body nested three hundred thousand deep", 200, "application/json",
       R"({"err_code":0,"body":)" + std::string(300000, '[') + std::string(300000, ']') + "}", false, "请求网络失败"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    Outcome out;
    post(out);
    app.fake().respondJson(c.status, c.contentType, c.body);
    app.runUntilIdle();
    EXPECT_EQ(out.calls, 1) << "exactly one listener runs, once";
    if (c.success) {
      ASSERT_TRUE(out.result);
      EXPECT_EQ(*out.result, *parseJson(c.body)) << "the whole reply is handed over";
    } else {
      EXPECT_EQ(out.failures, std::vector<std::string>{c.failure});
    }
  }
}

TEST(OperationsApi, TransportFailureAndAbsentListeners) {
  AppHarness app;
  Outcome out;
  post(out);
  app.fake().fail("connection refused");
  app.runUntilIdle();
  EXPECT_EQ(out.failures, std::vector<std::string>{"请求网络失败"});
  EXPECT_FALSE(out.result);

  // No listeners at all: nothing runs and nothing breaks, whatever the reply.
  SLNetWorkManager::sharedClient().postNewOPRequset("/x", Value::object(), nullptr, nullptr);
  app.fake().respondJson(R"({"err_code":101,"err_msg":"x"})");
  SLNetWorkManager::sharedClient().postNewOPRequset("/x", Value::object(), nullptr, nullptr);
  app.fake().respondJson(R"({"err_code":0})");
  app.runUntilIdle();
}

TEST(OperationsApi, StartedFromTheGlobalQueueTheListenerRunsOnTheMainLoop) {
  AppHarness app;
  std::atomic<bool> onLoopThread{false};
  std::atomic<int> calls{0};
  GlobalQueue::shared().post([&] {
    SLNetWorkManager::sharedClient().postNewOPRequset("/api/appversion/validate", Value::object(), nullptr,
                                                      [&](const Value&) {
                                                        onLoopThread = RunLoop::main().isLoopThread();
                                                        ++calls;
                                                      });
  });
  app.runUntilIdle();
  ASSERT_EQ(app.fake().requestCount(), 1u);
  app.fake().respondJson(R"({"err_code":0})");
  app.runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onLoopThread);
}

// Sets TZ for the scope and puts the previous value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(OperationsApi, TimeStampIsLocalWallClockReadAsUtc) {
  const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  struct Case {
    const char* tz;
    long long offset;
  };
  const Case kCases[] = {{"UTC0", 0}, {"CST-8", 28800}, {"EST5", -18000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tz);
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(SLCommon::getTimeStamp(when), std::to_string(1700000000LL + c.offset));
  }
  ScopedTimeZone east("CST-8");
  long long utcNow =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  long long stamp = std::stoll(SLCommon::getTimeStamp());
  EXPECT_GE(stamp - utcNow, 28800 - 2);
  EXPECT_LE(stamp - utcNow, 28800 + 2);
}

}  // namespace
}  // namespace selvaro
