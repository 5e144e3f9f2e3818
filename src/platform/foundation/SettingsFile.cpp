#include "platform/foundation/SettingsFile.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/foundation/NamedFile.h"

namespace selvaro {

namespace {

constexpr size_t kMaxSettingsBytes = 1024 * 1024;

// Hosts, addresses, URL schemes and file names: a number there is no address at all, so it is named rather than
// taken as its digits.
bool holdsText(std::string_view key) {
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

// The keys of the top object given more than once (the notes of "_about" aside), in the order of their second coming.
// The object parseJson() builds keeps only the last of them, so the text, known to be JSON, is read once more.
std::vector<std::string> repeatedKeys(const std::string& text) {
  std::set<std::string> seen;
  std::vector<std::string> repeated;
  auto note = [&](int depth, Value::parse_event_t event, Value& parsed) {
    if (event == Value::parse_event_t::key && depth == 1) {
      const auto& name = parsed.get_ref<const std::string&>();
      if (name != "_about" && !seen.insert(name).second &&
          std::find(repeated.begin(), repeated.end(), name) == repeated.end())
        repeated.push_back(name);
    }
    // Nothing is kept: the keys are all that is wanted, and they are told whatever is kept.
    return false;
  };
  [[maybe_unused]] const Value nothing = Value::parse(text, note, /*allow_exceptions=*/false);
  return repeated;
}

}  // namespace

SettingsFile SettingsFile::read(const std::string& path, std::span<const std::string_view> textOnly) {
  SettingsFile out;
  auto text = NamedFile::read(path, kMaxSettingsBytes, &out.error);
  if (!text) return out;
  std::string why;
  std::optional<Value> parsed = parseJson(*text, &why);
  if (!parsed) {
    out.error = path + " is not JSON: " + why;
    return out;
  }
  if (!parsed->is_object()) {
    out.error = path + " holds " + kindOf(*parsed) + ", not an object of settings";
    return out;
  }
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
          out.secretKeys.push_back(k.get<std::string>());
        } else {
          name("\"secret_keys\" holds " + kindOf(k) + ", where only key names are expected");
        }
      }
      continue;
    }
    out.keys.push_back(key);
    const bool listed = std::find(textOnly.begin(), textOnly.end(), key) != textOnly.end();
    if (v.is_string() || (isJsonNumber(v) && !listed && !holdsText(key))) {
      out.values[key] = textOf(v);
    } else {
      name("\"" + key + "\" is " + kindOf(v) + ", where " +
           (listed           ? "a text"
            : holdsText(key) ? "a text (an address or file name)"
                             : "a text or a number") +
           " is expected");
    }
  }
  if (!wrong.empty()) out.error = path + ": " + wrong;
  for (const auto& key : repeatedKeys(*text))
    out.notices.push_back("setting " + key + " is given more than once in " + path + ": only the last is used");
  return out;
}

}  // namespace selvaro
