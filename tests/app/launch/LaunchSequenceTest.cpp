// Launch as the platform runs it: the root screen chosen by "IsFirst", the outside services set up in order
// with ids from the settings, and the chat flag cleared.

#include "LaunchFixture.h"
#include "app/session/SessionRecord.h"
#include "app/ui/SLBaseNavController.h"
#include "app/ui/SLNewFeatureViewController.h"
#include "catalogue/SLMainViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace selvaro {
namespace {

TEST(LaunchRoot, RootScreenFollowsIsFirst) {
  struct Case {
    const char* name;
    Value isFirst;  // null: absent
    bool startScreen;
  };
  const Case kCases[] = {
      {"absent", Value(), false}, {"false", false, false}, {"true", true, true}, {"text YES", "YES", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LaunchedApp launched;
    UserDefaults::standard().setObject(keys::kIsFirst, c.isFirst);
    ASSERT_TRUE(launched.launch());
    auto appDelegate = launched.delegate;

    auto window = Application::shared().keyWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(appDelegate->window(), window);
    EXPECT_FALSE(window->hidden());
    auto root = window->rootViewController();
    if (c.startScreen) {
      auto nav = std::dynamic_pointer_cast<SLBaseNavController>(root);
      ASSERT_TRUE(nav);
      EXPECT_TRUE(nav->navigationBarHidden());
      ASSERT_EQ(nav->viewControllers().size(), 1u);
      EXPECT_TRUE(std::dynamic_pointer_cast<SLMainViewController>(nav->topViewController()));
      EXPECT_EQ(nav->topViewController()->appearance(), ViewController::Appearance::Appeared);
      EXPECT_TRUE(Inspector().hasText("青枞旅行"));
    } else {
      auto guide = std::dynamic_pointer_cast<SLNewFeatureViewController>(root);
      ASSERT_TRUE(guide);
      EXPECT_EQ(guide->appearance(), ViewController::Appearance::Appeared);
    }
  }
}

TEST_F(LaunchTest, GuideHasThreePagesAndOnlyTheLastOneLeadsToTheStartScreen) {
  launch();
  auto guide =
      std::dynamic_pointer_cast<SLNewFeatureViewController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_TRUE(guide);
  auto pages = guide->sv()->subviews();
  ASSERT_EQ(pages.size(), 3u);
  double width = Window::screenBounds().width;
  for (size_t i = 0; i < pages.size(); ++i) {
    auto page = std::dynamic_pointer_cast<ImageView>(pages[i]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->imageName(), "宣传页" + std::to_string(i + 1) + ".png");
    EXPECT_EQ(page->frame().x, static_cast<double>(i) * width);
    EXPECT_EQ(page->subviews().empty(), i < 2) << "the first two pages have no exit";
  }
  auto enter = guide->enterButton();
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->superview(), pages[2].get());
  EXPECT_EQ(enter->frame(), (Rect{(width - 300) / 2, 250, 300, 300}));
  // The guide itself records nothing: the start screen does.
  EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kIsFirst));

  std::weak_ptr<SLNewFeatureViewController> weakGuide = guide;
  guide.reset();
  ASSERT_TRUE(enter->tap());
  app.runUntilIdle();
  auto nav = std::dynamic_pointer_cast<SLBaseNavController>(Application::shared().keyWindow()->rootViewController());
  ASSERT_TRUE(nav);
  EXPECT_TRUE(std::dynamic_pointer_cast<SLMainViewController>(nav->topViewController()));
  EXPECT_TRUE(weakGuide.expired()) << "installing the start screen releases the guide";
}

TEST_F(LaunchTest, ClearsTheChatFlagAndReportsTheLaunchHandled) {
  UserDefaults::standard().setInteger(keys::kChatLoginStatus, 1);
  EXPECT_TRUE(launch());
  EXPECT_TRUE(UserDefaults::standard().hasKey(keys::kChatLoginStatus));
  EXPECT_EQ(UserDefaults::standard().integerForKey(keys::kChatLoginStatus), 0);
}

