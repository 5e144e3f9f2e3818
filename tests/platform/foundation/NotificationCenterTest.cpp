#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace selvaro {
namespace {

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter::Handler log(std::string label) {
    return [this, label](const Notification& n) { calls_.push_back(label + ":" + n.name); };
  }
  NotificationCenter center_;
  std::vector<std::string> calls_;
};

using Calls = std::vector<std::string>;

TEST_F(NotificationCenterTest, DeliversInObservationOrderWithPayload) {
  auto a = center_.addObserver("n", log("a"));
  auto other = center_.addObserver("other", log("other"));
  std::optional<Notification> seen;
  auto b = center_.addObserver("n", [&](const Notification& n) { seen = n; });
  auto c = center_.addObserver("n", log("c"));
  EXPECT_EQ(center_.observerCount("n"), 3u);

  center_.post("n", std::string("sender"), Value{{"orderId", "42"}});
  EXPECT_EQ(calls_, (Calls{"a:n", "c:n"}));
  ASSERT_TRUE(seen);
  EXPECT_EQ(getString(seen->userInfo, "orderId"), "42");
  ASSERT_NE(seen->objectAs<std::string>(), nullptr);
  EXPECT_EQ(*seen->objectAs<std::string>(), "sender");
  EXPECT_EQ(seen->objectAs<int>(), nullptr);

  center_.post("n");
  EXPECT_EQ(seen->objectAs<std::string>(), nullptr);
  EXPECT_TRUE(seen->userInfo.is_null());

  b.reset();
  calls_.clear();
  center_.post("n");
  EXPECT_EQ(calls_, (Calls{"a:n", "c:n"}));
  EXPECT_EQ(center_.observerCount("n"), 2u);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
  ObserverToken self, later;
  self = center_.addObserver("n", [&](const Notification&) {
    calls_.push_back("self");
    self.reset();   // stops observing from inside its own call
    later.reset();  // and stops one that has not been reached yet
  });
  auto middle = center_.addObserver("n", log("middle"));
  later = center_.addObserver("n", log("later"));

  center_.post("n");
  center_.post("n");
  EXPECT_EQ(calls_, (Calls{"self", "middle:n", "middle:n"}));
}

TEST_F(NotificationCenterTest, ReleasingAHandlerThatOwnsOtherTokensIsSafe) {
  // A screen's handler keeps the screen alive; the screen owns more tokens. Dropping the last handler
  // destroys the screen, which stops its other observations while the first removal is under way.
  struct Screen {
    std::vector<ObserverToken> tokens;
  };
  auto screen = std::make_shared<Screen>();
  ObserverToken owner = center_.addObserver("n", [screen](const Notification&) {});
  for (int i = 0; i < 3; ++i) screen->tokens.push_back(center_.addObserver("n", log("screen")));
  screen.reset();
  owner.reset();
  EXPECT_EQ(center_.observerCount("n"), 0u);
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextOne) {
  std::vector<ObserverToken> added;
  auto a = center_.addObserver("n", [&](const Notification&) {
    calls_.push_back("a");
    if (added.empty()) added.push_back(center_.addObserver("n", log("added")));
  });
  auto b = center_.addObserver("n", log("b"));
  center_.post("n");
  EXPECT_EQ(calls_, (Calls{"a", "b:n"}));
  calls_.clear();
  center_.post("n");
  EXPECT_EQ(calls_, (Calls{"a", "b:n", "added:n"}));
}

TEST_F(NotificationCenterTest, NestedPostsDeliverInsideTheOuterOne) {
  auto a = center_.addObserver("outer", [&](const Notification& n) {
    calls_.push_back("a:" + n.name);
    center_.post("inner");
  });
  auto inner = center_.addObserver("inner", log("x"));
  auto b = center_.addObserver("outer", log("b"));
  center_.post("outer");
  EXPECT_EQ(calls_, (Calls{"a:outer", "x:inner", "b:outer"}));
}

TEST(NotificationCenterLifetimeTest, TokenOutlivingItsCentreIsHarmless) {
  ObserverToken token;
  {
    NotificationCenter center;
    token = center.addObserver("n", [](const Notification&) {});
    EXPECT_TRUE(token.active());
  }
  token.reset();
  EXPECT_FALSE(token.active());
}

TEST(NotificationCenterLifetimeTest, ResetDefaultForgetsEveryObserver) {
  int calls = 0;
  auto token = NotificationCenter::defaultCenter().addObserver("n", [&](const Notification&) { ++calls; });
  NotificationCenter::resetDefault();
  NotificationCenter::defaultCenter().post("n");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("n"), 0u);
}

}  // namespace
}  // namespace selvaro
