#pragma once
// Names and userInfo keys of the notifications through which the booking cells, models and forms talk. The
// cells know neither their form nor its model: every pick, count and typed text leaves them as one of these.

namespace selvaro {

// A day picked on a calendar. userInfo {"value": "yyyy-MM-dd", "type": the calendar kind as decimal text}.
inline constexpr const char* kNotificationDateCellChangeValue = "Notification_DateCell_ChangeValue";
// A choice row (an hour slot or a park kind) became selected. userInfo {"title", "value": the row text,
// "type": its choice group as decimal text}.
inline constexpr const char* kNotificationTimeCellChangeValue = "Notification_TimeCell_ChangeValue";
// A counter's new count. userInfo {"title": the row title, "value": the count as decimal text}.
inline constexpr const char* kNotificationTicketPersonChangeValue = "Notification_TicketPerson_ChangeValue";
// Adults, children and infants counted by a counter titled with "成人", "儿童" or "婴儿". userInfo {"value"}.
inline constexpr const char* kNotificationRealPerson1ChangeValue = "NotificationRealPerson1ChangeValue";
inline constexpr const char* kNotificationRealPerson2ChangeValue = "NotificationRealPerson2ChangeValue";
inline constexpr const char* kNotificationRealPerson3ChangeValue = "NotificationRealPerson3ChangeValue";
// The persons counted are below / at the product's maximum: every counter's plus buttons on / off. No userInfo.
inline constexpr const char* kNotificationUpstateIsYesPeopleMax = "Notification_UPSTATE_IS_YES_PEOPLEMAX";
inline constexpr const char* kNotificationUpstateIsNoPeopleMax = "Notification_UPSTATE_IS_NO_PEOPLEMAX";
// The transfer kind was switched: every counter returns to 0. No userInfo.
inline constexpr const char* kNotificationSpliceTypeChangeValue = "Notification_SpliceType_ChangeValue";
// Text typed into a text row / the coupon row. userInfo {"title": the row title, "value": the whole text}.
inline constexpr const char* kNotificationTextCellChangeValue = "Notification_TextCell_ChangeValue";
inline constexpr const char* kNotificationIconCellChangeValue = "Notification_IconCell_ChangeValue";

// userInfo keys; their values are texts.
inline constexpr const char* kBookingInfoTitle = "title";
inline constexpr const char* kBookingInfoValue = "value";
inline constexpr const char* kBookingInfoType = "type";

// Calendar kinds, sent as "type" with a picked day.
enum SLCalendarType : int {
  kCalendarTypeCarDate = 0,
  kCalendarTypeReservationDate = 1,
  kCalendarTypeWifiOutbound = 2,
  kCalendarTypeWifiReturn = 3,
};

}  // namespace selvaro
