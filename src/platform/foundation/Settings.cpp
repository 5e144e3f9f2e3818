#include "platform/foundation/Settings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/foundation/NamedFile.h"

#ifndef SELVARO_DEFAULT_CONFIG
#define SELVARO_DEFAULT_CONFIG "config/selvaro.json"
#endif

namespace selvaro {

namespace {

constexpr size_t kMaxSettingsBytes = 1024 * 1024;

std::string envName(const std::string& key) {
  std::string name = "SELVARO_";
  for (unsigned char c : key) name += static_cast<char>(std::toupper(c));
  return name;
}

}  // namespace

Settings& Settings::shared() {
  // Never destroyed: a worker thread may still read a host while static destructors run.
  static Settings* instance = [] {
    auto* s = new Settings();
    s->load("");
    return s;
  }();
  return *instance;
}

void Settings::reload(const std::string& path) { shared().load(path); }

void Settings::load(const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    const char* env = std::getenv("SELVARO_CONFIG");
    file = env && *env ? env : SELVARO_DEFAULT_CONFIG;
  }
  Value values = Value::object();
  Value secretKeys = Value::array();
  // A missing or damaged file leaves only what the environment sets.
  std::optional<Value> parsed;
  std::string readError;
  if (auto text = NamedFile::read(file, kMaxSettingsBytes, &readError)) parsed = parseJson(*text);
  if (parsed && parsed->is_object()) {
    for (auto& [key, v] : parsed->items()) {
      if (key == "_about") continue;
      if (key == "secret_keys") {
        if (v.is_array())
          for (auto& k : v)
            if (k.is_string()) secretKeys.push_back(k);
        continue;
      }
      if (v.is_string() || v.is_number()) values[key] = textOf(v);
    }
  }
  // A secret may be left out of the file on purpose and come only from the environment.
  std::vector<std::string> keys;
  for (auto& [key, v] : values.items()) keys.push_back(key);
  for (auto& k : secretKeys) keys.push_back(k.get<std::string>());
  for (const auto& key : keys) {
    if (const char* env = std::getenv(envName(key).c_str())) values[key] = env;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  values_ = std::move(values);
  secretKeys_ = std::move(secretKeys);
  loadError_ = std::move(readError);
}

void Settings::set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return getString(values_, key, fallback);
}

bool Settings::isSecret(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& k : secretKeys_)
    if (k.is_string() && k.get_ref<const std::string&>() == key) return true;
  return false;
}

std::string Settings::loadError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadError_;
}

std::string Settings::redacted(const std::string& key) const { return isSecret(key) ? "***" : get(key); }

Value Settings::listing() const {
  Value out = Value::object();
  std::vector<std::string> keys;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, v] : values_.items()) keys.push_back(key);
  }
  for (const auto& key : keys) out[key] = redacted(key);
  return out;
}

}  // namespace selvaro
