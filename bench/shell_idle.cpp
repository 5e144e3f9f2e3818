// The idle shell: the app launched against the stand-in and settled, then the shell waiting for a person to type
// for three seconds on the real clock. Reports the context switches of the whole process (every thread, as the
// kernel counts them) per second of that wait, and the main loop's own wake-ups. The stand-in runs in a child
// process, so that its threads are not counted.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "app/AppDelegate.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "shell/FdLineSource.h"
#include "shell/Shell.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

// The stand-in in a child process: its port, and the pipe whose closing stops it.
class ChildStandin {
 public:
  ChildStandin() {
    int portPipe[2], stopPipe[2];
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return;
    // Forked before this process starts any thread of its own.
    pid_ = fork();
    if (pid_ == 0) {
      close(portPipe[0]);
      close(stopPipe[1]);
      serve(portPipe[1], stopPipe[0]);
    }
    close(portPipe[1]);
    close(stopPipe[0]);
    stop_ = stopPipe[1];
    if (pid_ < 0 || read(portPipe[0], &port_, sizeof(port_)) != sizeof(port_)) port_ = 0;
    close(portPipe[0]);
  }
  ~ChildStandin() {
    if (stop_ >= 0) close(stop_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  [[noreturn]] static void serve(int portOut, int stopIn) {
    int port = 0;
    if (auto data = StandinServer::loadData(SELVARO_STANDIN_DATA)) {
      StandinOptions options;
      options.quiet = true;
      options.log = [](const std::string&) {};
      StandinServer server(std::move(*data), options);
      if (server.start(0)) port = server.port();
      (void)!write(portOut, &port, sizeof(port));
      char byte;
      while (port != 0 && read(stopIn, &byte, 1) > 0) {
      }
      server.stop();
    } else {
      (void)!write(portOut, &port, sizeof(port));
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int stop_ = -1;
  int port_ = 0;
};

uint64_t processContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_nvcsw + usage.ru_nivcsw);
}

void BM_IdleShell(benchmark::State& state) {
  ChildStandin standin;
  if (standin.port() == 0) {
    state.SkipWithError("the stand-in did not start");
    return;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(standin.port());
  AppHarness app(AppHarness::Transport::Curl);
  RunLoop::resetMain(std::make_shared<SystemClock>());
  Settings::shared().set("user_api_base", base);
  Settings::shared().set("ops_api_base", base);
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
    uint64_t wakeUps = 0, switches = 0;
    // The count starts once the shell has drawn and waits; the first draw's settling is not idle time. The person
    // types after the idle time: a timer on the loop, so that no other thread of ours is counted.
    RunLoop::main().post([&] {
      wakeUps = RunLoop::main().wakeUps();
      switches = processContextSwitches();
      RunLoop::main().postAfter(kIdleSeconds, [&] {
        switches = processContextSwitches() - switches;
        wakeUps = RunLoop::main().wakeUps() - wakeUps;
        (void)!write(fds[1], "quit\n", 5);
      });
    });
    shell.run(input);
    state.counters["switches_per_s"] = static_cast<double>(switches) / kIdleSeconds;
    state.counters["wakeups_per_s"] = static_cast<double>(wakeUps) / kIdleSeconds;
    close(fds[0]);
    close(fds[1]);
  }
  Application::reset();
}
BENCHMARK(BM_IdleShell)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
