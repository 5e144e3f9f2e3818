#pragma once
// A file of settings as the app and the stand-in read it: one JSON object whose keys hold texts or numbers, beside
// "_about" (notes for a person) and "secret_keys" (the names of keys never shown). What is said about it names the
// file, the line and column or the key, and never quotes a value: such a file holds secrets.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

struct SettingsFile {
  // Every key of the file but "_about" and "secret_keys", whatever it holds.
  std::vector<std::string> keys;
  // The keys that hold a value of their kind, each as text.
  Value values = Value::object();
  // The names "secret_keys" lists.
  std::vector<std::string> secretKeys;
  // What to say at start although the file can be used: each key the file gives more than once, of which only the
  // last counts.
  std::vector<std::string> notices;
  // Why the file, or some of its values, cannot be used: missing, no regular file, too large, not JSON and where,
  // not an object, or which keys hold a value of the wrong kind. Empty when it was read whole.
  std::string error;

  // Hosts, addresses, URL schemes and file names take a text alone, and so do `textOnly`; any other key a text or a
  // number.
  static SettingsFile read(const std::string& path, std::span<const std::string_view> textOnly = {});
};

}  // namespace selvaro
