#pragma once
// One open carpool of the city home (an element of the /city/sharecar payload).

#include <string>

#include "app/models/BaseModelClass.h"

namespace selvaro {

class SLHomeSpliceModel : public BaseModelClass {
 public:
  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string id() const { return text("id"); }
  void setId(Value v) { set("id", std::move(v)); }
  std::string title() const { return text("title"); }
  void setTitle(Value v) { set("title", std::move(v)); }
  std::string date() const { return text("date"); }
  void setDate(Value v) { set("date", std::move(v)); }
  std::string price() const { return text("price"); }
  void setPrice(Value v) { set("price", std::move(v)); }
  std::string pic() const { return text("pic"); }
  void setPic(Value v) { set("pic", std::move(v)); }
  std::string total_nums() const { return text("total_nums"); }
  void setTotal_nums(Value v) { set("total_nums", std::move(v)); }
  std::string nums() const { return text("nums"); }
  void setNums(Value v) { set("nums", std::move(v)); }
  std::string end_time() const { return text("end_time"); }
  void setEnd_time(Value v) { set("end_time", std::move(v)); }
};

}  // namespace selvaro
