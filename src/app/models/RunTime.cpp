#include "app/models/RunTime.h"

namespace selvaro {

const std::vector<ModelMember>& RunTime::getIvarList(const ModelClass& cls) { return cls.ownMembers(); }

const std::vector<ModelMember>& RunTime::getAllIvarList(const ModelClass& cls) { return cls.allMembers(); }

const ModelMember* RunTime::getIvarType(const BaseModelClass& model, std::string_view name) {
  return model.classOf().member(name);
}

RunTime::IvarValue RunTime::getIvarValue(const BaseModelClass& model, std::string_view name) {
  if (auto nested = model.model(name)) return nested;
  const ModelMember* member = getIvarType(model, name);
  if (member && member->kind == MemberKind::ModelList) {
    auto elements = model.models(name);
    if (!elements.empty()) return elements;
  }
  return model.raw(name);
}

std::optional<Value> RunTime::getIvarValueWithObject(const BaseModelClass& model, std::string_view name) {
  return model.dictionaryValue(name);
}

bool RunTime::setIvarValue(BaseModelClass& model, std::string_view name, Value value) {
  return model.set(name, std::move(value));
}

std::string RunTime::NSDataFromId(const BaseModelClass& model) { return model.archive(); }

const ModelClass* RunTime::getModelName(const ModelClass& cls, std::string_view name) {
  const ModelMember* member = cls.member(name);
  if (!member || member->kind != MemberKind::ModelList || !member->modelClass) return nullptr;
  return &member->modelClass();
}

bool RunTime::isSuperClass(const ModelClass& superclass, const ModelClass& cls) {
  return &superclass != &cls && cls.isKindOf(superclass);
}

}  // namespace selvaro
