#include "app/models/BaseModelClass.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace selvaro {

namespace {

const Value kNull;
const Value kSignedZero = Value(std::int64_t{0});
const Value kUnsignedZero = Value(std::uint64_t{0});
const Value kFloatZero = Value(0.0);
const Value kFalse = Value(false);

bool isUnsignedCode(char code) { return code == 'C' || code == 'S' || code == 'I' || code == 'L' || code == 'Q'; }

const Value& zeroOf(const ModelMember& member) {
  if (member.kind == MemberKind::Boolean) return kFalse;
  if (member.code == 'f' || member.code == 'd') return kFloatZero;
  return isUnsignedCode(member.code) ? kUnsignedZero : kSignedZero;
}

// A number, boolean or text as the 64 bits a C cast would narrow: integers as they are (negative ones in two's
// complement), floats truncated with saturation, texts by their leading integer (0 when there is none).
std::uint64_t integerBits(const Value& v, bool toUnsigned) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  if (toUnsigned && isJsonNumber(v)) {  // a float, or a number with more digits than a double keeps
    double d = doubleOf(v).value_or(0);
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    if (d >= 0) return static_cast<std::uint64_t>(d);
  }
  return static_cast<std::uint64_t>(intOf(v).value_or(0));  // intOf truncates and saturates floats, NaN to 0
}

// IEEE rounding of an out-of-range double is infinity; the plain cast would be undefined.
float toFloat(double d) {
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

// A scalar member's value from a reply value, converted by its type code; nullopt for values a scalar ignores.
std::optional<Value> scalarValue(char code, const Value& v) {
  if (!(isJsonNumber(v) || v.is_boolean() || v.is_string())) return std::nullopt;
  if (code == 'f') return Value(static_cast<double>(toFloat(doubleOf(v).value_or(0))));
  if (code == 'd') return Value(doubleOf(v).value_or(0));
  const std::uint64_t bits = integerBits(v, isUnsignedCode(code));
  const auto wide = static_cast<std::int64_t>(bits);
  switch (code) {
    case 'c':
      return Value(std::int64_t{static_cast<signed char>(wide)});
    case 'C':
      return Value(std::uint64_t{static_cast<unsigned char>(bits)});
    case 's':
      return Value(std::int64_t{static_cast<std::int16_t>(wide)});
    case 'S':
      return Value(std::uint64_t{static_cast<std::uint16_t>(bits)});
    case 'i':
      return Value(std::int64_t{static_cast<std::int32_t>(wide)});
    case 'I':
      return Value(std::uint64_t{static_cast<std::uint32_t>(bits)});
    case 'l':
    case 'q':
      return Value(wide);
    case 'L':
    case 'Q':
      return Value(bits);
    default:
      return std::nullopt;
  }
}

}  // namespace

const ModelClass& BaseModelClass::modelClass() {
  static const ModelClass cls("BaseModelClass", nullptr, {}, [] { return std::make_shared<BaseModelClass>(); });
  return cls;
}

void BaseModelClass::setAttributes(const Value& dictionary) {
  if (!dictionary.is_object()) return;
  const ModelClass& cls = classOf();
  for (const auto& [key, value] : dictionary.items()) {
    if (const ModelMember* member = cls.member(key)) fill(*member, value);
  }
}

void BaseModelClass::fill(const ModelMember& member, const Value& value) {
  if (value.is_array() && member.kind == MemberKind::ModelList && member.modelClass) {
    Models models;
    for (const auto& element : value) {
      auto model = member.modelClass().make();
      model->setAttributes(element);
      models.push_back(std::move(model));
    }
    slots_[member.name] = std::move(models);
    return;
  }
  if (value.is_object() && member.kind != MemberKind::Dictionary) {
    // The reply's dictionary becomes a fresh instance of the member's declared type, filled from it.
    switch (member.kind) {
      case MemberKind::Model:
        if (member.modelClass) {
          auto model = member.modelClass().make();
          model->setAttributes(value);
          slots_[member.name] = std::move(model);
          return;
        }
        break;
      case MemberKind::Text:
        slots_[member.name] = Value(std::string());
        return;
      case MemberKind::List:
        slots_[member.name] = Value::array();
        return;
      case MemberKind::ModelList:
        slots_[member.name] = Models{};
        return;
      case MemberKind::Scalar:
      case MemberKind::Boolean:
        return;  // a number cannot come from a dictionary
      case MemberKind::Dictionary:
        break;
    }
  }
  store(member, value);
}