// Simulated clients that also write each call into one shared sequence, so the order across services shows.
struct Sequence {
  std::vector<std::string> calls;
  bool rootInstalledAtWeChat = false;
};
struct OrderedAnalytics : SimulatedAnalyticsClient {
  explicit OrderedAnalytics(Sequence& s) : seq(s) {}
  void setCrashReportEnabled(bool e) override {
    seq.calls.push_back(e ? "analytics.crashReports" : "analytics.noCrashReports");
    SimulatedAnalyticsClient::setCrashReportEnabled(e);
  }
  void start(const std::string& k, const std::string& c) override {
    seq.calls.push_back("analytics.start");
    SimulatedAnalyticsClient::start(k, c);
  }
  Sequence& seq;
};
struct OrderedIm : SimulatedImClient {
  explicit OrderedIm(Sequence& s) : seq(s) {}
  void init(const std::string& k) override {
    seq.calls.push_back("im.init");
    SimulatedImClient::init(k);
  }
  Sequence& seq;
};
struct OrderedWeChat : SimulatedWeChatClient {
  explicit OrderedWeChat(Sequence& s) : seq(s) {}
  bool registerApp(const std::string& id) override {
    seq.calls.push_back("wechat.registerApp");
    auto window = Application::shared().keyWindow();
    seq.rootInstalledAtWeChat = window && !window->hidden() &&
                                std::dynamic_pointer_cast<SLNewFeatureViewController>(window->rootViewController());
    return SimulatedWeChatClient::registerApp(id);
  }
  Sequence& seq;
};
struct OrderedWeibo : SimulatedWeiboClient {
  explicit OrderedWeibo(Sequence& s) : seq(s) {}
  bool registerApp(const std::string& k) override {
    seq.calls.push_back("weibo.registerApp");
    return SimulatedWeiboClient::registerApp(k);
  }
  Sequence& seq;
};
struct OrderedPush : SimulatedPushClient {
  explicit OrderedPush(Sequence& s) : seq(s) {}
  void registerForRemoteNotifications(unsigned t) override {
    seq.calls.push_back("push.register");
    SimulatedPushClient::registerForRemoteNotifications(t);
  }
  void setup(const Value& o, const std::string& k) override {
    seq.calls.push_back("push.setup");
    SimulatedPushClient::setup(o, k);
  }
  Sequence& seq;
};

TEST_F(LaunchTest, OutsideServicesAreSetUpInOrderWithTheConfiguredIds) {
  // Ids only the settings know: a literal in the code could not match them.
  auto& settings = Settings::shared();
  settings.set("analytics_app_id", "ANALYTICS-ID-FROM-SETTINGS");
  settings.set("analytics_channel", "CHANNEL-FROM-SETTINGS");
  settings.set("im_app_key", "im-key-from-settings");
  settings.set("wechat_app_id", "wx-from-settings");
  settings.set("weibo_app_key", "weibo-from-settings");
  settings.set("push_app_key", "push-from-settings");
  Sequence seq;
  auto analytics = std::make_shared<OrderedAnalytics>(seq);
  auto im = std::make_shared<OrderedIm>(seq);
  auto wechat = std::make_shared<OrderedWeChat>(seq);
  auto weibo = std::make_shared<OrderedWeibo>(seq);
  auto push = std::make_shared<OrderedPush>(seq);
  services().install(std::shared_ptr<AnalyticsClient>(analytics));
  services().install(std::shared_ptr<ImClient>(im));
  services().install(std::shared_ptr<WeChatClient>(wechat));
  services().install(std::shared_ptr<WeiboClient>(weibo));
  services().install(std::shared_ptr<PushClient>(push));

  Value options = {{"remoteNotification", {{"aps", {{"alert", "hi"}}}}}};
  ASSERT_TRUE(launch(options));

  const std::vector<std::string> expected = {
      "analytics.crashReports", "analytics.start", "im.init",   "wechat.registerApp",
      "weibo.registerApp",      "push.register",   "push.setup"};
  EXPECT_EQ(seq.calls, expected);
  EXPECT_TRUE(seq.rootInstalledAtWeChat) << "the root screen is visible before the outside apps are registered";
  EXPECT_TRUE(analytics->appKeyIs("ANALYTICS-ID-FROM-SETTINGS"));
  EXPECT_EQ(analytics->log().last("start")->args.value("channel", ""), "CHANNEL-FROM-SETTINGS");
  EXPECT_TRUE(im->appKeyIs("im-key-from-settings"));
  EXPECT_TRUE(wechat->appIdIs("wx-from-settings"));
  EXPECT_TRUE(weibo->appKeyIs("weibo-from-settings"));
  EXPECT_TRUE(push->appKeyIs("push-from-settings"));
  EXPECT_EQ(push->log().last("registerForRemoteNotifications")->args["types"], (Value{"alert", "badge", "sound"}));
  EXPECT_EQ(push->log().last("setup")->args["launchOptions"], options);
  // No connection is opened at launch: the trip list does that after sign-in.
  EXPECT_EQ(im->log().count("connectWithToken"), 0u);
}

}  // namespace
}  // namespace selvaro
