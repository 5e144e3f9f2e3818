#include <functional>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/im/SimulatedImClient.h"

namespace selvaro {
namespace {

// What the app's three connect callbacks saw.
struct ConnectProbe {
  std::vector<std::string> calls;
  void connect(ImClient& im, const std::string& token) {
    im.connectWithToken(
        token, [this](const std::string& userId) { calls.push_back("success:" + userId); },
        [this](int code) { calls.push_back("error:" + std::to_string(code)); },
        [this] { calls.push_back("badToken"); });
  }
};

class Receiver : public ImReceiveMessageDelegate {
 public:
  void onReceived(const ImMessage& message, int left) override {
    texts.push_back(message.text);
    lefts.push_back(left);
    if (onAny) onAny();
  }
  std::function<void()> onAny;
  std::vector<std::string> texts;
  std::vector<int> lefts;
};

class ImClientTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    im = OutsideServices::shared().simulatedIm();
    im->init("qt4wzr8xk2lp3");
  }
  void connect() {
    probe.connect(*im, "im-token");
    im->completeConnect(SimulatedImClient::ConnectOutcome::kSuccess);
    run();
  }
  std::shared_ptr<SimulatedImClient> im;
  ConnectProbe probe;
};

TEST_F(ImClientTest, EachConnectOutcomeReachesExactlyItsCallbackOnTheLoop) {
  using Outcome = SimulatedImClient::ConnectOutcome;
  struct Case {
    Outcome outcome;
    const char* seen;
    bool connected;
  };
  const Case kCases[] = {
      {Outcome::kSuccess, "success:guest-7", true},
      {Outcome::kError, "error:3", false},
      {Outcome::kBadToken, "badToken", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seen);
    OutsideServices::reset();
    auto fresh = OutsideServices::shared().simulatedIm();
    fresh->init("key");
    fresh->setUserId("guest-7");
    ConnectProbe p;
    p.connect(*fresh, "tok");
    ASSERT_TRUE(fresh->completeConnect(c.outcome, ImClient::kServerUnavailable));
    EXPECT_TRUE(p.calls.empty());  // not before the loop runs
    run();
    EXPECT_EQ(p.calls, std::vector<std::string>{c.seen});
    EXPECT_EQ(fresh->isConnected(), c.connected);
    EXPECT_FALSE(fresh->completeConnect(c.outcome));  // answered once
  }
}

TEST_F(ImClientTest, TokenAndAppKeyAreNeverRecordedInClear) {
  probe.connect(*im, "secret-im-token");
  EXPECT_TRUE(im->lastTokenIs("secret-im-token"));
  EXPECT_TRUE(im->appKeyIs("qt4wzr8xk2lp3"));
  EXPECT_EQ(im->log().last("connectWithToken")->args["token"], "***");
  std::string text = logText(im->log());
  EXPECT_EQ(text.find("secret-im-token"), std::string::npos);
  EXPECT_EQ(text.find("qt4wzr8xk2lp3"), std::string::npos);
}

TEST_F(ImClientTest, ConnectBeforeInitFailsAndDisconnectAbandonsAWaitingConnect) {
  OutsideServices::reset();
  im = OutsideServices::shared().simulatedIm();
  probe.connect(*im, "tok");
  EXPECT_EQ(im->pendingConnects(), 0u);
  run();
  EXPECT_EQ(probe.calls, std::vector<std::string>{"error:" + std::to_string(ImClient::kNotInitialised)});

  im->init("key");
  probe.calls.clear();
  probe.connect(*im, "tok");
  im->disconnect();
  EXPECT_FALSE(im->completeConnect(SimulatedImClient::ConnectOutcome::kSuccess));
  run();
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_EQ(im->log().names(),
            (std::vector<std::string>{"connectWithToken", "init", "connectWithToken", "disconnect"}));
}

TEST_F(ImClientTest, IncomingMessagesAreCountedThenDeliveredToDelegateAndListener) {
  connect();
  auto delegate = std::make_shared<Receiver>();
  auto listener = std::make_shared<Receiver>();
  im->setReceiveMessageDelegate(delegate);
  im->setConversationListener(listener);
  int countSeenByDelegate = -1;
  delegate->onAny = [&] { countSeenByDelegate = im->privateUnreadCount(); };

  im->simulateIncomingMessage("guide-1", "您好");
  im->simulateIncomingMessage("guide-1", "到了");
  im->simulateIncomingMessage("guide-2", "在吗");
  EXPECT_TRUE(delegate->texts.empty());
  run();

  EXPECT_EQ(delegate->texts, (std::vector<std::string>{"您好", "到了", "在吗"}));
  EXPECT_EQ(listener->texts, delegate->texts);
  EXPECT_EQ(countSeenByDelegate, 3);  // counts were current when the delegate redrew
  EXPECT_EQ(im->privateUnreadCount(), 3);
  EXPECT_EQ(im->privateUnreadCount("guide-1"), 2);
  EXPECT_EQ(im->privateUnreadCount("nobody"), 0);

  im->clearUnread("guide-1");
  EXPECT_EQ(im->privateUnreadCount(), 1);
  im->setUnreadCount("guide-3", 3);
  EXPECT_EQ(im->privateUnreadCount(), 4);
  EXPECT_EQ(im->messages("guide-1").size(), 2u);
}

TEST_F(ImClientTest, MessagesWaitOnTheServerUntilTheNextConnectAndExpiredDelegatesGetNothing) {
  auto delegate = std::make_shared<Receiver>();
  im->setReceiveMessageDelegate(delegate);
  im->simulateIncomingMessage("guide-1", "one");
  im->simulateIncomingMessage("guide-1", "two");
  run();
  EXPECT_TRUE(delegate->texts.empty());
  EXPECT_EQ(im->privateUnreadCount(), 0);

  connect();
  EXPECT_EQ(delegate->texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(delegate->lefts, (std::vector<int>{1, 0}));
  EXPECT_EQ(im->privateUnreadCount("guide-1"), 2);

  im->simulateIncomingMessage("guide-1", "three");
  delegate.reset();  // the screen went away before the loop ran
  run();
  EXPECT_EQ(im->privateUnreadCount("guide-1"), 3);
}

TEST_F(ImClientTest, SendingNeedsAConnection) {
  std::vector<std::string> seen;
  auto send = [&] {
    im->sendTextMessage(
        "guide-1", "请问几点到?", [&](const ImMessage& m) { seen.push_back("sent:" + m.text + ":" + m.senderUserId); },
        [&](int code) { seen.push_back("error:" + std::to_string(code)); });
  };
  send();
  run();
  EXPECT_EQ(seen, std::vector<std::string>{"error:" + std::to_string(ImClient::kNotConnected)});
  EXPECT_TRUE(im->messages("guide-1").empty());

  im->setUserId("me");
  connect();
  seen.clear();
  send();
  run();
  EXPECT_EQ(seen, std::vector<std::string>{"sent:请问几点到?:me"});
  ASSERT_EQ(im->messages("guide-1").size(), 1u);
  EXPECT_TRUE(im->messages("guide-1")[0].outgoing);
  EXPECT_EQ(im->privateUnreadCount(), 0);  // our own message is never unread

  im->logout();
  EXPECT_FALSE(im->isConnected());
}

}  // namespace
}  // namespace selvaro
