#pragma once
// The booking of an airport pick-up or drop-off. A decoded order keeps the order type name in `type` and the
// transfer kind ("接机" or "送机") in `otype`.

#include <string>

#include "booking/models/SLBaseReseverModel.h"

namespace selvaro {

class SLReservePickUpModel : public SLBaseReseverModel {
 public:
  SLReservePickUpModel();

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
  std::string flightNumber() const { return text("flightNumber"); }
  void setFlightNumber(Value v) { set("flightNumber", std::move(v)); }
  std::string hotelName() const { return text("hotelName"); }
  void setHotelName(Value v) { set("hotelName", std::move(v)); }
  std::string hotelDress() const { return text("hotelDress"); }
  void setHotelDress(Value v) { set("hotelDress", std::move(v)); }
  // "接机" or "送机", set by the transfer form; a decoded order's type name.
  std::string type() const { return text("type"); }
  void setType(Value v) { set("type", std::move(v)); }
  // Only decoded orders carry these.
  std::string ordid() const { return text("ordid"); }
  void setOrdid(Value v) { set("ordid", std::move(v)); }
  std::string person() const { return text("person"); }
  void setPerson(Value v) { set("person", std::move(v)); }
  std::string otype() const { return text("otype"); }
  void setOtype(Value v) { set("otype", std::move(v)); }
  std::string hotel_name() const { return text("hotel_name"); }
  void setHotel_name(Value v) { set("hotel_name", std::move(v)); }
  std::string hotel_address() const { return text("hotel_address"); }
  void setHotel_address(Value v) { set("hotel_address", std::move(v)); }
  std::string airport() const { return text("airport"); }
  void setAirport(Value v) { set("airport", std::move(v)); }

 private:
  void subTextChangedValue(const Notification& n);
};

}  // namespace selvaro
