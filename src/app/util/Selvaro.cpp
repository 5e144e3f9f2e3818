#include "app/util/Selvaro.h"

#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"

namespace selvaro {

namespace {
void addHud(ProgressHud::Mode mode, const std::string& text, bool animated) {
  auto window = Application::shared().keyWindow();
  if (!window) return;
  auto hud = ProgressHud::showOn(*window, mode, animated);
  if (!Selvaro::stringNullOrEmpty(text)) hud->setLabelText(text);
}
}  // namespace

Selvaro& Selvaro::sharedInstance() {
  static Selvaro instance;
  return instance;
}

void Selvaro::showUIPromptMessage(const std::string& text, bool animated, const void* /*sender*/) {
  addHud(ProgressHud::Mode::Indeterminate, text, animated);
}

void Selvaro::showUIPromptJustMessage(const std::string& text, bool animated) {
  if (!Application::shared().keyWindow()) return;
  addHud(ProgressHud::Mode::Text, text, animated);
  RunLoop::main().postAfter(1.0, [] { Selvaro::sharedInstance().hideUIPromptMessage(false); });
}

void Selvaro::hideUIPromptMessage(bool animated) {
  auto window = Application::shared().keyWindow();
  if (!window) return;
  auto huds = ProgressHud::hudsIn(*window);
  if (!huds.empty()) huds.back()->hide(animated);
}

void Selvaro::hideAllUIPromptMessage(bool animated) {
  auto window = Application::shared().keyWindow();
  if (!window) return;
  for (auto& hud : ProgressHud::hudsIn(*window)) hud->hide(animated);
}

}  // namespace selvaro
