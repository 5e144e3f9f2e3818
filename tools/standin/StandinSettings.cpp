#include "standin/StandinSettings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/foundation/NamedFile.h"
#include "platform/foundation/Settings.h"

#ifndef SELVARO_STANDIN_CONFIG
#define SELVARO_STANDIN_CONFIG "config/standin.json"
#endif

namespace selvaro {
namespace {

constexpr size_t kMaxSettingsBytes = 1024 * 1024;

std::string envName(const std::string& key) {
  std::string name = "SELVARO_STANDIN_";
  for (unsigned char c : key) name += static_cast<char>(std::toupper(c));
  return name;
}

}  // namespace

StandinSettings::StandinSettings(const std::string& path) {
  const std::string file = path.empty() ? SELVARO_STANDIN_CONFIG : path;
  std::optional<Value> parsed;
  if (auto text = NamedFile::read(file, kMaxSettingsBytes, &loadError_)) {
    parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) loadError_ = file + " is not a JSON object";
  }
  std::vector<std::string> keys;
  if (parsed && parsed->is_object()) {
    for (auto& [key, v] : parsed->items()) {
      if (key == "_about") continue;
      if (key == "secret_keys") {
        // A secret may be left out of the file on purpose and come only from the environment.
        if (v.is_array())
          for (auto& k : v)
            if (k.is_string()) keys.push_back(k.get<std::string>());
        continue;
      }
      if (v.is_string() || isJsonNumber(v)) values_[key] = textOf(v);
      keys.push_back(key);
    }
  }
  for (const auto& key : keys)
    if (const char* env = std::getenv(envName(key).c_str())) values_[key] = env;
}

std::string StandinSettings::get(const std::string& key) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.contains(key)) return getString(values_, key);
  }
  return Settings::shared().get(key);
}

void StandinSettings::set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

std::string StandinSettings::loadError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadError_;
}

}  // namespace selvaro
