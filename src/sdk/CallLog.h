#pragma once
// What the app asked of a simulated outside service, in order, with its arguments: read by tests and by the shell.
// Secrets never enter it; a secret argument is recorded as redacted(value).

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

struct CallRecord {
  std::string name;  // the operation, e.g. "connectWithToken"
  Value args = Value::object();
};

class CallLog {
 public:
  // "" for an empty secret, "***" for any other, so a reader sees whether one was given and nothing more.
  static std::string redacted(std::string_view secret);

  // Any thread.
  void append(std::string name, Value args = Value::object());
  std::vector<CallRecord> all() const;
  size_t size() const;
  size_t count(std::string_view name) const;
  std::optional<CallRecord> last(std::string_view name) const;
  // The names alone, oldest first: a compact view for tests that check an order of calls.
  std::vector<std::string> names() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<CallRecord> records_;
};

}  // namespace selvaro
