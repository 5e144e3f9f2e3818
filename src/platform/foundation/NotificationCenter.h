#pragma once
// In-process notifications: delivered synchronously on the posting thread, to observers in the order in
// which they began observing, from any sender. Screens and models rely on that order.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

struct Notification {
  std::string name;
  std::any object;  // what the poster hands along: a text, a model, nothing
  Value userInfo;   // null when none

  // The object as T when it holds exactly a T, else null.
  template <typename T>
  const T* objectAs() const {
    return std::any_cast<T>(&object);
  }
};

class NotificationCenter;

// Observing lasts as long as the token; destroying or resetting it stops delivery at once,
// also in the middle of a post.
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&& o) noexcept;
  ObserverToken& operator=(ObserverToken&& o) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken();
  void reset();
  bool active() const { return id_ != 0; }
  const std::string& name() const { return name_; }

 private:
  friend class NotificationCenter;
  ObserverToken(std::weak_ptr<NotificationCenter*> center, uint64_t id, std::string name)
      : center_(std::move(center)), id_(id), name_(std::move(name)) {}
  std::weak_ptr<NotificationCenter*> center_;
  uint64_t id_ = 0;
  std::string name_;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;
  NotificationCenter();
  ~NotificationCenter();

  static NotificationCenter& defaultCenter();
  // Harness hook: forget every observer of the default centre.
  static void resetDefault();

  [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);
  void post(const std::string& name, std::any object = {}, Value userInfo = nullptr);
  size_t observerCount(const std::string& name) const;

 private:
  friend class ObserverToken;
  struct Entry {
    uint64_t id;
    std::string name;
    std::shared_ptr<Handler> handler;
  };
  void remove(uint64_t id);

  mutable std::recursive_mutex mutex_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  std::shared_ptr<NotificationCenter*> self_;
};

}  // namespace selvaro
