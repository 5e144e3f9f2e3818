// Launch to the first drawn screen: the application delegate's launch (settings, outside services, the version
// check sent, the start screen built) and the text drawing of the key window, against the stand-in over loopback.

#include <benchmark/benchmark.h>

#include "app/AppDelegate.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextRenderer.h"
#include "standin/StandinServer.h"
#include "support/AppHarness.h"
#include "support/StandinInProcess.h"

namespace selvaro {
namespace {

void BM_LaunchToFirstDrawnScreen(benchmark::State& state) {
  auto standin = standin_in_process::start();
  if (!standin) {
    state.SkipWithError("the stand-in did not start");
    return;
  }
  AppHarness app(AppHarness::Transport::Curl);
  Settings::shared().set("user_api_base", standin->baseUrl());
  Settings::shared().set("ops_api_base", standin->baseUrl());
  for (auto _ : state) {
    UserDefaults::standard().setBool(keys::kIsFirst, true);
    Application::shared().launch(std::make_shared<AppDelegate>());
    std::string screen = TextRenderer::keyWindowText();
    benchmark::DoNotOptimize(screen);
    state.PauseTiming();
    // The replies of this launch are let in before the next one, so every launch starts alike.
    app.runUntil([] { return false; }, 0.02);
    Application::reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToFirstDrawnScreen)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
