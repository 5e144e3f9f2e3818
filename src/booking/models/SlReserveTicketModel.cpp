/*
 * Ticket model: all eleven members start as "0" or empty. Counters fill the six counts by exact
 * title, and choice rows fill the hour and the three park kinds. Each counter or choice
 * notification writes at most one field here.
 */
#include "booking/models/SlReserveTicketModel.h"

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

using N = BookingNotificationNames;

const ModelClass& SlReserveTicketModel::modelClass() {
  static const ModelClass cls("SlReserveTicketModel", &SLBaseReseverModel::modelClass,
                              {
                                  ModelMember::text("people"),
                                  ModelMember::text("people2"),
                                  ModelMember::text("mpadult1"),
                                  ModelMember::text("mpadult2"),
                                  ModelMember::text("mpchildren1"),
                                  ModelMember::text("mpchildren2"),
                                  ModelMember::text("mptype"),
                                  ModelMember::text("mptype1"),
                                  ModelMember::text("mptype2"),
                                  ModelMember::text("mptime"),
                                  ModelMember::text("person"),
                              },
                              [] { return std::make_shared<SlReserveTicketModel>(); });
  return cls;
}

SlReserveTicketModel::SlReserveTicketModel() {
  setPeople("0");
  setPeople2("0");
  setMpadult1("0");
  setMpadult2("0");
  setMpchildren1("0");
  setMpchildren2("0");
  setMptype("");
  setMptype1("");
  setMptype2("");
  setMptime("");
  setPerson("");

  observe(N::kTicketPersonChangeValue, [this](const Notification& n) { personValueChanged(n); });
  observe(N::kTimeCellChangeValue, [this](const Notification& n) { timeValueChanged(n); });
}

void SlReserveTicketModel::personValueChanged(const Notification& n) {
  // Exact titles: the car forms' "成人(12岁以上)" must not count as ticket adults.
  static const struct {
    const char* title;
    const char* field;
  } kCounters[] = {{"成人", "people"},     {"儿童", "people2"},       {"成人男", "mpadult1"},
                   {"成人女", "mpadult2"}, {"儿童男", "mpchildren1"}, {"儿童女", "mpchildren2"}};
  const std::string title = titleOf(n);
  for (const auto& c : kCounters) {
    if (title == c.title) {
      set(c.field, valueOf(n));
      // The first matching row wins; a title that matches no row changes nothing.
      return;
    }
  }
}

void SlReserveTicketModel::timeValueChanged(const Notification& n) {
  // The hour test comes first, so a choice whose title contains ":" sets mptime and never a park
  // kind, whatever its type.
  if (contains(titleOf(n), ":")) {
    setMptime(valueOf(n));
    return;
  }
  // Park kinds 1 to 3 go to mptype, mptype1 and mptype2; kind 0 and any other number are ignored.
  switch (getInt(n.userInfo, N::kTypeKey)) {
    case 1:
      setMptype(valueOf(n));
      break;
    case 2:
      setMptype1(valueOf(n));
      break;
    case 3:
      setMptype2(valueOf(n));
      break;
    default:
      break;
  }
}

}  // namespace selvaro
