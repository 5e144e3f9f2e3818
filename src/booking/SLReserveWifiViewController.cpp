/*
 * Drives the booking form of every supporting service from the variant that the booking
 * information's sub-type selects. sectionsOf gives that variant's section list, and kindOf maps a
 * table section to its kind; every data-source and delegate method switches on that kind. A day
 * picked on the booking calendar is posted again as the outbound day and as the return day, which
 * is the quantity in days later. A quantity change posts the return day again and asks for a
 * quote. The observers are added on each appearance and dropped on each disappearance. orderAdd
 * checks the entries with firstFailedCheck, trims them and submits the variant's fields, and the
 * reply opens the pay screen.
 */
#include "booking/SLReserveWifiViewController.h"

#include <algorithm>

#include "booking/BookingText.h"
#include "booking/ReserveFormRows.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "platform/foundation/Dates.h"
#include "platform/loop/RunLoop.h"

namespace selvaro {

namespace {

using Variant = SLReserveWifiViewController::Variant;
using SectionKind = SLReserveWifiViewController::SectionKind;

constexpr double kRowHeight = 50;
constexpr double kSectionGap = 10;
constexpr double kThinGap = 1;
// Far beyond any quantity a product sells; keeps the day arithmetic within the calendar's range.
constexpr long long kMaxDays = 1000000;

constexpr const char* kRentedWifi = "租用型WIFI";
constexpr const char* kSimCardWifi = "电话卡WIFI";

// Shorter placeholders than the other forms' contact rows.
constexpr TextRow kContacts[] = {
    {"姓名", "请输入联系人姓名"}, {"手机", "请输入联系人手机号"}, {"微信", "请输入联系人微信"}};

// The sections with a header of their own: name, prompt until a value is shown, arrow, and the tag of its tap.
struct DateHeader {
  SectionKind kind;
  const char* name;
  const char* prompt;
  bool arrowHidden;
  int tag;
};
constexpr DateHeader kHeaders[] = {
    {SectionKind::Date, "预约日期", "请选择预约日期", false, 100},
    {SectionKind::GoDate, "出行时间", "请选择出行时间", true, SLReserveWifiViewController::kGoDateTag},
    {SectionKind::BackDate, "返回时间", "请选择返回时间", true, SLReserveWifiViewController::kBackDateTag},
};

// Searches the three header entries one by one. It returns null for kinds without a header of
// their own, such as Quantity or Contact, and the header methods then use a plain gap and no view.
const DateHeader* headerOf(SectionKind kind) {
  for (const auto& h : kHeaders) {
    if (h.kind == kind) return &h;
  }
  return nullptr;
}

}  // namespace

// Only an exact match of the sub-type text selects a WiFi variant. A missing model or any other
// text gives Other.
Variant SLReserveWifiViewController::variantOf(const SLReserveOrderModel* info) {
  if (info == nullptr) return Variant::Other;
  const std::string stype = info->stype();
  if (stype == kRentedWifi) return Variant::RentedWifi;
  if (stype == kSimCardWifi) return Variant::SimCardWifi;
  return Variant::Other;
}

// The list order is the table's section order, so a section index maps straight to its kind. Date
// is first in every list, so the date section is always section 0.
std::vector<SectionKind> SLReserveWifiViewController::sectionsOf(Variant variant) {
  using K = SectionKind;
  switch (variant) {
    case Variant::RentedWifi:
      return {K::Date,     K::Quantity,   K::PickUpAndReturn, K::GoDate, K::GoFlight,
              K::BackDate, K::BackFlight, K::Contact,         K::Coupon};
    case Variant::SimCardWifi:
      return {K::Date, K::Quantity, K::Address, K::Contact, K::Coupon};
    case Variant::Other:
      break;
  }
  return {K::Date, K::Quantity, K::Contact, K::Coupon};
}

std::string SLReserveWifiViewController::dayAfter(const std::string& day, long long n) {
  // Calendar days, not 86400-second steps: a daylight-saving change in the device zone never moves the day.
  auto parsed = Dates::parse(day);
  if (!parsed) return {};
  // The count is clamped to ±1000000 before the int cast. A count of 10^12, for example, becomes
  // 1000000, so the cast cannot overflow.
  return Dates::format(Dates::addDays(*parsed, static_cast<int>(std::clamp(n, -kMaxDays, kMaxDays))));
}

void SLReserveWifiViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  reserveModel_ = std::make_shared<SLReserveServiceModel>();
  // 0 means the accordion's automatic advance is still on. Each load starts with it on, even after
  // an earlier visit ended it.
  endAnimationFade_ = 0;
}

void SLReserveWifiViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  addObserver();
}

void SLReserveWifiViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  removeObservers();
}

void SLReserveWifiViewController::addObserver() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The derived dates are posted before the advance runs for the picked one.
  selectedDateObserver_ =
      NotificationCenter::defaultCenter().addObserver(kNotificationDateCellChangeValue, [weak](const Notification& n) {
        // The handler holds only a weak reference, so the observation never keeps the controller
        // alive. After the controller is gone, the posts are ignored.
        if (auto self = std::dynamic_pointer_cast<SLReserveWifiViewController>(weak.lock())) self->selectedDate(n);
      });
  observeCountsAndPicks({kNotificationTicketPersonChangeValue});
}

void SLReserveWifiViewController::removeObservers() {
  selectedDateObserver_.reset();
  stopObservingCountsAndPicks();
}

// Posts the same userInfo shape as a calendar cell: the day as text and the calendar kind as
// decimal text. The controller itself is the notification's object.
void SLReserveWifiViewController::postDate(const std::string& day, int calendarType) {
  Value info = Value::object();
  info[kBookingInfoValue] = day;
  info[kBookingInfoType] = std::to_string(calendarType);
  NotificationCenter::defaultCenter().post(kNotificationDateCellChangeValue, shared_from_this(), std::move(info));
}

void SLReserveWifiViewController::selectedDate(const Notification& notification) {
  // Only picks from the booking calendar (type "1") pass. The outbound and return days posted
  // below come back to this observer with types "2" and "3" and stop here, so they are never
  // posted again.
  if (getString(notification.userInfo, kBookingInfoType) != "1") return;
  const std::string day = getString(notification.userInfo, kBookingInfoValue);
  postDate(day, kCalendarTypeWifiOutbound);
  // With a quantity of 3, the return day is three calendar days after the picked one. With a
  // quantity of 0 it is the same day. If the day cannot be parsed, no return day is posted.
  std::string back = dayAfter(day, integerOf(reserveModel_->count()));
  if (!back.empty()) postDate(back, kCalendarTypeWifiReturn);
}

void SLReserveWifiViewController::sectionWillChange(const Notification& notification) {
  // Once this is set to 1, no later pick advances the accordion until the next load.
  if (endAnimationFade_ != 0) return;
  auto self = selfAs<SLReserveWifiViewController>();
  auto table = tableView();
  if (notification.name == kNotificationDateCellChangeValue) {
    // Collapses the open section and redraws section 0, the date section, so the calendar closes
    // after a pick.
    setCurrSection(kNoSection);
    table->reloadSections({0});
    auto info = reserveOrderModel();
    bool noType = !info || info->raw("type").is_null();
    Variant v = variant();
    std::string type = info ? info->type() : std::string();
    // The advance ends at the date for the WiFi variants, for visa and insurance, and when the
    // booking information has no type. Only the other services move on.
    if (noType || v != Variant::Other || type == "签证" || type == "保险") {
      endAnimationFade_ = 1;
      return;
    }
    advanceLater(1, 1);
  } else if (notification.name == kNotificationTimeCellChangeValue) {
    // After an hour is picked, the whole table collapses after 0.5 s, and the advance then ends.
    RunLoop::main().postAfter(kAdvanceDelay, [self, table] {
      self->setCurrSection(kNoSection);
      table->reloadData();
      self->endAnimationFade_ = 1;
    });
  }
}

