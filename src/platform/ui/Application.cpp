#include "platform/ui/Application.h"

#include "platform/ui/ViewController.h"

namespace selvaro {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::reset() {
  auto& app = shared();
  // Released after the state is cleared: screens going away may look at the application.
  auto window = std::move(app.keyWindow_);
  auto delegate = std::move(app.delegate_);
  app.keyWindow_.reset();
  app.delegate_.reset();
  app.state_ = State::NotRunning;
  app.badge_ = 0;
  app.localNotifications_.clear();
  app.statusBarStyle_ = StatusBarStyle::Default;
  app.ignoring_ = 0;
  window.reset();
  delegate.reset();
}

void Application::beginIgnoringInteractionEvents() {
  if (ignoring_++ == 0 && keyWindow_) keyWindow_->setUserInteractionEnabled(false);
}

void Application::endIgnoringInteractionEvents() {
  if (ignoring_ == 0) return;
  if (--ignoring_ == 0 && keyWindow_) keyWindow_->setUserInteractionEnabled(true);
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions) {
  delegate_ = std::move(delegate);
  auto window = std::make_shared<Window>();
  window->setRootViewController(ViewController::create<ViewController>());
  keyWindow_ = window;
  state_ = State::Active;
  return delegate_ ? delegate_->didFinishLaunchingWithOptions(launchOptions) : false;
}

void Application::enterBackground() {
  if (state_ != State::Active) return;
  state_ = State::Background;
  if (!delegate_) return;
  delegate_->applicationWillResignActive();
  delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (state_ != State::Background) return;
  state_ = State::Active;
  if (!delegate_) return;
  delegate_->applicationWillEnterForeground();
  delegate_->applicationDidBecomeActive();
}

void Application::terminate() {
  if (delegate_) delegate_->applicationWillTerminate();
  state_ = State::NotRunning;
}

bool Application::openURL(const std::string& url, const std::string& sourceApplication) {
  return delegate_ ? delegate_->openURL(url, sourceApplication) : false;
}

}  // namespace selvaro
