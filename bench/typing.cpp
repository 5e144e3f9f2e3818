// Typing into a text field through the Inspector, key by key as the shell types: each keystroke should cost what it
// changes, so the time per character stays flat as the text grows (the complexity fit should read O(N)).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

class FieldScreen : public ViewController {
 public:
  void viewDidLoad() override {
    field = std::make_shared<TextField>("备注");
    view()->addSubview(field);
  }
  std::shared_ptr<TextField> field;
};

void BM_TypeIntoField(benchmark::State& state) {
  RunLoop::resetMain(std::make_shared<ManualClock>());
  auto screen = ViewController::create<FieldScreen>();
  auto window = std::make_shared<Window>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += i % 2 ? "a" : "中";
  Inspector inspector(window);
  for (auto _ : state) {
    screen->field->setText("");
    inspector.type("备注", text);
    inspector.backspace("备注", static_cast<int>(state.range(0) / 2));
    benchmark::DoNotOptimize(screen->field->length());
  }
  state.SetComplexityN(state.range(0));
  TextField::endEditing(*window);
  Application::reset();
}
BENCHMARK(BM_TypeIntoField)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace selvaro

BENCHMARK_MAIN();
