#pragma once
// Names and userInfo keys of the notifications through which the booking cells, models and forms talk. The
// cells know neither their form nor its model: every pick, count and typed text leaves them as one of these.

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

// The cells' names for the texts BookingNotificationNames holds (one definition of each text).
// A day picked on a calendar; object the cell. userInfo {"value": "yyyy-MM-dd", "type": the calendar kind as
// decimal text}.
inline constexpr const char* kNotificationDateCellChangeValue = BookingNotificationNames::kDateCellChangeValue;
// A choice row (an hour slot or a park kind) became selected; object the cell. userInfo {"title", "value": the row
// text, "type": its choice group as decimal text}.
inline constexpr const char* kNotificationTimeCellChangeValue = BookingNotificationNames::kTimeCellChangeValue;
// A counter's new count; object the cell. userInfo {"title": the row title, "value": the count as decimal text}.
inline constexpr const char* kNotificationTicketPersonChangeValue = BookingNotificationNames::kTicketPersonChangeValue;
// Adults, children and infants counted by a counter titled with "成人", "儿童" or "婴儿"; no object.
// userInfo {"value"}.
inline constexpr const char* kNotificationRealPerson1ChangeValue = BookingNotificationNames::kRealPerson1ChangeValue;
inline constexpr const char* kNotificationRealPerson2ChangeValue = BookingNotificationNames::kRealPerson2ChangeValue;
inline constexpr const char* kNotificationRealPerson3ChangeValue = BookingNotificationNames::kRealPerson3ChangeValue;
// The persons counted are below / at the product's maximum: every counter's plus buttons on / off. No userInfo.
inline constexpr const char* kNotificationUpstateIsYesPeopleMax = BookingNotificationNames::kUpStateYesPeopleMax;
inline constexpr const char* kNotificationUpstateIsNoPeopleMax = BookingNotificationNames::kUpStateNoPeopleMax;
// The transfer kind was switched: every counter returns to 0. No userInfo.
inline constexpr const char* kNotificationSpliceTypeChangeValue = BookingNotificationNames::kSpliceTypeChangeValue;
// Text typed into a text row / the coupon row; no object. userInfo {"title": the row title, "value": the whole
// text}.
inline constexpr const char* kNotificationTextCellChangeValue = BookingNotificationNames::kTextCellChangeValue;
inline constexpr const char* kNotificationIconCellChangeValue = BookingNotificationNames::kIconCellChangeValue;

// userInfo keys; their values are texts.
inline constexpr const char* kBookingInfoTitle = BookingNotificationNames::kTitleKey;
inline constexpr const char* kBookingInfoValue = BookingNotificationNames::kValueKey;
inline constexpr const char* kBookingInfoType = BookingNotificationNames::kTypeKey;

// Calendar kinds, sent as "type" with a picked day.
enum SLCalendarType : int {
  kCalendarTypeCarDate = 0,
  kCalendarTypeReservationDate = 1,
  kCalendarTypeWifiOutbound = 2,
  kCalendarTypeWifiReturn = 3,
};

}  // namespace selvaro
