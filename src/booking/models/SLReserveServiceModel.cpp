/*
 * Service model: it starts with empty dates, flight numbers and address and a count of "0". It
 * then fills them from text rows, from date rows by kind and from the counter titled "数量". The
 * base handler sees each date notification first and sets date for its own kinds.
 */
#include "booking/models/SLReserveServiceModel.h"

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

using N = BookingNotificationNames;

const ModelClass& SLReserveServiceModel::modelClass() {
  static const ModelClass cls("SLReserveServiceModel", &SLBaseReseverModel::modelClass,
                              {
                                  ModelMember::text("yuyueDate"),
                                  ModelMember::text("count"),
                                  ModelMember::text("goDate"),
                                  ModelMember::text("goFlightNum"),
                                  ModelMember::text("backDate"),
                                  ModelMember::text("backFlightNum"),
                                  ModelMember::text("postDress"),
                                  ModelMember::text("nums"),
                                  ModelMember::text("person"),
                              },
                              [] { return std::make_shared<SLReserveServiceModel>(); });
  return cls;
}

SLReserveServiceModel::SLReserveServiceModel() {
  setYuyueDate("");
  setCount("0");
  setGoDate("");
  setGoFlightNum("");
  setBackDate("");
  setBackFlightNum("");
  setPostDress("");

  observe(N::kTextCellChangeValue, [this](const Notification& n) { subTextChangedValue(n); });
  observe(N::kDateCellChangeValue, [this](const Notification& n) { subDateCellAction(n); });
  observe(N::kTicketPersonChangeValue, [this](const Notification& n) { subCountCellAction(n); });
}

void SLReserveServiceModel::subTextChangedValue(const Notification& n) {
  const std::string title = titleOf(n);
  if (title == "出行航班号") {
    setGoFlightNum(valueOf(n));
  } else if (title == "返回航班号") {
    setBackFlightNum(valueOf(n));
  } else if (title == "寄送地址") {
    setPostDress(valueOf(n));
  }
}

void SLReserveServiceModel::subDateCellAction(const Notification& n) {
  // Here the kind is read as a number, while the base handler compares it as text. Kind 1 is the
  // reservation date, 2 and 3 are the outbound and return dates, and any other kind is ignored.
  switch (getInt(n.userInfo, N::kTypeKey)) {
    case 1:
      setYuyueDate(valueOf(n));
      break;
    case 2:
      setGoDate(valueOf(n));
      break;
    case 3:
      setBackDate(valueOf(n));
      break;
    default:
      break;
  }
}

void SLReserveServiceModel::subCountCellAction(const Notification& n) {
  // Only the counter titled exactly "数量" is taken; ticket counters posting the same notification
  // leave count alone.
  if (titleOf(n) == "数量") setCount(valueOf(n));
}

}  // namespace selvaro
