#pragma once
// The platform's target-action pairs for buttons and tap recognizers. A target is held weakly: once it is
// gone its action is skipped, so a released screen never runs from a button that outlived it.

#include <functional>
#include <memory>
#include <vector>

namespace selvaro {

class TargetActions {
 public:
  void add(std::weak_ptr<void> target, std::function<void()> action) {
    entries_.push_back({std::move(target), true, std::move(action)});
  }
  // An action without a target: it runs as long as it is registered.
  void add(std::function<void()> action) { entries_.push_back({{}, false, std::move(action)}); }
  void removeTarget(const std::weak_ptr<void>& target) {
    std::erase_if(entries_, [&](const Entry& e) {
      return e.hasTarget && !e.target.owner_before(target) && !target.owner_before(e.target);
    });
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

  // In the order added. Runs from a copy: an action may release the owner of this list or change it, and
  // such changes apply from the next run on.
  void run() const {
    auto entries = entries_;
    for (auto& e : entries) {
      if (!e.action) continue;
      if (!e.hasTarget) {
        e.action();
        continue;
      }
      if (auto alive = e.target.lock()) e.action();
    }
  }

 private:
  struct Entry {
    std::weak_ptr<void> target;
    bool hasTarget = false;
    std::function<void()> action;
  };
  std::vector<Entry> entries_;
};

}  // namespace selvaro
