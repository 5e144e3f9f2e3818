#pragma once
// The booking of WiFi and other services. It keeps the reservation date and the WiFi outbound and return dates
// apart; the base `date` follows the reservation date only.

#include <string>

#include "booking/models/SLBaseReseverModel.h"

namespace selvaro {

class SLReserveServiceModel : public SLBaseReseverModel {
 public:
  SLReserveServiceModel();

  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string yuyueDate() const { return text("yuyueDate"); }
  void setYuyueDate(Value v) { set("yuyueDate", std::move(v)); }
  std::string count() const { return text("count"); }
  void setCount(Value v) { set("count", std::move(v)); }
  std::string goDate() const { return text("goDate"); }
  void setGoDate(Value v) { set("goDate", std::move(v)); }
  std::string goFlightNum() const { return text("goFlightNum"); }
  void setGoFlightNum(Value v) { set("goFlightNum", std::move(v)); }
  std::string backDate() const { return text("backDate"); }
  void setBackDate(Value v) { set("backDate", std::move(v)); }
  std::string backFlightNum() const { return text("backFlightNum"); }
  void setBackFlightNum(Value v) { set("backFlightNum", std::move(v)); }
  std::string postDress() const { return text("postDress"); }
  void setPostDress(Value v) { set("postDress", std::move(v)); }
  // Only decoded orders carry these.
  std::string nums() const { return text("nums"); }
  void setNums(Value v) { set("nums", std::move(v)); }
  std::string person() const { return text("person"); }
  void setPerson(Value v) { set("person", std::move(v)); }

 private:
  void subTextChangedValue(const Notification& n);
  void subDateCellAction(const Notification& n);
  void subCountCellAction(const Notification& n);
};

}  // namespace selvaro
