#pragma once
// Hosts, app ids, keys, salts and secrets: read from config/selvaro.json (or $SELVARO_CONFIG, which replaces it
// whole), each key the app knows or the file holds overridable by $SELVARO_<KEY in upper case>. Secrets never reach a
// log: use redacted().

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

class Settings {
 public:
  static Settings& shared();
  // Harness hook: load another file (or the default one when empty) and apply the environment again.
  static void reload(const std::string& path = "");
  // Tests: set one key in memory.
  void set(const std::string& key, const std::string& value);

  std::string get(const std::string& key, const std::string& fallback = "") const;
  // A number setting's value when it is given and lies in its range; nullopt when it is not given, and for one that
  // cannot be used, which the start has refused.
  std::optional<double> number(const std::string& key) const;
  // The user-API base URL with its scheme and without a trailing slash.
  std::string userApiBase() const { return get("user_api_base"); }
  // "***" for keys listed as secret in the file's "secret_keys", else the value: for anything shown or logged.
  std::string redacted(const std::string& key) const;
  bool isSecret(const std::string& key) const;
  // Every key with secrets shown as "***": for the shell's settings listing.
  Value listing() const;
  // Why the settings file could not be used at the last load (missing, no regular file, too large, not JSON and
  // where, not an object, or which keys hold a value of the wrong type); empty when it was read whole.
  std::string loadError() const;
  // What the last load found, one sentence each, to be said at start. unusable: settings that would be used although
  // wrong (a number out of its range, a host the app needs that nothing gives or an environment variable sets empty,
  // a secret requests are signed with that is missing, empty or blank): the start stops. notices: the start goes on
  // (keys of the file, and SELVARO_ variables, the app does not know, most likely misspelt, which nothing reads; a
  // key the file gives more than once).
  struct Findings {
    std::vector<std::string> unusable;
    std::vector<std::string> notices;
  };
  Findings findings() const;

 private:
  void load(const std::string& path);
  mutable std::mutex mutex_;
  Value values_ = Value::object();
  std::vector<std::string> secretKeys_;
  std::string loadError_;
  Findings findings_;
};

}  // namespace selvaro
