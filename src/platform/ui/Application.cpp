#include "platform/ui/Application.h"

namespace selvaro {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::reset() {
  auto& app = shared();
  // Released after the state is cleared: screens going away may look at the application.
  auto window = std::move(app.keyWindow_);
  app.keyWindow_.reset();
  app.badge_ = 0;
  window.reset();
}

}  // namespace selvaro
