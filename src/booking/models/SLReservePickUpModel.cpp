/*
 * Transfer model: it starts with zero counts and an empty time, flight, hotel and type. Counts and
 * hour come from the shared car rules, and flight and hotel come from text rows. Decoded replies
 * fill the remaining members, which start unset.
 */
#include "booking/models/SLReservePickUpModel.h"

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

using N = BookingNotificationNames;

const ModelClass& SLReservePickUpModel::modelClass() {
  static const ModelClass cls("SLReservePickUpModel", &SLBaseReseverModel::modelClass,
                              {
                                  ModelMember::text("time"),
                                  ModelMember::text("adult"),
                                  ModelMember::text("child"),
                                  ModelMember::text("baby"),
                                  ModelMember::text("flightNumber"),
                                  ModelMember::text("hotelName"),
                                  ModelMember::text("hotelDress"),
                                  ModelMember::text("type"),
                                  ModelMember::text("ordid"),
                                  ModelMember::text("person"),
                                  ModelMember::text("otype"),
                                  ModelMember::text("hotel_name"),
                                  ModelMember::text("hotel_address"),
                                  ModelMember::text("airport"),
                              },
                              [] { return std::make_shared<SLReservePickUpModel>(); });
  return cls;
}

SLReservePickUpModel::SLReservePickUpModel() {
  setTime("");
  setAdult("0");
  setChild("0");
  setBaby("0");
  setFlightNumber("");
  setHotelName("");
  setHotelDress("");
  setType("");

  // This text handler is added before the car rules, the reverse of the charter model; the two
  // listen to different names, and the base handler still runs first for text notifications.
  observe(N::kTextCellChangeValue, [this](const Notification& n) { subTextChangedValue(n); });
  observeCarPersonsAndTime();
}

void SLReservePickUpModel::subTextChangedValue(const Notification& n) {
  // The hotel rows carry hints in their titles, hence containment there.
  const std::string title = titleOf(n);
  // The flight row needs the exact title "航班号". The hotel name is tested before the address, so a
  // title containing both words fills hotelName only.
  if (title == "航班号") {
    setFlightNumber(valueOf(n));
  } else if (contains(title, "酒店名称")) {
    setHotelName(valueOf(n));
  } else if (contains(title, "酒店地址")) {
    setHotelDress(valueOf(n));
  }
}

}  // namespace selvaro
