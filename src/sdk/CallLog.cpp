#include "sdk/CallLog.h"

#include <algorithm>

namespace selvaro {

std::string CallLog::redacted(std::string_view secret) { return secret.empty() ? "" : "***"; }

void CallLog::append(std::string name, Value args) {
  std::lock_guard lock(mutex_);
  records_.push_back(CallRecord{std::move(name), std::move(args)});
}

std::vector<CallRecord> CallLog::all() const {
  std::lock_guard lock(mutex_);
  return records_;
}

size_t CallLog::size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

size_t CallLog::count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return std::count_if(records_.begin(), records_.end(), [&](const CallRecord& r) { return r.name == name; });
}

std::optional<CallRecord> CallLog::last(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->name == name) return *it;
  }
  return std::nullopt;
}

std::vector<std::string> CallLog::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const auto& r : records_) out.push_back(r.name);
  return out;
}

void CallLog::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace selvaro
