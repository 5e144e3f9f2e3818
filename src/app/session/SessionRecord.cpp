#include "app/session/SessionRecord.h"

#include "app/models/LLObjBuilder.h"
#include "app/models/SLLoginObj.h"
#include "platform/foundation/UserDefaults.h"

namespace selvaro {

std::string SessionRecord::username() { return UserDefaults::standard().textForKey(keys::kUsername); }
std::string SessionRecord::token() { return UserDefaults::standard().textForKey(keys::kToken); }
std::string SessionRecord::nonce() { return UserDefaults::standard().textForKey(keys::kNonce); }
std::string SessionRecord::avatar() { return UserDefaults::standard().textForKey(keys::kAvatar); }
std::string SessionRecord::rongToken() { return UserDefaults::standard().textForKey(keys::kRongToken); }

void SessionRecord::writeLogin(const Value& reply, bool withRongToken) {
  auto& defaults = UserDefaults::standard();
  auto copy = [&](const char* key) {
    const Value* v = getMember(reply, key);
    if (v == nullptr || v->is_null() || v->is_object() || v->is_array())
      defaults.removeObjectForKey(key);
    else
      defaults.setString(key, textOf(*v));
  };
  copy(keys::kNonce);
  copy(keys::kToken);
  copy(keys::kUsername);
  copy(keys::kAvatar);
  if (withRongToken) copy(keys::kRongToken);
  // A store written by an older build may still hold the typed secret.
  if (defaults.hasKey(keys::kUserPasswd)) defaults.setString(keys::kUserPasswd, "");
  defaults.synchronize();
}

Value SessionRecord::valuesOf(const SLLoginObj& login) {
  Value record = Value::object();
  auto put = [&record](const char* key, const std::optional<std::string>& text) {
    if (text && *text != LLObjBuilder::kNullText) record[key] = *text;
  };
  put(keys::kNonce, login.nonce);
  put(keys::kToken, login.token);
  put(keys::kUsername, login.username);
  put(keys::kAvatar, login.avatar);
  put(keys::kRongToken, login.rongtoken);
  return record;
}

void SessionRecord::logout() {
  auto& defaults = UserDefaults::standard();
  for (const char* key : {keys::kUsername, keys::kNonce, keys::kUserPasswd, keys::kToken, keys::kAvatar,
                          keys::kRongToken})
    defaults.setString(key, "");
  defaults.synchronize();
}

}  // namespace selvaro
