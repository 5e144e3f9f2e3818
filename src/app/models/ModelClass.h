#pragma once
// The member table of a model class, declared once per class. BaseModelClass fills, reads, archives and copies
// models generically over it, so a model class adds nothing but its table and its accessors.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace selvaro {

class BaseModelClass;
class ModelClass;

// How a class names another one in its table: a function, so tables may refer to classes defined later.
using ModelClassRef = const ModelClass& (*)();

enum class MemberKind {
  Text,        // holds the reply's value as it came (a number stays a number, a null stays null)
  List,        // holds the reply's array
  Dictionary,  // holds the reply's dictionary
  Model,       // a dictionary becomes a nested model of modelClass
  ModelList,   // each element of an array becomes a model of modelClass
  Scalar,      // a number converted to the C type of code
  Boolean,
};

struct ModelMember {
  std::string name;  // the reply key; the member variable is "_" followed by it
  MemberKind kind = MemberKind::Text;
  char code = 0;                       // Scalar: one of c C s S i I l L q Q f d
  ModelClassRef modelClass = nullptr;  // Model: its class; ModelList: the class of its elements

  std::string ivarName() const { return "_" + name; }
  bool isObject() const { return kind != MemberKind::Scalar && kind != MemberKind::Boolean; }

  static ModelMember text(std::string name) { return {std::move(name), MemberKind::Text}; }
  static ModelMember list(std::string name) { return {std::move(name), MemberKind::List}; }
  static ModelMember dictionary(std::string name) { return {std::move(name), MemberKind::Dictionary}; }
  static ModelMember model(std::string name, ModelClassRef cls) { return {std::move(name), MemberKind::Model, 0, cls}; }
  static ModelMember modelList(std::string name, ModelClassRef element) {
    return {std::move(name), MemberKind::ModelList, 0, element};
  }
  static ModelMember scalar(std::string name, char code) { return {std::move(name), MemberKind::Scalar, code}; }
  static ModelMember boolean(std::string name) { return {std::move(name), MemberKind::Boolean}; }
};

// One per model class, held in a function-local static (see SLProListItemModel::modelClass for the pattern);
// classes are compared by address.
class ModelClass {
 public:
  using Factory = std::function<std::shared_ptr<BaseModelClass>()>;

  // superclass is null only for BaseModelClass itself.
  ModelClass(std::string name, ModelClassRef superclass, std::vector<ModelMember> ownMembers, Factory make);
  ModelClass(const ModelClass&) = delete;
  ModelClass& operator=(const ModelClass&) = delete;

  const std::string& name() const { return name_; }
  const ModelClass* superclass() const { return superclass_; }
  const std::vector<ModelMember>& ownMembers() const { return own_; }
  // Own members first, then those of each superclass up to BaseModelClass.
  const std::vector<ModelMember>& allMembers() const { return all_; }
  // By reply key, own or inherited; the own one wins when a subclass declares a name again. Null when none.
  const ModelMember* member(std::string_view name) const;
  // Whether this class is cls or derives from it at any distance.
  bool isKindOf(const ModelClass& cls) const;
  // A new instance, no members set.
  std::shared_ptr<BaseModelClass> make() const { return make_(); }

 private:
  std::string name_;
  const ModelClass* superclass_;
  std::vector<ModelMember> own_;
  std::vector<ModelMember> all_;
  Factory make_;
};

}  // namespace selvaro
