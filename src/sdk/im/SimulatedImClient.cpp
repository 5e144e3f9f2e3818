#include "sdk/im/SimulatedImClient.h"

#include <chrono>
#include <utility>

#include "platform/loop/RunLoop.h"

namespace selvaro {

void SimulatedImClient::init(const std::string& appKey) {
  initialised_ = true;
  appKey_ = appKey;
  log_.append("init", {{"appKey", CallLog::redacted(appKey)}});
}

void SimulatedImClient::setDeviceToken(const std::string& deviceToken) {
  deviceToken_ = deviceToken;
  log_.append("setDeviceToken", {{"deviceToken", deviceToken}});
}

void SimulatedImClient::connectWithToken(const std::string& token, ConnectSuccess onSuccess, ErrorCallback onError,
                                         std::function<void()> onTokenIncorrect) {
  token_ = token;
  log_.append("connectWithToken", {{"token", CallLog::redacted(token)}});
  if (!initialised_) {
    RunLoop::main().post([onError = std::move(onError)] {
      if (onError) onError(kNotInitialised);
    });
    return;
  }
  pending_.push_back({std::move(onSuccess), std::move(onError), std::move(onTokenIncorrect)});
  ++connectsAsked_;
}

void SimulatedImClient::disconnect() {
  connected_ = false;
  pending_.clear();
  log_.append("disconnect");
}

void SimulatedImClient::logout() {
  connected_ = false;
  pending_.clear();
  log_.append("logout");
}

int SimulatedImClient::privateUnreadCount() const {
  int total = 0;
  for (const auto& [target, n] : unread_) total += n;
  return total;
}

int SimulatedImClient::privateUnreadCount(const std::string& targetId) const {
  auto it = unread_.find(targetId);
  return it == unread_.end() ? 0 : it->second;
}

void SimulatedImClient::setReceiveMessageDelegate(std::weak_ptr<ImReceiveMessageDelegate> delegate) {
  log_.append("setReceiveMessageDelegate", {{"set", !delegate.expired()}});
  delegate_ = std::move(delegate);
}

void SimulatedImClient::setConversationListener(std::weak_ptr<ImReceiveMessageDelegate> listener) {
  log_.append("setConversationListener", {{"set", !listener.expired()}});
  listener_ = std::move(listener);
}

std::vector<ImMessage> SimulatedImClient::messages(const std::string& targetId) const {
  auto it = conversations_.find(targetId);
  return it == conversations_.end() ? std::vector<ImMessage>{} : it->second;
}

void SimulatedImClient::sendTextMessage(const std::string& targetId, const std::string& text,
                                        std::function<void(const ImMessage&)> onSent, ErrorCallback onError) {
  log_.append("sendTextMessage", {{"targetId", targetId}, {"text", text}});
  if (!connected_) {
    RunLoop::main().post([onError = std::move(onError)] {
      if (onError) onError(kNotConnected);
    });
    return;
  }
  ImMessage message = makeMessage(targetId, userId_, text, true);
  conversations_[targetId].push_back(message);
  RunLoop::main().post([onSent = std::move(onSent), message] {
    if (onSent) onSent(message);
  });
}

void SimulatedImClient::clearUnread(const std::string& targetId) {
  log_.append("clearUnread", {{"targetId", targetId}});
  unread_.erase(targetId);
}

bool SimulatedImClient::completeConnect(ConnectOutcome outcome, int errorCode) {
  if (pending_.empty()) return false;
  PendingConnect p = std::move(pending_.front());
  pending_.pop_front();
  switch (outcome) {
    case ConnectOutcome::kSuccess:
      connected_ = true;
      RunLoop::main().post([onSuccess = std::move(p.onSuccess), userId = userId_] {
        if (onSuccess) onSuccess(userId);
      });
      if (!waitingOnServer_.empty()) deliver(std::exchange(waitingOnServer_, {}));
      break;
    case ConnectOutcome::kError:
      RunLoop::main().post([onError = std::move(p.onError), errorCode] {
        if (onError) onError(errorCode);
      });
      break;
    case ConnectOutcome::kBadToken:
      RunLoop::main().post([onTokenIncorrect = std::move(p.onTokenIncorrect)] {
        if (onTokenIncorrect) onTokenIncorrect();
      });
      break;
  }
  return true;
}

void SimulatedImClient::simulateIncomingMessage(const std::string& senderId, const std::string& text) {
  ImMessage message = makeMessage(senderId, senderId, text, false);
  if (connected_) {
    deliver({message});
  } else {
    waitingOnServer_.push_back(message);
  }
}

void SimulatedImClient::setUnreadCount(const std::string& targetId, int count) { unread_[targetId] = count; }

ImMessage SimulatedImClient::makeMessage(const std::string& targetId, const std::string& sender,
                                         const std::string& text, bool outgoing) {
  ImMessage m;
  m.messageId = nextMessageId_++;
  m.targetId = targetId;
  m.senderUserId = sender;
  m.text = text;
  m.sentTime = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  m.outgoing = outgoing;
  return m;
}

// Stored and counted before the delegate hears of them, so a delegate that redraws sees the new counts.
void SimulatedImClient::deliver(std::vector<ImMessage> batch) {
  for (const auto& m : batch) {
    conversations_[m.targetId].push_back(m);
    ++unread_[m.targetId];
  }
  int left = static_cast<int>(batch.size());
  for (auto& m : batch) {
    --left;
    RunLoop::main().post([delegate = delegate_, listener = listener_, m, left] {
      if (auto d = delegate.lock()) d->onReceived(m, left);
      if (auto l = listener.lock()) l->onReceived(m, left);
    });
  }
}

}  // namespace selvaro
