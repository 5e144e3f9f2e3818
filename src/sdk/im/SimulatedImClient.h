#pragma once
// Instant messaging without a server: records what the app asks, holds connects until told how they end, and
// lets a test or the shell play the other side of a conversation.

#include <deque>
#include <map>

#include "sdk/CallLog.h"
#include "sdk/im/ImClient.h"

namespace selvaro {

class SimulatedImClient : public ImClient {
 public:
  enum class ConnectOutcome { kSuccess, kError, kBadToken };

  void init(const std::string& appKey) override;
  void setDeviceToken(const std::string& deviceToken) override;
  void connectWithToken(const std::string& token, ConnectSuccess onSuccess, ErrorCallback onError,
                        std::function<void()> onTokenIncorrect) override;
  void disconnect() override;
  void logout() override;
  bool isConnected() const override { return connected_; }
  int privateUnreadCount() const override;
  int privateUnreadCount(const std::string& targetId) const override;
  void setReceiveMessageDelegate(std::weak_ptr<ImReceiveMessageDelegate> delegate) override;
  void setConversationListener(std::weak_ptr<ImReceiveMessageDelegate> listener) override;
  std::vector<ImMessage> messages(const std::string& targetId) const override;
  void sendTextMessage(const std::string& targetId, const std::string& text,
                       std::function<void(const ImMessage&)> onSent, ErrorCallback onError) override;
  void clearUnread(const std::string& targetId) override;

  // Answers the oldest connect still waiting (disconnect and logout abandon them); false when none waits.
  bool completeConnect(ConnectOutcome outcome, int errorCode = kNetworkUnavailable);
  size_t pendingConnects() const { return pending_.size(); }
  // Connects the app has asked for that came to wait for an answer, since the client was made: a new one has
  // begun when this grows.
  size_t connectsAsked() const { return connectsAsked_; }
  // The user id the service reports for the token on success.
  void setUserId(std::string userId) { userId_ = std::move(userId); }
  // Another user writes to us. While connected the message is counted unread and delivered at once; otherwise
  // it waits on the server until the next successful connect.
  void simulateIncomingMessage(const std::string& senderId, const std::string& text);
  void setUnreadCount(const std::string& targetId, int count);
  // Messages written to us while not connected, kept on the server until the next successful connect.
  size_t messagesWaitingOnServer() const { return waitingOnServer_.size(); }
  // Who hears of received messages now: the delegate, and the listener of the conversation screen.
  std::shared_ptr<ImReceiveMessageDelegate> receiveDelegate() const { return delegate_.lock(); }
  std::shared_ptr<ImReceiveMessageDelegate> conversationListener() const { return listener_.lock(); }

  CallLog& log() { return log_; }
  bool appKeyIs(const std::string& candidate) const { return initialised_ && appKey_ == candidate; }
  bool lastTokenIs(const std::string& candidate) const { return !token_.empty() && token_ == candidate; }
  const std::string& deviceToken() const { return deviceToken_; }

 private:
  struct PendingConnect {
    ConnectSuccess onSuccess;
    ErrorCallback onError;
    std::function<void()> onTokenIncorrect;
  };
  ImMessage makeMessage(const std::string& targetId, const std::string& sender, const std::string& text, bool outgoing);
  void deliver(std::vector<ImMessage> batch);

  CallLog log_;
  bool initialised_ = false;
  bool connected_ = false;
  std::string appKey_;
  std::string token_;
  std::string deviceToken_;
  std::string userId_ = "sim-user";
  long long nextMessageId_ = 1;
  std::deque<PendingConnect> pending_;
  size_t connectsAsked_ = 0;
  std::vector<ImMessage> waitingOnServer_;
  std::map<std::string, std::vector<ImMessage>> conversations_;
  std::map<std::string, int> unread_;
  std::weak_ptr<ImReceiveMessageDelegate> delegate_;
  std::weak_ptr<ImReceiveMessageDelegate> listener_;
};

}  // namespace selvaro
