/*
 * Keeps a JSON object of values by key behind a mutex: the constructor loads it from the file, and
 * synchronize() writes all of it back. Every typed setter goes through setObject(), and every
 * typed getter reads a copy from objectForKey() and converts it with textOf(), intOf(), doubleOf()
 * or boolOf(). Bytes are stored as an object whose only member is the data key, holding their
 * Base64 text. A shared instance is built on first use under its own mutex, and resetStandard()
 * swaps in a new one.
 */
#include "platform/foundation/UserDefaults.h"

#include <memory>

#include "platform/foundation/Files.h"

namespace selvaro {

namespace {

constexpr char kDataKey[] = "$data";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The platform layer sits below the crypto layer, so the store carries its own small Base64.
std::string encodeBase64(const std::string& bytes) {
  std::string out;
  // Every three bytes become four characters, with a partial group rounded up: 4 bytes reserve (6
  // / 3) * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // The loop takes only whole triples; the one or two bytes left over are handled below.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One byte left gives two characters and "==", and two bytes give three characters and "=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> decodeBase64(const std::string& text) {
  // Only padded text is accepted, so "QQ" is refused while "QQ==" is read.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned n = 0;
  int bits = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      // There must be two or fewer characters from here to the end, so "=" can only fill the last
      // two places.
      if (i + 2 < text.size()) return std::nullopt;  // padding only in the last two places
      ++padding;
      continue;
    }
    // A letter after padding has begun is refused.
    if (padding) return std::nullopt;
    const char* p = std::char_traits<char>::find(kAlphabet, 64, c);
    if (!p) return std::nullopt;
    // Each letter adds 6 bits, and a byte is taken out once 8 are pending. For "QQ==", Q is 16: 16
    // << 6 | 16 gives 12 bits, and shifting out the top 8 gives 0x41, with the 4 low bits dropped.
    n = (n << 6) | static_cast<unsigned>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((n >> bits) & 0xFF);
    }
  }
  return out;
}

bool isData(const Value& v) {
  // An object with any member besides the data key, or a non-text value there, is an ordinary
  // object and not data.
  return v.is_object() && v.size() == 1 && v.contains(kDataKey) && v[kDataKey].is_string();
}

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard;

}  // namespace

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) { load(); }

UserDefaults& UserDefaults::standard() {
  std::lock_guard<std::mutex> lock(g_standardMutex);
  // The check and the creation happen under one lock, so two first callers make only one store.
  if (!g_standard) g_standard = std::make_unique<UserDefaults>(Files::privateDataDir() + "/defaults.json");
  return *g_standard;
}

void UserDefaults::resetStandard(const std::string& filePath) {
  // The store is built and its file read before the lock is taken, so the lock is held only for
  // the swap.
  auto fresh = std::make_unique<UserDefaults>(filePath);
  std::lock_guard<std::mutex> lock(g_standardMutex);
  g_standard = std::move(fresh);
}

void UserDefaults::load() {
  // Never through a link, nor a file another user could have put or changed: the session would be theirs.
  auto text = Files::readPrivate(path_);
  // A missing or refused file leaves the store empty and loadError() empty.
  if (!text) return;
  // A damaged file starts an empty store rather than stopping the app. It holds the session's token: what is said
  // about it names the place and never quotes the file.
  std::string why;
  auto parsed = parseJson(*text, &why);
  if (parsed && parsed->is_object()) {
    values_ = std::move(*parsed);
  } else {
    // A failed parse and a parsed non-object get separate messages.
    loadError_ = path_ + (parsed ? " holds no object of stored values" : " is not JSON: " + why);
  }
}

std::string UserDefaults::loadError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadError_;
}

void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, Value(value)); }
void UserDefaults::setInteger(const std::string& key, long long value) { setObject(key, Value(value)); }
void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, Value(value)); }
void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Value(value)); }

void UserDefaults::setData(const std::string& key, const std::string& bytes) {
  setObject(key, Value{{kDataKey, encodeBase64(bytes)}});
}

void UserDefaults::setObject(const std::string& key, const Value& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Passing Value() erases the key instead of storing a null.
  if (value.is_null() || value.is_discarded()) {
    values_.erase(key);
  } else {
    values_[key] = value;
  }
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.erase(key);
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.contains(key);
}

Value UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = getMember(values_, key);
  // A copy is returned so that callers convert it outside the lock.
  return v ? *v : Value();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  Value v = objectForKey(key);
  // Booleans, data and absent keys give nullopt, while numbers give their decimal text.
  if (!v.is_string() && !isJsonNumber(v)) return std::nullopt;
  return textOf(v);
}

std::string UserDefaults::textForKey(const std::string& key) const { return stringForKey(key).value_or(""); }

// An absent key, or a value intOf() cannot read, gives 0.
long long UserDefaults::integerForKey(const std::string& key) const { return intOf(objectForKey(key)).value_or(0); }

double UserDefaults::doubleForKey(const std::string& key) const { return doubleOf(objectForKey(key)).value_or(0); }

bool UserDefaults::boolForKey(const std::string& key) const { return boolOf(objectForKey(key)); }

std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const {
  Value v = objectForKey(key);
  if (!isData(v)) return std::nullopt;
  // Malformed Base64 also gives nullopt.
  return decodeBase64(v[kDataKey].get<std::string>());
}

bool UserDefaults::synchronize() {
  // Held across the write so that two synchronize calls cannot land an older state last.
  std::lock_guard<std::mutex> lock(mutex_);
  return Files::writePrivate(path_, toJsonText(values_), 0600);
}

std::vector<std::string> UserDefaults::allKeys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  for (auto& [key, value] : values_.items()) keys.push_back(key);
  return keys;
}

}  // namespace selvaro
