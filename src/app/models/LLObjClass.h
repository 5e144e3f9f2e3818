#pragma once
// The class of a plain reply object that LLObjBuilder fills: its name, how to make one, and the text properties
// it declares itself, in declaration order. Each plain class returns one from `static const LLObjClass& objClass()`.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/api/ServiceResult.h"

namespace selvaro {

struct LLObjClass {
  struct TextProperty {
    std::string name;
    std::function<void(ReplyObject&, std::string)> set;
  };

  std::string name;
  std::function<std::shared_ptr<ReplyObject>()> make;
  std::vector<TextProperty> properties;

  // A class whose properties are `std::optional<std::string>` fields of T (unset until the builder sets them).
  template <typename T>
  static LLObjClass of(std::string name,
                       std::initializer_list<std::pair<const char*, std::optional<std::string> T::*>> fields) {
    LLObjClass cls{std::move(name), [] { return std::make_shared<T>(); }, {}};
    for (const auto& entry : fields) {
      auto field = entry.second;  // a named copy: clang before 16 cannot capture a structured binding
      cls.properties.push_back(
          {entry.first, [field](ReplyObject& o, std::string text) { static_cast<T&>(o).*field = std::move(text); }});
    }
    return cls;
  }
};

}  // namespace selvaro