bool BaseModelClass::store(const ModelMember& member, Value value) {
  switch (member.kind) {
    case MemberKind::Scalar: {
      auto converted = scalarValue(member.code, value);
      if (!converted) return false;
      slots_[member.name] = std::move(*converted);
      return true;
    }
    case MemberKind::Boolean:
      if (!(value.is_boolean() || isJsonNumber(value) || value.is_string())) return false;
      slots_[member.name] = Value(boolOf(value));
      return true;
    default:
      slots_[member.name] = std::move(value);
      return true;
  }
}

std::optional<Value> BaseModelClass::dictionaryValue(std::string_view name) const {
  const ModelMember* member = classOf().member(name);
  if (!member) return std::nullopt;
  if (!member->isObject()) return raw(name);
  auto it = slots_.find(name);
  if (it == slots_.end()) return std::nullopt;
  if (const auto* value = std::get_if<Value>(&it->second)) return *value;
  if (const auto* model = std::get_if<std::shared_ptr<BaseModelClass>>(&it->second)) {
    return *model ? std::optional<Value>((*model)->NSDictionaryFromSelf()) : std::nullopt;
  }
  Value list = Value::array();
  for (const auto& model : std::get<Models>(it->second)) {
    if (model) list.push_back(model->NSDictionaryFromSelf());
  }
  return list;
}

Value BaseModelClass::NSDictionaryFromSelf() const {
  Value dictionary = Value::object();
  for (const auto& member : classOf().allMembers()) {
    if (dictionary.contains(member.name)) continue;  // redeclared in a subclass: the own member was taken
    if (auto value = dictionaryValue(member.name)) dictionary[member.name] = std::move(*value);
  }
  return dictionary;
}

std::string BaseModelClass::description() const { return toJsonText(NSDictionaryFromSelf()); }

std::string BaseModelClass::archive() const {
  Value members = Value::object();
  for (const auto& member : classOf().allMembers()) {
    const std::string key = member.ivarName();
    if (members.contains(key)) continue;
    if (auto value = dictionaryValue(member.name)) members[key] = std::move(*value);
  }
  return toJsonText(Value{{"class", classOf().name()}, {"members", std::move(members)}});
}

bool BaseModelClass::initWithCoder(const std::string& bytes) {
  auto archived = parseJson(bytes);
  if (!archived || !archived->is_object()) return false;
  const Value* cls = getMember(*archived, "class");
  const Value* members = getMember(*archived, "members");
  if (!cls || !cls->is_string() || cls->get_ref<const std::string&>() != classOf().name() || !members ||
      !members->is_object()) {
    return false;
  }
  Value dictionary = Value::object();
  for (const auto& member : classOf().allMembers()) {
    if (const Value* value = getMember(*members, member.ivarName())) dictionary[member.name] = *value;
  }
  setAttributes(dictionary);
  return true;
}

std::shared_ptr<BaseModelClass> BaseModelClass::mutableCopy() const {
  auto copy = classOf().make();
  if (copy) copy->initWithCoder(archive());
  return copy;
}

const Value& BaseModelClass::raw(std::string_view name) const {
  const ModelMember* member = classOf().member(name);
  if (!member) return kNull;
  auto it = slots_.find(name);
  if (it == slots_.end()) return member->isObject() ? kNull : zeroOf(*member);
  const auto* value = std::get_if<Value>(&it->second);
  return value ? *value : kNull;
}

std::string BaseModelClass::text(std::string_view name) const { return textOf(raw(name)); }

bool BaseModelClass::has(std::string_view name) const {
  const ModelMember* member = classOf().member(name);
  return member && (!member->isObject() || slots_.find(name) != slots_.end());
}

std::shared_ptr<BaseModelClass> BaseModelClass::model(std::string_view name) const {
  auto it = slots_.find(name);
  if (it == slots_.end()) return nullptr;
  const auto* model = std::get_if<std::shared_ptr<BaseModelClass>>(&it->second);
  return model ? *model : nullptr;
}

std::vector<std::shared_ptr<BaseModelClass>> BaseModelClass::models(std::string_view name) const {
  auto it = slots_.find(name);
  if (it == slots_.end()) return {};
  const auto* models = std::get_if<Models>(&it->second);
  return models ? *models : Models{};
}

bool BaseModelClass::set(std::string_view name, Value value) {
  const ModelMember* member = classOf().member(name);
  return member && store(*member, std::move(value));
}

bool BaseModelClass::setModel(std::string_view name, std::shared_ptr<BaseModelClass> model) {
  const ModelMember* member = classOf().member(name);
  if (!member || member->kind != MemberKind::Model) return false;
  if (!model) {
    unset(name);
    return true;
  }
  if (member->modelClass && !model->classOf().isKindOf(member->modelClass())) return false;
  slots_[member->name] = std::move(model);
  return true;
}

void BaseModelClass::unset(std::string_view name) {
  auto it = slots_.find(name);
  if (it != slots_.end()) slots_.erase(it);
}

}  // namespace selvaro