void SLReserveWifiViewController::countPriceWithPersonChange() {
  const std::string count = std::to_string(integerOf(reserveModel_->count()));
  // A booking date is shown only when yuyueDate has more than one character. Only then is the
  // return day moved to follow the new quantity.
  if (reserveModel_->yuyueDate().size() > 1) {
    std::string back = dayAfter(reserveModel_->yuyueDate(), integerOf(reserveModel_->count()));
    if (!back.empty()) postDate(back, kCalendarTypeWifiReturn);
  }
  // The quantity is sent as decimal text, for example "2" for a text of "02", because integerOf
  // reads the model's text first.
  steps().quote(count, "0");
}

void SLReserveWifiViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  setPrice(result.payload);
}

void SLReserveWifiViewController::reserveNow() { orderAdd(); }

// Checks run in a fixed order: date, quantity, the variant's own entries, name, then phone. Only
// the first failure is reported. WeChat and coupon are optional.
std::string SLReserveWifiViewController::firstFailedCheck() const {
  const auto& m = *reserveModel_;
  const Variant v = variant();
  // A text of white space only is as missing as an empty one.
  if (isBlank(m.date())) return "请输入预约日期";
  if (integerOf(m.count()) == 0) return "请输入数量";
  if (v == Variant::RentedWifi) {
    if (isBlank(m.goFlightNum())) return "请输入出行航班号";
    if (isBlank(m.backFlightNum())) return "请输入返回航班号";
  }
  if (v == Variant::SimCardWifi && isBlank(m.postDress())) return "请输入寄送地点";
  if (isBlank(m.name())) return "请输入联系人姓名";
  if (isBlank(m.telephone())) return "请输入联系人手机号";
  return {};
}

void SLReserveWifiViewController::orderAdd() {
  // While a submission is in flight, a second tap does nothing, so no second order is posted.
  if (isSubmitting()) return;
  if (std::string message = firstFailedCheck(); !message.empty()) {
    toast(message);
    return;
  }
  auto& m = *reserveModel_;
  const Variant v = variant();
  // The trimmed texts are written back to the model before the fields copy them, so the model and
  // the request agree.
  m.setName(trimmed(m.name()));
  m.setWeixin(trimmed(m.weixin()));
  m.setYouhuiquan(trimmed(m.youhuiquan()));
  Params fields{{"id", id()},       {"uname", m.name()}, {"umobile", m.telephone()}, {"uweixin", m.weixin()},
                {"date", m.date()}, {"nums", m.count()}, {"pcode", m.youhuiquan()}};
  // Rented WiFi sends both dates and both flights; SIM-card WiFi sends the delivery address; other
  // services send only the common fields.
  if (v == Variant::RentedWifi) {
    m.setGoFlightNum(trimmed(m.goFlightNum()));
    m.setBackFlightNum(trimmed(m.backFlightNum()));
    fields["wifidate1"] = m.goDate();
    fields["wififno1"] = m.goFlightNum();
    fields["wifidate2"] = m.backDate();
    fields["wififno2"] = m.backFlightNum();
  } else if (v == Variant::SimCardWifi) {
    m.setPostDress(trimmed(m.postDress()));
    fields["address"] = m.postDress();
  }
  steps().submit(std::move(fields));
}

void SLReserveWifiViewController::onResponseOrderAddSuccess(const ServiceResult& result) {
  Value reply = result.payload;
  const Value* type = getMember(reply, "type");
  // The default type is added only when the reply is an object whose type is missing or null. A
  // type that is present is kept.
  if (reply.is_object() && (type == nullptr || type->is_null())) reply["type"] = kDefaultOrderType;
  steps().openPayScreen(reply);
}

SectionKind SLReserveWifiViewController::kindOf(int section) const {
  auto sections = sectionsOf(variant());
  // An index outside the variant's list falls back to Coupon and does not fail.
  return section >= 0 && section < static_cast<int>(sections.size()) ? sections[section] : SectionKind::Coupon;
}

int SLReserveWifiViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sectionsOf(variant()).size());
}

