/*
 * Registers the shared model members and connects the base fields to the booking notifications.
 * Subclasses extend the member list through their own modelClass, with this one as parent, and add
 * handlers through observe. Each handler matches on the userInfo title or type and writes the
 * posted value into a field unchanged.
 */
#include "booking/models/SLBaseReseverModel.h"

#include "booking/models/BookingNotificationNames.h"

namespace selvaro {

using N = BookingNotificationNames;

const ModelClass& SLBaseReseverModel::modelClass() {
  // The parent link and this member list together define what setAttributes can fill; title,
  // uname, umobile and uweixin get no initial value in the constructor.
  static const ModelClass cls("SLBaseReseverModel", &BaseModelClass::modelClass,
                              {
                                  ModelMember::boolean("first"),
                                  ModelMember::text("date"),
                                  ModelMember::text("name"),
                                  ModelMember::text("telephone"),
                                  ModelMember::text("weixin"),
                                  ModelMember::text("youhuiquan"),
                                  ModelMember::text("title"),
                                  ModelMember::text("uname"),
                                  ModelMember::text("umobile"),
                                  ModelMember::text("uweixin"),
                              },
                              [] { return std::make_shared<SLBaseReseverModel>(); });
  return cls;
}

SLBaseReseverModel::SLBaseReseverModel() {
  setFirst(false);
  setDate("");
  setName("");
  setTelephone("");
  setWeixin("");
  setYouhuiquan("");

  observe(N::kIconCellChangeValue, [this](const Notification& n) { iconCellAction(n); });
  observe(N::kTextCellChangeValue, [this](const Notification& n) { textCellAction(n); });
  observe(N::kDateCellChangeValue, [this](const Notification& n) { dateCellAction(n); });
}

void SLBaseReseverModel::observe(const char* name, std::function<void(const Notification&)> handler) {
  // Each token is kept in observations_ for the model's whole lifetime, which ties the end of
  // every observation to the model's release.
  observations_.push_back(NotificationCenter::defaultCenter().addObserver(name, std::move(handler)));
}

std::string SLBaseReseverModel::titleOf(const Notification& n) { return getString(n.userInfo, N::kTitleKey); }

std::string SLBaseReseverModel::typeOf(const Notification& n) { return getString(n.userInfo, N::kTypeKey); }

Value SLBaseReseverModel::valueOf(const Notification& n) {
  const Value* v = getMember(n.userInfo, N::kValueKey);
  // A missing value yields null, not empty text, and the field stores that null.
  return v ? *v : Value(nullptr);
}

bool SLBaseReseverModel::contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

void SLBaseReseverModel::observeCarPersonsAndTime() {
  observe(N::kRealPerson1ChangeValue, [this](const Notification& n) { set("adult", valueOf(n)); });
  observe(N::kRealPerson2ChangeValue, [this](const Notification& n) { set("child", valueOf(n)); });
  observe(N::kRealPerson3ChangeValue, [this](const Notification& n) { set("baby", valueOf(n)); });
  observe(N::kTimeCellChangeValue, [this](const Notification& n) {
    // Hour titles such as "11:00" contain ":"; choice rows whose titles lack it leave time
    // untouched.
    if (contains(titleOf(n), ":")) set("time", valueOf(n));
  });
}

void SLBaseReseverModel::iconCellAction(const Notification& n) {
  // Containment rather than equality, so any icon row whose title includes "优惠券" writes the
  // coupon.
  if (contains(titleOf(n), "优惠券")) setYouhuiquan(valueOf(n));
}

void SLBaseReseverModel::textCellAction(const Notification& n) {
  const std::string title = titleOf(n);
  // Contact titles must match exactly; other text rows are left to the subclass handlers, which
  // see the same notification after this one.
  if (title == "姓名") {
    setName(valueOf(n));
  } else if (title == "手机") {
    setTelephone(valueOf(n));
  } else if (title == "微信") {
    setWeixin(valueOf(n));
  }
}

void SLBaseReseverModel::dateCellAction(const Notification& n) {
  // Kinds 2 and 3 are the WiFi outbound and return dates; the booked date follows the picked calendars only.
  const std::string type = typeOf(n);
  // The kind is compared as text, so "2", "3" and any other value are ignored here.
  if (type == "0" || type == "1") setDate(valueOf(n));
}

}  // namespace selvaro
