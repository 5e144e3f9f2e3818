// The idle shell: the app launched against the stand-in and settled, then the shell waiting for a person to type
// for three seconds on the real clock. Reports the main loop's wake-ups per second of that wait.

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <benchmark/benchmark.h>

#include "app/AppDelegate.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "shell/FdLineSource.h"
#include "shell/Shell.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"
#include "support/StandinInProcess.h"

namespace selvaro {
namespace {

void BM_IdleShellWakeUps(benchmark::State& state) {
  auto standin = standin_in_process::start();
  if (!standin) {
    state.SkipWithError("the stand-in did not start");
    return;
  }
  AppHarness app(AppHarness::Transport::Curl);
  RunLoop::resetMain(std::make_shared<SystemClock>());
  Settings::shared().set("user_api_base", standin->baseUrl());
  Settings::shared().set("ops_api_base", standin->baseUrl());
  Application::shared().launch(std::make_shared<AppDelegate>());
  RunLoop::main().runUntil([] { return false; }, 1.0);  // the launch's replies come in first

  const double kIdleSeconds = 3.0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    std::ostringstream out;
    Shell shell(out);
    FdLineSource input(fds[0]);
    uint64_t before = 0;
    std::thread person([&] {
      std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
      (void)!write(fds[1], "quit\n", 5);
    });
    // The count starts once the shell has drawn and waits; the first draw's settling is not idle time.
    RunLoop::main().post([&] { before = RunLoop::main().wakeUps(); });
    shell.run(input);
    person.join();
    uint64_t wakeUps = RunLoop::main().wakeUps() - before;
    state.counters["wakeups_per_s"] = static_cast<double>(wakeUps) / kIdleSeconds;
    close(fds[0]);
    close(fds[1]);
  }
  Application::reset();
}
BENCHMARK(BM_IdleShellWakeUps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
