#pragma once
// A small app for driving the shell: a navigation stack whose home screen has a label, a button that opens a
// detail screen, one that shows an alert, and one that changes the label after a delay. The delegate records
// what the platform tells it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/Shell.h"
#include "support/AppHarness.h"

namespace selvaro::testing {

class DetailScreen : public ViewController {
 public:
  DetailScreen() { setTitle("详情"); }
  void viewDidLoad() override { view()->addSubview(std::make_shared<Label>("详情内容")); }
};

class HomeScreen : public ViewController {
 public:
  explicit HomeScreen(double delaySeconds) : delay_(delaySeconds) { setTitle("首页"); }

  void viewDidLoad() override {
    status_ = std::make_shared<Label>("欢迎");
    view()->addSubview(status_);
    auto weak = weak_from_this();
    addButton("下一步", [this] { navigationController()->pushViewController(std::make_shared<DetailScreen>(), true); });
    addButton("提示", [this] {
      auto alert = AlertView::create("确认", "要继续吗?", {}, "取消", {"确定"});
      alert->setCompletion([this](int index) { status_->setText("按了 " + alert_title(index)); });
      alert->show();
    });
    addButton("稍后", [this, weak] {
      RunLoop::main().postAfter(delay_, [this, weak] {
        if (weak.lock()) status_->setText("时间到");
      });
    });
  }

 private:
  static std::string alert_title(int index) { return index == 0 ? "取消" : "确定"; }
  void addButton(const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(title);
    button->addTarget(weak_from_this(), std::move(action));
    view()->addSubview(button);
  }

  double delay_;
  std::shared_ptr<Label> status_;
};

class TestAppDelegate : public ApplicationDelegate {
 public:
  explicit TestAppDelegate(double delaySeconds = 3) : delay_(delaySeconds) {}
  bool didFinishLaunchingWithOptions(const Value&) override {
    auto window = Application::shared().keyWindow();
    window->setRootViewController(ViewController::create<NavigationController>(std::make_shared<HomeScreen>(delay_)));
    window->makeKeyAndVisible();
    return true;
  }
  void applicationDidEnterBackground() override { events.push_back("background"); }
  void applicationWillEnterForeground() override { events.push_back("foreground"); }
  bool openURL(const std::string& url, const std::string&) override {
    events.push_back("open " + url);
    return url.rfind("selvaro", 0) == 0;
  }

  std::vector<std::string> events;

 private:
  double delay_;
};

// Runs the script through a fresh shell, as `selvaro --script` does, and returns what it printed.
inline std::string shellTranscript(const std::string& script, const std::function<void(Shell&)>& configure = {}) {
  std::ostringstream out;
  Shell shell(out);
  if (configure) configure(shell);
  std::istringstream in(script);
  StreamLineSource source(in);
  EXPECT_EQ(shell.run(source), 0);
  return out.str();
}

// A harness with the test app launched on it.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { launch(3); }

  void launch(double delaySeconds) {
    delegate_ = std::make_shared<TestAppDelegate>(delaySeconds);
    Application::shared().launch(delegate_, Value::object());
    RunLoop::main().runUntilIdle();
  }

  std::string transcript(const std::string& script) {
    return shellTranscript(script, [this](Shell& shell) { configure(shell); });
  }
  virtual void configure(Shell&) {}

  AppHarness harness_;
  std::shared_ptr<TestAppDelegate> delegate_;
};

// Each piece appears in the text, in this order.
inline ::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& pieces) {
  size_t at = 0;
  for (const auto& piece : pieces) {
    size_t found = text.find(piece, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing (in order) \"" << piece << "\" in:\n" << text;
    }
    at = found + piece.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace selvaro::testing
