#include <functional>
#include <iostream>
#include <sstream>

#include "UiTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDiagnostics.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

// Root A inside a navigation stack on a visible key window.
struct Stage {
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<Window> window;
  std::shared_ptr<NavigationController> nav;
  std::weak_ptr<ViewController> a, b, c;

  Stage() {
    auto root = make("A");
    a = root;
    nav = ViewController::create<NavigationController>(root);
    window = std::make_shared<Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<LoggingScreen> make(const std::string& name) {
    return ViewController::create<LoggingScreen>(name, log);
  }
  std::shared_ptr<ViewController> A() const { return a.lock(); }
  std::shared_ptr<ViewController> B() const { return b.lock(); }
};

struct LifecycleCase {
  const char* name;
  std::function<void(Stage&)> prepare;  // run to completion before the log starts
  std::function<void(Stage&)> act;
  Log atOnce;  // right after act, before the loop runs
  Log after;   // after the loop ran
};

const Log kPush = {"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear"};
const Log kPop = {"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear", "B.released"};
const Log kPresent = {"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "B.viewDidAppear",
                      "A.viewDidDisappear"};
const Log kDismiss = {"B.viewWillDisappear", "A.viewWillAppear", "A.viewDidAppear", "B.viewDidDisappear", "B.released"};

Log head(const Log& log, size_t n) { return Log(log.begin(), log.begin() + static_cast<long>(n)); }

void pushB(Stage& s) {
  auto b = s.make("B");
  s.b = b;
  s.nav->pushViewController(b, false);
}
void presentB(Stage& s) {
  auto b = s.make("B");
  s.b = b;
  s.A()->presentViewController(b, false);
}

const LifecycleCase kLifecycleCases[] = {
    {"push", nullptr, [](Stage& s) { s.nav->pushViewController(s.make("B"), false); }, kPush, kPush},
    {"push animated", nullptr, [](Stage& s) { s.nav->pushViewController(s.make("B"), true); }, head(kPush, 3), kPush},
    {"pop", pushB, [](Stage& s) { s.nav->popViewControllerAnimated(false); }, kPop, kPop},
    {"pop animated", pushB, [](Stage& s) { s.nav->popViewControllerAnimated(true); }, head(kPop, 2), kPop},
    {"pop to root skips the covered middle screen",
     [](Stage& s) {
       s.nav->pushViewController(s.make("B"), false);
       s.nav->pushViewController(s.make("C"), false);
     },
     [](Stage& s) { s.nav->popToRootViewControllerAnimated(false); },
     {"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear", "B.released", "C.released"},
     {"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear", "B.released", "C.released"}},
    {"present", nullptr, [](Stage& s) { s.A()->presentViewController(s.make("B"), false); }, kPresent, kPresent},
    {"present animated", nullptr, [](Stage& s) { s.A()->presentViewController(s.make("B"), true); }, head(kPresent, 3),
     kPresent},
    {"present a navigation stack", nullptr,
     [](Stage& s) { s.A()->presentViewController(ViewController::create<NavigationController>(s.make("B")), true); },
     head(kPresent, 3), kPresent},
    {"dismiss by the presented screen", presentB, [](Stage& s) { s.B()->dismissViewControllerAnimated(false); },
     kDismiss, kDismiss},
    {"dismiss animated by the presenter", presentB, [](Stage& s) { s.A()->dismissViewControllerAnimated(true); },
     head(kDismiss, 2), kDismiss},
    {"push inside a presented stack leaves the screen beneath alone",
     [](Stage& s) {
       auto b = s.make("B");
       s.b = b;
       s.A()->presentViewController(ViewController::create<NavigationController>(b), false);
     },
     [](Stage& s) { s.B()->navigationController()->pushViewController(s.make("C"), false); },
     {"C.viewDidLoad", "B.viewWillDisappear", "C.viewWillAppear", "B.viewDidDisappear", "C.viewDidAppear"},
     {"C.viewDidLoad", "B.viewWillDisappear", "C.viewWillAppear", "B.viewDidDisappear", "C.viewDidAppear"}},
    {"push on a covered stack loads but does not appear",
     presentB,
     [](Stage& s) { s.nav->pushViewController(s.make("C"), true); },
     {"C.viewDidLoad"},
     {"C.viewDidLoad"}},
};

class LifecycleTest : public UiTest {};

TEST_F(LifecycleTest, FiresInThePlatformOrder) {
  for (const auto& c : kLifecycleCases) {
    SCOPED_TRACE(c.name);
    {
      Stage stage;
      EXPECT_EQ(*stage.log, (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
      if (c.prepare) c.prepare(stage);
      runLoop();
      stage.log->clear();
      c.act(stage);
      EXPECT_EQ(*stage.log, c.atOnce);
      runLoop();
      EXPECT_EQ(*stage.log, c.after);
      stage.log->clear();
      Application::reset();
    }
    RunLoop::resetMain(clock_);
  }
}

TEST_F(LifecycleTest, NavigationStackAndBarFollowPushAndPop) {
  Stage s;
  auto b = s.make("B");
  b->setBackTitle("返回首页");
  s.nav->pushViewController(b, true);
  // The stack changes at once; only the "did" calls wait for the loop.
  EXPECT_EQ(s.nav->topViewController(), b);
  EXPECT_EQ(b->navigationController(), s.nav);
  auto c = s.make("C");
  s.nav->pushViewController(c, false);  // finishes the animated push first
  EXPECT_EQ(b->appearance(), ViewController::Appearance::Disappeared);
  EXPECT_EQ(s.nav->navigationBar()->backButton()->currentTitle(), "返回首页");
  EXPECT_FALSE(s.nav->pushViewController(c, false));  // already in the stack
  EXPECT_EQ(s.nav->viewControllers().size(), 3u);

  auto popped = s.nav->popToRootViewControllerAnimated(true);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], b);
  EXPECT_EQ(s.nav->viewControllers().size(), 1u);
  EXPECT_EQ(s.nav->popViewControllerAnimated(false), nullptr);  // the root stays
  runLoop();
  EXPECT_EQ(c->navigationController(), nullptr);
}

class BaseScreen : public ViewController {
 public:
  void init() override {
    ViewController::init();
    kindAtInit = kind();
    selfAtInit = weak_from_this();
  }
  void viewDidLoad() override {
    ++loads;
    view()->addSubview(std::make_shared<Label>(kind()));
  }
  virtual std::string kind() const { return "base"; }