int SLReserveWifiViewController::numberOfRowsInSection(TableView&, int section) {
  switch (kindOf(section)) {
    case SectionKind::Date:
      // The date section shows its calendar row only while it is the open section of the
      // accordion. Otherwise only its header shows.
      return currSection() == section ? 1 : 0;
    case SectionKind::GoDate:
    case SectionKind::BackDate:
      // The derived dates are shown in their headers only, so their sections have no rows.
      return 0;
    case SectionKind::Contact:
      return 4;
    default:
      return 1;
  }
}

std::shared_ptr<TableViewCell> SLReserveWifiViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
  const auto& m = *reserveModel_;
  auto textRow = [&](const char* title, const char* placeholder, const std::string& text) {
    return textFieldCell(tableView, title, placeholder, text);
  };
  switch (kindOf(indexPath.section)) {
    case SectionKind::Date: {
      return openDaysCell(tableView, kCalendarTypeReservationDate);
    }
    case SectionKind::Quantity: {
      auto cell = SLPersonNumberCell::cellWithTableView(tableView);
      auto info = reserveOrderModel();
      std::string maxText = info ? info->max_people() : std::string();
      std::string minText = info ? info->min_people() : std::string();
      cell->setTitle("数量");
      // The first draw sets the bounds through setMax_PersonNum and clears the flag. Every later
      // draw restores the bounds and the model's count directly.
      if (isFirst()) {
        cell->setMax_PersonNum(static_cast<int>(integerOf(maxText)), static_cast<int>(integerOf(minText)));
        setFirst(false);
      } else {
        // Redrawn as counted, without announcing it again.
        cell->setMaxNumber(maxText);
        cell->setMinNumber(minText);
        cell->setNumberAtNow(m.count());
      }
      return cell;
    }
    case SectionKind::PickUpAndReturn:
      return iconHeadCell(tableView, "quhuan", "取/还件信息", true);
    case SectionKind::GoFlight:
      return textRow("出行航班号", "请输入出行航班号", m.goFlightNum());
    case SectionKind::BackFlight:
      return textRow("返回航班号", "请输入返回航班号", m.backFlightNum());
    case SectionKind::Address:
      return textRow("寄送地址", "请输入寄送地址", m.postDress());
    case SectionKind::Contact:
      return contactCell(tableView, indexPath.row, m, kContacts);
    default:
      return couponCell(tableView, "请输入优惠券", m.youhuiquan());
  }
}

std::optional<double> SLReserveWifiViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  if (kindOf(indexPath.section) == SectionKind::Date) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveWifiViewController::heightForHeaderInSection(TableView&, int section) {
  // A section with a header entry gets the header's height. Every other section gets the 10 pt
  // gap.
  return headerOf(kindOf(section)) ? SLReserveHeaderView::kHeight : kSectionGap;
}

std::optional<double> SLReserveWifiViewController::heightForFooterInSection(TableView&, int section) {
  // The rented WiFi's pick-up and return block (sections 2 to 6) reads as one group.
  if (variant() == Variant::RentedWifi && section >= 2 && section <= 6) return kThinGap;
  return kSectionGap;
}

std::shared_ptr<View> SLReserveWifiViewController::viewForHeaderInSection(TableView&, int section) {
  const DateHeader* shown = headerOf(kindOf(section));
  if (shown == nullptr) return nullptr;
  // Taps pass to the base class's header handler, except the two derived-date tags.
  auto tapped = [tap = headerTap()](int tag) {
    // The derived dates are shown, never picked.
    if (tag == kGoDateTag || tag == kBackDateTag) return;
    tap(tag);
  };
  const auto& m = *reserveModel_;
  // The header shows the model's date for its kind. It shows the prompt until a value is there.
  return sectionHeader(shown->name, shown->prompt, shown->arrowHidden,
                       shown->kind == SectionKind::Date     ? m.yuyueDate()
                       : shown->kind == SectionKind::GoDate ? m.goDate()
                                                           : m.backDate(),
                       shown->tag, tapped);
}

}  // namespace selvaro
