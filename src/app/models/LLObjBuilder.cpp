#include "app/models/LLObjBuilder.h"

#include <map>
#include <mutex>

#include "app/models/ReplyValue.h"
#include "app/models/SLCancelOrderObj.h"
#include "app/models/SLLoginObj.h"
#include "app/models/SLRandomNumObj.h"

namespace selvaro {

namespace {

struct Registry {
  Registry() {
    for (const LLObjClass* cls :
         {&SLLoginObj::objClass(), &SLRandomNumObj::objClass(), &SLCancelOrderObj::objClass()}) {
      classes.emplace(cls->name, *cls);
    }
  }
  std::mutex mutex;
  std::map<std::string, LLObjClass, std::less<>> classes;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::shared_ptr<ReplyObject> buildObject(const Value& dictionary, std::string_view className) {
  LLObjClass cls;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) return nullptr;
    cls = it->second;
  }
  auto object = cls.make();
  for (const auto& property : cls.properties) {
    const Value* value = getMember(dictionary, property.name);
    if (!value || value->is_array()) continue;
    if (value->is_null()) {
      property.set(*object, LLObjBuilder::kNullText);
    } else {
      property.set(*object, textOf(*value));  // a dictionary makes an empty text
    }
  }
  return object;
}

}  // namespace

ServiceResult LLObjBuilder::buildObjWithData(const Value& data, std::string_view className) {
  if (data.is_object()) return ServiceResult::ofObject(buildObject(data, className));
  if (data.is_array()) {
    std::vector<std::shared_ptr<ReplyObject>> objects;
    objects.reserve(data.size());
    for (const auto& element : data) {
      objects.push_back(element.is_object() ? buildObject(element, className) : std::make_shared<ReplyValue>(element));
    }
    return ServiceResult::ofObjects(std::move(objects));
  }
  return ServiceResult::ofPayload(data);
}

void LLObjBuilder::registerClass(LLObjClass cls) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::string name = cls.name;
  r.classes.insert_or_assign(std::move(name), std::move(cls));
}

}  // namespace selvaro
