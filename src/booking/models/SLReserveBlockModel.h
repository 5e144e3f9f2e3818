#pragma once
// The booking of a chartered car, custom charter or carpool: date, hour, counts and the pick-up place.

#include <string>

#include "booking/models/SLBaseReseverModel.h"

namespace selvaro {

class SLReserveBlockModel : public SLBaseReseverModel {
 public:
  SLReserveBlockModel();

  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string time() const { return text("time"); }
  void setTime(Value v) { set("time", std::move(v)); }
  std::string adult() const { return text("adult"); }
  void setAdult(Value v) { set("adult", std::move(v)); }
  std::string child() const { return text("child"); }
  void setChild(Value v) { set("child", std::move(v)); }
  std::string baby() const { return text("baby"); }
  void setBaby(Value v) { set("baby", std::move(v)); }
  std::string address() const { return text("address"); }
  void setAddress(Value v) { set("address", std::move(v)); }
  // Only decoded orders carry these; the summary header falls back to field7 when person is empty.
  std::string person() const { return text("person"); }
  void setPerson(Value v) { set("person", std::move(v)); }
  std::string ordid() const { return text("ordid"); }
  void setOrdid(Value v) { set("ordid", std::move(v)); }
  std::string field7() const { return text("field7"); }
  void setField7(Value v) { set("field7", std::move(v)); }

 private:
  void subTextChangedValue(const Notification& n);
};

}  // namespace selvaro
