#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace selvaro {

ObserverToken::ObserverToken(ObserverToken&& o) noexcept
    : center_(std::move(o.center_)), id_(o.id_), name_(std::move(o.name_)) {
  o.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& o) noexcept {
  if (this != &o) {
    reset();
    center_ = std::move(o.center_);
    id_ = o.id_;
    name_ = std::move(o.name_);
    o.id_ = 0;
  }
  return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
  if (id_ == 0) return;
  // The centre may be gone already (a test's own centre, or static destruction order); then there is nothing to undo.
  if (auto center = center_.lock()) (*center)->remove(id_);
  center_.reset();
  id_ = 0;
}

NotificationCenter::NotificationCenter() : self_(std::make_shared<NotificationCenter*>(this)) {}

NotificationCenter::~NotificationCenter() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  self_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::resetDefault() {
  auto& center = defaultCenter();
  std::vector<Entry> dropped;
  {
    std::lock_guard<std::recursive_mutex> lock(center.mutex_);
    dropped.swap(center.entries_);
  }
  // Handlers are released outside the lock and after the list is consistent: their captures may own tokens.
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  uint64_t id = nextId_++;
  entries_.push_back(Entry{id, name, std::make_shared<Handler>(std::move(handler))});
  return ObserverToken(self_, id, name);
}

void NotificationCenter::remove(uint64_t id) {
  std::shared_ptr<Handler> dropped;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Ids only grow and removal keeps the order, so entries_ stays sorted by id.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
  if (it == entries_.end() || it->id != id) return;
  // Released only after the erase (the lock is released first, being declared later): a handler's captures may
  // own other tokens whose removal would otherwise run in the middle of this one.
  dropped = std::move(it->handler);
  entries_.erase(it);
}

void NotificationCenter::post(const std::string& name, std::any object, Value userInfo) {
  Notification note{name, std::move(object), std::move(userInfo)};
  // Delivery holds the (recursive) lock: handlers may observe, stop observing and post again on this thread, and a
  // token destroyed on another thread waits until the handler it names has returned, so nothing runs on a dead
  // observer. Observers added during the post are outside the snapshot; removed ones are skipped below.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> snapshot;
  for (const auto& e : entries_)
    if (e.name == name) snapshot.emplace_back(e.id, e.handler);
  for (auto& [id, handler] : snapshot) {
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    if (it == entries_.end() || it->id != id) continue;
    // The snapshot keeps the handler alive even if it stops observing while it runs.
    (*handler)(note);
  }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

}  // namespace selvaro
