#pragma once
// The booking information of one product (the payload of /service/order): title, price, person bounds, open
// dates and hours, and the service sub-type that shapes each booking form.

#include <string>

#include "app/models/BaseModelClass.h"

namespace selvaro {

class SLReserveOrderModel : public BaseModelClass {
 public:
  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string id() const { return text("id"); }
  void setId(Value v) { set("id", std::move(v)); }
  std::string title() const { return text("title"); }
  void setTitle(Value v) { set("title", std::move(v)); }
  std::string type() const { return text("type"); }
  void setType(Value v) { set("type", std::move(v)); }
  std::string min_people() const { return text("min_people"); }
  void setMin_people(Value v) { set("min_people", std::move(v)); }
  std::string min_people2() const { return text("min_people2"); }
  void setMin_people2(Value v) { set("min_people2", std::move(v)); }
  std::string max_people() const { return text("max_people"); }
  void setMax_people(Value v) { set("max_people", std::move(v)); }
  std::string max_people2() const { return text("max_people2"); }
  void setMax_people2(Value v) { set("max_people2", std::move(v)); }
  std::string price() const { return text("price"); }
  void setPrice(Value v) { set("price", std::move(v)); }
  std::string unit() const { return text("unit"); }
  void setUnit(Value v) { set("unit", std::move(v)); }
  std::string stype() const { return text("stype"); }
  void setStype(Value v) { set("stype", std::move(v)); }
  const Value& open_date() const { return raw("open_date"); }
  void setOpen_date(Value v) { set("open_date", std::move(v)); }
  const Value& open_hour() const { return raw("open_hour"); }
  void setOpen_hour(Value v) { set("open_hour", std::move(v)); }
  const Value& first_date_open_hour() const { return raw("first_date_open_hour"); }
  void setFirst_date_open_hour(Value v) { set("first_date_open_hour", std::move(v)); }
};

}  // namespace selvaro
