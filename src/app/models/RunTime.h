#pragma once
// Queries over model classes and their members for code that works with models it does not know by type.
// Members are named by reply key (the member variable is "_" followed by it, see ModelMember::ivarName).

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/models/BaseModelClass.h"
#include "app/models/ModelClass.h"
#include "platform/foundation/Value.h"

namespace selvaro {

class RunTime {
 public:
  // A member's raw value: a nested model or an element-model list as its objects, anything else as its value.
  using IvarValue = std::variant<Value, std::shared_ptr<BaseModelClass>, std::vector<std::shared_ptr<BaseModelClass>>>;

  // The members a class declares itself, in declaration order (empty when it declares none).
  static const std::vector<ModelMember>& getIvarList(const ModelClass& cls);
  // Own members first, then those of each superclass up to BaseModelClass.
  static const std::vector<ModelMember>& getAllIvarList(const ModelClass& cls);
  // The member's declaration, inherited ones included; null when the model has no such member.
  static const ModelMember* getIvarType(const BaseModelClass& model, std::string_view name);
  // The stored value: the nested object of a nested-model member, the elements of an element-model list, a
  // scalar's number, null for an unset member.
  static IvarValue getIvarValue(const BaseModelClass& model, std::string_view name);
  // The value as dictionaries and archives hold it; nullopt when unset.
  static std::optional<Value> getIvarValueWithObject(const BaseModelClass& model, std::string_view name);
  static bool setIvarValue(BaseModelClass& model, std::string_view name, Value value);
  static std::string NSDataFromId(const BaseModelClass& model);
  // The element class of an element-model list member; null for any other member.
  static const ModelClass* getModelName(const ModelClass& cls, std::string_view name);
  // Whether superclass is a superclass of cls at any distance (a class is not its own superclass).
  static bool isSuperClass(const ModelClass& superclass, const ModelClass& cls);
};

}  // namespace selvaro
