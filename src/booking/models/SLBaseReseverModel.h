#pragma once
// What a traveller entered in a booking form, or an order the server sent back. A model fills itself from the
// booking cells' change notifications from its creation until its release, whoever owns it; the four subclasses
// add the fields and rules of their kind of product.

#include <functional>
#include <string>
#include <vector>

#include "app/models/BaseModelClass.h"
#include "platform/foundation/NotificationCenter.h"

namespace selvaro {

class SLBaseReseverModel : public BaseModelClass {
 public:
  // Sets the initial values and starts observing the coupon, text and date notifications.
  SLBaseReseverModel();

  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  // A flag nothing reads; kept because decoded replies and archives may carry it.
  bool isFirst() const { return boolOf(raw("first")); }
  void setFirst(bool v) { set("first", v); }
  // "yyyy-MM-dd"; sent as "date".
  std::string date() const { return text("date"); }
  void setDate(Value v) { set("date", std::move(v)); }
  // What the user typed as contact person; sent as "uname", "umobile", "uweixin".
  std::string name() const { return text("name"); }
  void setName(Value v) { set("name", std::move(v)); }
  std::string telephone() const { return text("telephone"); }
  void setTelephone(Value v) { set("telephone", std::move(v)); }
  std::string weixin() const { return text("weixin"); }
  void setWeixin(Value v) { set("weixin", std::move(v)); }
  // Coupon code; sent as "pcode".
  std::string youhuiquan() const { return text("youhuiquan"); }
  void setYouhuiquan(Value v) { set("youhuiquan", std::move(v)); }
  // Only decoded orders carry these; unset (raw() null, has() false) until a reply sets them.
  std::string title() const { return text("title"); }
  void setTitle(Value v) { set("title", std::move(v)); }
  std::string uname() const { return text("uname"); }
  void setUname(Value v) { set("uname", std::move(v)); }
  std::string umobile() const { return text("umobile"); }
  void setUmobile(Value v) { set("umobile", std::move(v)); }
  std::string uweixin() const { return text("uweixin"); }
  void setUweixin(Value v) { set("uweixin", std::move(v)); }

 protected:
  // Observations made here end when the model is released. Subclasses call it from their constructors, so their
  // handlers run after the base's for the same notification.
  void observe(const char* name, std::function<void(const Notification&)> handler);
  // userInfo members of a booking notification; "" when missing.
  static std::string titleOf(const Notification& n);
  static std::string typeOf(const Notification& n);
  // The posted "value" as it came (null when missing), for storing into a field.
  static Value valueOf(const Notification& n);
  static bool contains(const std::string& text, const char* part);
  // The rules the transfer and charter models share, over their members "adult", "child", "baby" and "time": the
  // three real-person counters by notification name, and the hour slot (a choice title containing ":").
  void observeCarPersonsAndTime();

 private:
  void iconCellAction(const Notification& n);
  void textCellAction(const Notification& n);
  void dateCellAction(const Notification& n);

  std::vector<ObserverToken> observations_;
};

}  // namespace selvaro
