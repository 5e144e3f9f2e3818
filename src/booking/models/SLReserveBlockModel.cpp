/*
 * Charter model: it starts with zero counts and an empty time and address. It takes the counts and
 * the hour from the shared car rules, and the pick-up place from the text row titled exactly
 * "接送地点".
 */
#include "booking/models/SLReserveBlockModel.h"

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

using N = BookingNotificationNames;

const ModelClass& SLReserveBlockModel::modelClass() {
  static const ModelClass cls("SLReserveBlockModel", &SLBaseReseverModel::modelClass,
                              {
                                  ModelMember::text("time"),
                                  ModelMember::text("adult"),
                                  ModelMember::text("child"),
                                  ModelMember::text("baby"),
                                  ModelMember::text("address"),
                                  ModelMember::text("person"),
                                  ModelMember::text("ordid"),
                                  ModelMember::text("field7"),
                              },
                              [] { return std::make_shared<SLReserveBlockModel>(); });
  return cls;
}

SLReserveBlockModel::SLReserveBlockModel() {
  setTime("");
  // Counts are stored as text and start at "0".
  setAdult("0");
  setChild("0");
  setBaby("0");
  setAddress("");

  observeCarPersonsAndTime();
  // Registered after the base constructor's handlers, so for a text notification the base contact
  // handler runs first and this one second.
  observe(N::kTextCellChangeValue, [this](const Notification& n) { subTextChangedValue(n); });
}

void SLReserveBlockModel::subTextChangedValue(const Notification& n) {
  if (titleOf(n) == "接送地点") setAddress(valueOf(n));
}

}  // namespace selvaro
