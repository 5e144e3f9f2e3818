#pragma once
// The names and userInfo keys of the notifications the booking cells post and the booking models, headers and
// forms observe. The texts are fixed: peers on both sides of a post compare them exactly.

namespace selvaro {

struct BookingNotificationNames {
  // Posted by the date, choice and counter cells (object: the posting cell, or none where noted).
  static constexpr const char* kDateCellChangeValue = "Notification_DateCell_ChangeValue";
  static constexpr const char* kTimeCellChangeValue = "Notification_TimeCell_ChangeValue";
  static constexpr const char* kTicketPersonChangeValue = "Notification_TicketPerson_ChangeValue";
  // No object; posted besides the counter notification for titles containing "成人", "儿童" or "婴儿".
  static constexpr const char* kRealPerson1ChangeValue = "NotificationRealPerson1ChangeValue";
  static constexpr const char* kRealPerson2ChangeValue = "NotificationRealPerson2ChangeValue";
  static constexpr const char* kRealPerson3ChangeValue = "NotificationRealPerson3ChangeValue";

  // Posted by the text and icon rows (no object).
  static constexpr const char* kTextCellChangeValue = "Notification_TextCell_ChangeValue";
  static constexpr const char* kIconCellChangeValue = "Notification_IconCell_ChangeValue";

  // Posted by the car forms to steer every counter (no object, no userInfo).
  static constexpr const char* kUpStateYesPeopleMax = "Notification_UPSTATE_IS_YES_PEOPLEMAX";
  static constexpr const char* kUpStateNoPeopleMax = "Notification_UPSTATE_IS_NO_PEOPLEMAX";
  static constexpr const char* kSpliceTypeChangeValue = "Notification_SpliceType_ChangeValue";

  // userInfo keys; their values are texts.
  static constexpr const char* kTitleKey = "title";
  static constexpr const char* kValueKey = "value";
  static constexpr const char* kTypeKey = "type";
};

}  // namespace selvaro
