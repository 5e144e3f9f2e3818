#pragma once
// One hot car-tour group of the city home (an element of the /city/car payload); its products are dictionaries,
// each made into an SLProListItemModel where a page shows it.

#include <string>

#include "app/models/BaseModelClass.h"

namespace selvaro {

class SLHomeHotCarModel : public BaseModelClass {
 public:
  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string name() const { return text("name"); }
  void setName(Value v) { set("name", std::move(v)); }
  std::string name_en() const { return text("name_en"); }
  void setName_en(Value v) { set("name_en", std::move(v)); }
  std::string descx() const { return text("descx"); }
  void setDescx(Value v) { set("descx", std::move(v)); }
  std::string pic() const { return text("pic"); }
  void setPic(Value v) { set("pic", std::move(v)); }
  std::string nums() const { return text("nums"); }
  void setNums(Value v) { set("nums", std::move(v)); }
  const Value& product() const { return raw("product"); }
  void setProduct(Value v) { set("product", std::move(v)); }
};

}  // namespace selvaro