  std::string kindAtInit;
  std::weak_ptr<ViewController> selfAtInit;
  int loads = 0;
};

class DerivedScreen : public BaseScreen {
 public:
  std::string kind() const override { return "derived"; }
};

TEST_F(LifecycleTest, TwoPhaseCreationLetsTheBaseCallOverrides) {
  auto vc = ViewController::create<DerivedScreen>();
  EXPECT_EQ(vc->kindAtInit, "derived");
  EXPECT_EQ(vc->selfAtInit.lock(), vc);
  EXPECT_FALSE(vc->isViewLoaded());
  auto view = vc->view();
  EXPECT_EQ(vc->view(), view);
  EXPECT_EQ(vc->loads, 1);
  ASSERT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(view->subviews()[0]->displayText(), "derived");
}

class PresentationTest : public UiTest {
 protected:
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  std::shared_ptr<LoggingScreen> make(const std::string& name) {
    return ViewController::create<LoggingScreen>(name, log_);
  }
};

TEST_F(PresentationTest, SecondPresentationFromTheSameScreenIsRefused) {
  auto a = make("A");
  auto window = showWindow(a);
  auto b = make("B");
  ASSERT_TRUE(a->presentViewController(b, false));
  log_->clear();

  auto c = make("C");
  bool ran = false;
  EXPECT_FALSE(a->presentViewController(c, false, [&] { ran = true; }));
  runLoop();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(c->isViewLoaded());
  EXPECT_TRUE(log_->empty());
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(window->topScreen(), b);

  // The screen on top may present; the presenter may not while its dismissal is in flight.
  EXPECT_TRUE(b->presentViewController(c, false));
  EXPECT_EQ(c->presentingViewController(), b);
  EXPECT_TRUE(a->dismissViewControllerAnimated(true));  // takes B and C away
  EXPECT_EQ(window->topScreen(), a);
  EXPECT_FALSE(a->presentViewController(make("D"), false));
  runLoop();
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_TRUE(a->presentViewController(make("D"), false));

  // A screen outside any window cannot present.
  auto loose = make("E");
  EXPECT_FALSE(loose->presentViewController(make("F"), false));
  EXPECT_FALSE(loose->dismissViewControllerAnimated(false));
}

TEST_F(PresentationTest, RefusalsReachTheDiagnosticsSinkOnlyAndNeverTheTerminal) {
  auto a = make("A");
  auto window = showWindow(a);
  ASSERT_TRUE(a->presentViewController(make("B"), false));
  std::ostringstream terminal;
  auto* before = std::cerr.rdbuf(terminal.rdbuf());
  EXPECT_FALSE(a->presentViewController(make("C"), false));
  std::vector<std::string> reported;
  UiDiagnostics::setSink([&](const std::string& message) { reported.push_back(message); });
  EXPECT_FALSE(a->presentViewController(make("D"), false));
  UiDiagnostics::setSink(nullptr);
  std::cerr.rdbuf(before);
  EXPECT_EQ(terminal.str(), "");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("presentation refused"), std::string::npos) << reported[0];
}

TEST_F(PresentationTest, CompletionsRunOnTheLoopAfterTheTransition) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    auto a = make("A");
    auto window = showWindow(a);
    auto b = make("B");
    log_->clear();
    a->presentViewController(b, animated, [&] { log_->push_back("presented"); });
    EXPECT_EQ(log_->back(), animated ? "B.viewWillAppear" : "A.viewDidDisappear");
    runLoop();
    EXPECT_EQ(log_->back(), "presented");

    log_->clear();
    b->dismissViewControllerAnimated(animated, [&] { log_->push_back("dismissed"); });
    b.reset();
    EXPECT_TRUE(std::find(log_->begin(), log_->end(), "dismissed") == log_->end());
    runLoop();
    EXPECT_EQ(*log_, (Log{"B.viewWillDisappear", "A.viewWillAppear", "A.viewDidAppear", "B.viewDidDisappear",
                          "B.released", "dismissed"}));
    Application::reset();
  }
}

}  // namespace
}  // namespace selvaro::testing
