#pragma once
// The current city: an entry of the city selection, or the city found by location.

#include <string>

#include "app/models/BaseModelClass.h"

namespace selvaro {

class SLCountryInfoModel : public BaseModelClass {
 public:
  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string city_id() const { return text("city_id"); }
  void setCity_id(Value v) { set("city_id", std::move(v)); }
  std::string country_id() const { return text("country_id"); }
  void setCountry_id(Value v) { set("country_id", std::move(v)); }
  std::string id() const { return text("id"); }
  void setId(Value v) { set("id", std::move(v)); }
  std::string is_hot() const { return text("is_hot"); }
  void setIs_hot(Value v) { set("is_hot", std::move(v)); }
  std::string name() const { return text("name"); }
  void setName(Value v) { set("name", std::move(v)); }
  std::string name_en() const { return text("name_en"); }
  void setName_en(Value v) { set("name_en", std::move(v)); }
};

}  // namespace selvaro
