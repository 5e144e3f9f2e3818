#pragma once
// The base of the catalogue and booking models: fills its members from a reply dictionary by name, turns itself
// back into a dictionary, archives and copies itself, all over the member table of its class (ModelClass).
//
// A subclass declares `static const ModelClass& modelClass()` (its table, own members only, naming its superclass)
// and overrides classOf() to return it; accessors read the members by reply key.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/api/ServiceResult.h"
#include "app/models/ModelClass.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class BaseModelClass : public ReplyObject {
 public:
  BaseModelClass() = default;
  // Copies go through mutableCopy, so that nested models are never shared by accident.
  BaseModelClass(const BaseModelClass&) = delete;
  BaseModelClass& operator=(const BaseModelClass&) = delete;

  static const ModelClass& modelClass();
  virtual const ModelClass& classOf() const { return modelClass(); }

  // Each key of a dictionary fills the member of the same name; keys without a member are ignored, and anything
  // but a dictionary changes nothing. Object members keep the value as it came; a dictionary becomes a nested
  // model (an empty text for a text member, an empty list for a list member); scalars are converted. Never throws.
  void setAttributes(const Value& dictionary);
  // The members as a dictionary keyed by reply key: unset object members left out, a stored null kept as null,
  // scalars as numbers (zero until set), nested models as their dictionaries.
  Value NSDictionaryFromSelf() const;
  std::string description() const;  // NSDictionaryFromSelf as JSON text

  // Our own archive format: JSON text {"class": name, "members": {"_name": value, ...}}.
  std::string archive() const;
  // Fills this model from an archive of its own class, nested models coming back as models; false (and nothing
  // changed) when the bytes are not such an archive.
  bool initWithCoder(const std::string& bytes);
  template <typename T>
  static std::shared_ptr<T> unarchive(const std::string& bytes) {
    auto model = std::make_shared<T>();
    return model->initWithCoder(bytes) ? model : nullptr;
  }
  // A deep copy of the same class (through the archive).
  std::shared_ptr<BaseModelClass> mutableCopy() const;

  // Single members by reply key. `raw` is the stored value: null when the member is unset, holds a model or does
  // not exist; a scalar member reads as its number (zero, or false for a boolean, until set).
  const Value& raw(std::string_view name) const;
  std::string text(std::string_view name) const;  // textOf(raw): "" for null, absent, lists and dictionaries
  bool has(std::string_view name) const;          // an object member holds something, a stored null included
  std::shared_ptr<BaseModelClass> model(std::string_view name) const;  // a nested model, else null
  template <typename T>
  std::shared_ptr<T> modelAs(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(model(name));
  }
  std::vector<std::shared_ptr<BaseModelClass>> models(std::string_view name) const;  // an element-model list
  // What the dictionary and the archive hold for a member; nullopt when it is unset or does not exist.
  std::optional<Value> dictionaryValue(std::string_view name) const;

  // Writes one member as setAttributes writes its value, without building nested models: an object member takes
  // the value unchanged, a scalar converts it. False when the class has no such member or a scalar ignores it.
  bool set(std::string_view name, Value value);
  // A nested model for a model member; false when the member is not one or the model's class does not fit.
  bool setModel(std::string_view name, std::shared_ptr<BaseModelClass> model);
  void unset(std::string_view name);

 private:
  using Models = std::vector<std::shared_ptr<BaseModelClass>>;
  using Slot = std::variant<Value, std::shared_ptr<BaseModelClass>, Models>;

  bool store(const ModelMember& member, Value value);
  void fill(const ModelMember& member, const Value& value);

  std::map<std::string, Slot, std::less<>> slots_;
};

}  // namespace selvaro
