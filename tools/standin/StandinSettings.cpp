#include "standin/StandinSettings.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/foundation/SettingsFile.h"

#ifndef SELVARO_STANDIN_CONFIG
#define SELVARO_STANDIN_CONFIG "config/standin.json"
#endif

namespace selvaro {
namespace {

// The simulated Alipay's own key pair, which the app never holds: Base64 texts, of which a number is none.
constexpr std::string_view kOwnKeys[] = {"alipay_notify_private_key", "alipay_notify_public_key"};

std::string envName(const std::string& key) {
  std::string name = "SELVARO_STANDIN_";
  for (unsigned char c : key) name += static_cast<char>(std::toupper(c));
  return name;
}

}  // namespace

StandinSettings::StandinSettings(const std::string& path) {
  const std::string file = path.empty() ? SELVARO_STANDIN_CONFIG : path;
  SettingsFile read = SettingsFile::read(file, kOwnKeys);
  values_ = std::move(read.values);
  loadError_ = std::move(read.error);
  notices_ = std::move(read.notices);
  // A secret may be left out of the file on purpose and come only from the environment.
  std::vector<std::string> keys = std::move(read.keys);
  keys.insert(keys.end(), read.secretKeys.begin(), read.secretKeys.end());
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

std::vector<std::string> StandinSettings::notices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notices_;
}

}  // namespace selvaro
