#include "app/models/ModelClass.h"

namespace selvaro {

ModelClass::ModelClass(std::string name, ModelClassRef superclass, std::vector<ModelMember> ownMembers, Factory make)
    : name_(std::move(name)),
      superclass_(superclass ? &superclass() : nullptr),
      own_(std::move(ownMembers)),
      all_(own_),
      make_(std::move(make)) {
  if (superclass_) all_.insert(all_.end(), superclass_->allMembers().begin(), superclass_->allMembers().end());
}

const ModelMember* ModelClass::member(std::string_view name) const {
  for (const auto& m : all_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

bool ModelClass::isKindOf(const ModelClass& cls) const {
  for (const ModelClass* c = this; c; c = c->superclass_) {
    if (c == &cls) return true;
  }
  return false;
}

}  // namespace selvaro
