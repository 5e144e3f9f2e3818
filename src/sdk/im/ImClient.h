#pragma once
// The instant-messaging service's client library: one connection per signed-in user (by the user's IM token),
// private conversations with other users, unread counts, and received messages handed to a delegate.
// Main thread; every reply and received message arrives on the main run loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace selvaro {

struct ImMessage {
  long long messageId = 0;
  std::string targetId;  // the other user of the private conversation
  std::string senderUserId;
  std::string text;
  double sentTime = 0;  // seconds since 1970
  bool outgoing = false;
};

class ImReceiveMessageDelegate {
 public:
  virtual ~ImReceiveMessageDelegate() = default;
  // left: how many more messages of the same batch follow.
  virtual void onReceived(const ImMessage& message, int left) = 0;
};

class ImClient {
 public:
  enum ErrorCode : int { kNotInitialised = 1, kNetworkUnavailable = 2, kServerUnavailable = 3, kNotConnected = 4 };
  using ConnectSuccess = std::function<void(const std::string& userId)>;
  using ErrorCallback = std::function<void(int errorCode)>;

  virtual ~ImClient() = default;

  // appKey comes from settings and is a secret; so is the user's IM token. Implementations must not log them.
  virtual void init(const std::string& appKey) = 0;
  // The push device token as lower-case hexadecimal text.
  virtual void setDeviceToken(const std::string& deviceToken) = 0;
  // Exactly one of the three callbacks runs; a bad token calls onTokenIncorrect, never onError.
  virtual void connectWithToken(const std::string& token, ConnectSuccess onSuccess, ErrorCallback onError,
                                std::function<void()> onTokenIncorrect) = 0;
  // Drops the connection; messages still reach the device as push notifications.
  virtual void disconnect() = 0;
  // Drops the connection and this device's push delivery for the user.
  virtual void logout() = 0;
  virtual bool isConnected() const = 0;

  // Unread messages of all private conversations together, and of the one with targetId.
  virtual int privateUnreadCount() const = 0;
  virtual int privateUnreadCount(const std::string& targetId) const = 0;
  // Weak: an expired delegate receives nothing.
  virtual void setReceiveMessageDelegate(std::weak_ptr<ImReceiveMessageDelegate> delegate) = 0;

  // The data side of the private conversation screen.
  // A second receiver for the open conversation screen; it gets every received message after the delegate.
  virtual void setConversationListener(std::weak_ptr<ImReceiveMessageDelegate> listener) = 0;
  virtual std::vector<ImMessage> messages(const std::string& targetId) const = 0;  // oldest first
  virtual void sendTextMessage(const std::string& targetId, const std::string& text,
                               std::function<void(const ImMessage&)> onSent, ErrorCallback onError) = 0;
  virtual void clearUnread(const std::string& targetId) = 0;
};

}  // namespace selvaro
