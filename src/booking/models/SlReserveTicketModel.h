/*
 * Declares the ticket model's typed accessors over the members its modelClass registers. Each
 * getter returns text under its name, and each setter stores the given Value unchanged under the
 * same name.
 */
#pragma once
// The booking of tickets, food and entertainment: counts (also split by sex), park kinds per day, hour slot.

#include <string>

#include "booking/models/SLBaseReseverModel.h"

namespace selvaro {

// It also holds food and entertainment orders decoded for the pay screen.
class SlReserveTicketModel : public SLBaseReseverModel {
 public:
  // Sets the initial values, then adds the counter and choice handlers after the base's coupon,
  // text and date handlers.
  SlReserveTicketModel();

  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  // Filled from the counters titled exactly "成人" and "儿童".
  std::string people() const { return text("people"); }
  void setPeople(Value v) { set("people", std::move(v)); }
  std::string people2() const { return text("people2"); }
  void setPeople2(Value v) { set("people2", std::move(v)); }
  std::string mpadult1() const { return text("mpadult1"); }
  void setMpadult1(Value v) { set("mpadult1", std::move(v)); }
  std::string mpadult2() const { return text("mpadult2"); }
  void setMpadult2(Value v) { set("mpadult2", std::move(v)); }
  std::string mpchildren1() const { return text("mpchildren1"); }
  void setMpchildren1(Value v) { set("mpchildren1", std::move(v)); }
  std::string mpchildren2() const { return text("mpchildren2"); }
  void setMpchildren2(Value v) { set("mpchildren2", std::move(v)); }
  // Park kinds 1, 2 and 3, one per member.
  std::string mptype() const { return text("mptype"); }
  void setMptype(Value v) { set("mptype", std::move(v)); }
  std::string mptype1() const { return text("mptype1"); }
  void setMptype1(Value v) { set("mptype1", std::move(v)); }
  std::string mptype2() const { return text("mptype2"); }
  void setMptype2(Value v) { set("mptype2", std::move(v)); }
  std::string mptime() const { return text("mptime"); }
  void setMptime(Value v) { set("mptime", std::move(v)); }
  // It starts empty, and no handler of this class writes it, so it changes only through setPerson
  // or decoding.
  std::string person() const { return text("person"); }
  void setPerson(Value v) { set("person", std::move(v)); }

 private:
  void personValueChanged(const Notification& n);
  void timeValueChanged(const Notification& n);
};

}  // namespace selvaro
