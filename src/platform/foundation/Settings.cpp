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

// Hosts, addresses, URL schemes and file names: a number there is no address at all, so it is named rather than
// taken as its digits.
bool holdsText(const std::string& key) {
  for (const char* end : {"_base", "_url", "_uri", "_host", "_scheme", "_file", "_places"})
    if (key.ends_with(end)) return true;
  return false;
}

// "a number", "an array", "true": what a person sees they wrote.
std::string kindOf(const Value& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "null";
  return "a number";
}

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
  // A missing or damaged file leaves only what the environment sets, and the error says where the file went wrong.
  std::optional<Value> parsed;
  std::string loadError;
  if (auto text = NamedFile::read(file, kMaxSettingsBytes, &loadError)) {
    std::string why;
    parsed = parseJson(*text, &why);
    if (!parsed) {
      loadError = file + " is not JSON: " + why;
    } else if (!parsed->is_object()) {
      loadError = file + " holds " + kindOf(*parsed) + ", not an object of settings";
    }
  }
  if (parsed && parsed->is_object()) {
    std::string wrong;
    auto name = [&wrong](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
    for (auto& [key, v] : parsed->items()) {
      if (key == "_about") continue;
      if (key == "secret_keys") {
        if (!v.is_array()) {
          name("\"secret_keys\" is " + kindOf(v) + ", where an array of key names is expected");
          continue;
        }
        for (auto& k : v) {
          if (k.is_string()) {
            secretKeys.push_back(k);
          } else {
            name("\"secret_keys\" holds " + kindOf(k) + ", where only key names are expected");
          }
        }
        continue;
      }
      if (v.is_string() || (isJsonNumber(v) && !holdsText(key))) {
        values[key] = textOf(v);
      } else {
        name("\"" + key + "\" is " + kindOf(v) + ", where " +
             (holdsText(key) ? "a text (an address or file name)" : "a text or a number") + " is expected");
      }
    }
    if (!wrong.empty()) loadError = file + ": " + wrong;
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
  loadError_ = std::move(loadError);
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
