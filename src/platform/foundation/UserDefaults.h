#pragma once
// The user-defaults store: typed values by key with the phone platform's coercions, kept in a JSON file
// (mode 0600 in a 0700 folder) that synchronize() replaces atomically and the next start reloads.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

class UserDefaults {
 public:
  explicit UserDefaults(std::string filePath);

  // The app's store, in Files::privateDataDir(); loaded on first use.
  static UserDefaults& standard();
  // Harness hook: a fresh standard store backed by the given file (loaded if it exists).
  static void resetStandard(const std::string& filePath);

  // A value is text, integer, double, boolean, data (bytes) or absent.
  void setString(const std::string& key, const std::string& value);
  void setInteger(const std::string& key, long long value);
  void setDouble(const std::string& key, double value);
  void setBool(const std::string& key, bool value);
  void setData(const std::string& key, const std::string& bytes);
  void setObject(const std::string& key, const Value& value);  // null removes the key
  void removeObjectForKey(const std::string& key);

  bool hasKey(const std::string& key) const;
  // The stored value as JSON (data as {"$data": base64}); null when absent.
  Value objectForKey(const std::string& key) const;
  // Text for a text, the decimal text for a number; nullopt otherwise (absent, boolean, data).
  std::optional<std::string> stringForKey(const std::string& key) const;
  // stringForKey or "" (how the product reads its session record).
  std::string textForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  std::optional<std::string> dataForKey(const std::string& key) const;

  // Why the file could not be read into the store when it was loaded (not JSON and where, or no object); empty when
  // it was read whole or did not exist.
  std::string loadError() const;

  // Every key the store holds.
  std::vector<std::string> allKeys() const;

  // Writes the store now: temporary file, fsync, rename. False when the disk refused.
  bool synchronize();
  const std::string& filePath() const { return path_; }

 private:
  void load();
  std::string path_;
  mutable std::mutex mutex_;
  Value values_ = Value::object();
  std::string loadError_;
};

}  // namespace selvaro
