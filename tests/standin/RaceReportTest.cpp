// Under ThreadSanitizer, with the suppressions the test command uses: a race in a handler of ours is reported,
// whether the HTTP library serves it with its own threads or the stand-in with its connection threads. The
// suppressions are for what happens inside the library, never for the code it calls.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "standin/StandinServer.h"
#include "support/StandinInProcess.h"

#if defined(__SANITIZE_THREAD__)
#define SELVARO_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SELVARO_UNDER_TSAN 1
#endif
#endif

namespace selvaro {
namespace {

#ifdef SELVARO_UNDER_TSAN
constexpr int kReportExitCode = 66;

int racyHits = 0;  // unlocked on purpose: the fault the report must show

void racyHandler(const httplib::Request&, httplib::Response& res) {
  ++racyHits;
  // Both requests are in here at once before either answers.
  for (int i = 0; i < 400 && racyHits < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  res.set_content("ok", "text/plain");
}

void requestTwiceAtOnce(int port) {
  auto get = [port] {
    httplib::Client client("127.0.0.1", port);
    client.Get("/racy");
  };
  std::thread first(get), second(get);
  first.join();
  second.join();
}

[[noreturn]] void serveWithTheLibrary() {
  httplib::Server server;
  server.Get("/racy", racyHandler);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  requestTwiceAtOnce(port);
  server.stop();
  serving.join();
  std::exit(0);
}

[[noreturn]] void serveWithTheStandin() {
  auto server = standin_in_process::start();
  if (!server) std::exit(1);
  server->addRoute("GET", "/racy", racyHandler);
  requestTwiceAtOnce(server->port());
  server->stop();
  std::exit(0);
}
#endif

TEST(RaceReportTest, ARaceInOurHandlerIsReportedWithTheSuppressionsInUse) {
#ifndef SELVARO_UNDER_TSAN
  GTEST_SKIP() << "only meaningful under ThreadSanitizer";
#else
  // The child is started afresh, so it reads these options: the suppressions file of the source tree.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* before = std::getenv("TSAN_OPTIONS");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  const std::string options = "halt_on_error=1:exitcode=" + std::to_string(kReportExitCode) +
                              ":suppressions=" SELVARO_SOURCE_DIR "/tests/tsan.supp";
  setenv("TSAN_OPTIONS", options.c_str(), 1);

  struct Case {
    const char* server;
    void (*serve)();
  };
  for (const Case& c : {Case{"the library's own threads", serveWithTheLibrary},
                        Case{"the stand-in's connection threads", serveWithTheStandin}}) {
    SCOPED_TRACE(c.server);
    EXPECT_EXIT(c.serve(), ::testing::ExitedWithCode(kReportExitCode),
                "ThreadSanitizer: data race.*racyHandler.*RaceReportTest\\.cpp");
  }

  if (saved) {
    setenv("TSAN_OPTIONS", saved->c_str(), 1);
  } else {
    unsetenv("TSAN_OPTIONS");
  }
#endif
}

}  // namespace
}  // namespace selvaro
