#include "platform/foundation/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/KnownSettings.h"
#include "platform/foundation/SettingsFile.h"

#ifndef SELVARO_DEFAULT_CONFIG
#define SELVARO_DEFAULT_CONFIG "config/selvaro.json"
#endif

namespace selvaro {

namespace {

std::string envName(const std::string& key) {
  std::string name = "SELVARO_";
  for (unsigned char c : key) name += static_cast<char>(std::toupper(c));
  return name;
}

bool listedSecret(const std::vector<std::string>& secretKeys, const std::string& key) {
  if (const KnownSetting* known = knownSetting(key); known && known->secret) return true;
  return std::find(secretKeys.begin(), secretKeys.end(), key) != secretKeys.end();
}

// Nothing but white space: a secret of spaces signs as surely wrong as an empty one.
bool blank(const std::string& value) {
  return std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); });
}

// Settings the app would use although they are wrong: a number out of its range (a time-out of -5 s or of "inf"), a
// host that nothing gives, which would leave every request of its server without an address, and a secret requests
// are signed with that nothing gives, which would have every signed request refused. Each is named by its key and
// where it comes from, never by what it holds.
std::vector<std::string> unusableSettings(const Value& values, const std::vector<std::string>& secretKeys,
                                          const std::string& file, const std::set<std::string>& inFile,
                                          const std::set<std::string>& fromEnv) {
  std::vector<std::string> unusable;
  for (const KnownSetting& known : knownSettings()) {
    const std::string key(known.key);
    const std::string value = getString(values, key);
    if (known.kind == KnownSetting::Kind::Number && !value.empty() && !known.numberIn(value)) {
      const std::string shown = listedSecret(secretKeys, key) ? "***" : "\"" + value + "\"";
      unusable.push_back("setting " + key + " is " + shown + " (in " + (fromEnv.count(key) ? envName(key) : file) +
                         "), where " + known.rangeText() + " is expected");
      continue;
    }
    const bool host = known.kind == KnownSetting::Kind::Host;
    if (!(host ? value.empty() : known.signs && blank(value))) continue;
    const std::string need = host ? "the app needs this host" : "the app signs its requests with it";
    const std::string empty = value.empty() ? "is empty" : "holds only white space";
    if (fromEnv.count(key)) {
      // The variable blanked what the file gives: said as what it is, not as a file that lacks the key.
      unusable.push_back("setting " + key + ": " + envName(key) + " " + empty + ", and " + need);
    } else if (inFile.count(key) && !host) {
      unusable.push_back("setting " + key + " " + empty + " in " + file + ", and " + need + "; give it there or in " +
                         envName(key));
    } else {
      unusable.push_back("setting " + key + ": " + need + ", and neither " + file + " nor " + envName(key) +
                         " gives it");
    }
  }
  return unusable;
}

// Variables of the SELVARO_ family that the programs and scripts read themselves rather than as settings: the data
// folder, the settings file, the build and test jobs, the fuzzer's seed, and the stand-in's own (its options and
// SELVARO_STANDIN_<KEY>).
bool readElsewhere(std::string_view name) {
  for (std::string_view own : {"SELVARO_HOME", "SELVARO_CONFIG", "SELVARO_JOBS", "SELVARO_FUZZ_SEED"})
    if (name == own) return true;
  return name.starts_with("SELVARO_STANDIN_");
}

// SELVARO_ variables that nothing reads, most likely misspelt, sorted by name; never their values, which may be
// secrets.
std::vector<std::string> unknownVariables(const std::set<std::string>& read) {
  std::vector<std::string> names;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view variable(*entry);
    const std::string name(variable.substr(0, variable.find('=')));
    if (name.starts_with("SELVARO_") && !read.count(name) && !readElsewhere(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> unknown;
  for (const auto& name : names)
    unknown.push_back("environment variable " + name + " is none the app knows (misspelt?): nothing reads it");
  return unknown;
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
  // A missing or damaged file leaves only what the environment sets, and the error says where the file went wrong.
  SettingsFile fromFile = SettingsFile::read(file);
  Findings findings;
  for (const auto& key : fromFile.keys)
    if (!knownSetting(key))
      findings.notices.push_back("setting " + key + " in " + file +
                                 " is none the app knows (misspelt?): nothing reads it");
  for (auto& notice : fromFile.notices) findings.notices.push_back(std::move(notice));
  Value values = std::move(fromFile.values);
  const std::set<std::string> inFile(fromFile.keys.begin(), fromFile.keys.end());
  // The environment sets any key the app knows, whatever the file holds; a secret may be left out of the file on
  // purpose and come only from there.
  std::vector<std::string> keys;
  for (const KnownSetting& known : knownSettings()) keys.emplace_back(known.key);
  for (auto& [key, v] : values.items()) keys.push_back(key);
  for (const auto& k : fromFile.secretKeys) keys.push_back(k);
  std::set<std::string> fromEnv, read;
  for (const auto& key : keys) {
    read.insert(envName(key));
    if (const char* env = std::getenv(envName(key).c_str())) {
      values[key] = env;
      fromEnv.insert(key);
    }
  }
  findings.unusable = unusableSettings(values, fromFile.secretKeys, file, inFile, fromEnv);
  for (auto& variable : unknownVariables(read)) findings.notices.push_back(std::move(variable));
  std::lock_guard<std::mutex> lock(mutex_);
  values_ = std::move(values);
  secretKeys_ = std::move(fromFile.secretKeys);
  loadError_ = std::move(fromFile.error);
  findings_ = std::move(findings);
}

void Settings::set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = value;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return getString(values_, key, fallback);
}

std::optional<double> Settings::number(const std::string& key) const {
  const KnownSetting* known = knownSetting(key);
  if (!known || known->kind != KnownSetting::Kind::Number) return std::nullopt;
  return known->numberIn(get(key));
}

bool Settings::isSecret(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listedSecret(secretKeys_, key);
}

std::string Settings::loadError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadError_;
}

Settings::Findings Settings::findings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return findings_;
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
