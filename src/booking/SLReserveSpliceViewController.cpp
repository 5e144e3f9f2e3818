/*
 * Drives the pick-up booking form in six fixed sections: date and hour, which collapse, then
 * persons, flight and hotel, contact, and coupon. The person section's header switches between
 * kinds and sits above three counters. Counter notifications lead through
 * countPriceWithPersonChange to a quote on the total of persons and an update of the counters'
 * plus buttons. Choosing another kind in the person header asks for confirmation first; switchKind
 * then empties the flight and hotel entries and resets the counters. reserveNow checks entries in
 * a fixed order, trims the typed ones and posts the order, and the reply opens the pay screen.
 */
#include "booking/SLReserveSpliceViewController.h"

#include "booking/BookingText.h"
#include "booking/ReserveFormRows.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kRowHeight = 50;
constexpr const char* kGreyRowColor = "#F2F2F2";  // RGB 242, 242, 242

// Titles and placeholders of the three flight-section rows, in row order, matching the model
// fields that cellForRowAtIndexPath reads for rows 0, 1 and 2.
constexpr TextRow kFlightRows[] = {
    {"航班号", "请输入航班号"}, {"酒店名称", "请输入酒店名称及电话"}, {"酒店地址", "请输入酒店地址"}};

// Total persons; for example, adults 2, children 1 and infants 0 give 3. The checks, the quote and
// the plus-button cap all use this sum.
long long personsOf(const SLReservePickUpModel& m) {
  return integerOf(m.adult()) + integerOf(m.child()) + integerOf(m.baby());
}

}  // namespace

void SLReserveSpliceViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  pickupModel_ = std::make_shared<SLReservePickUpModel>();
  // A new form starts on the pick-up kind, and the person header's buttons are compared with this
  // type.
  pickupModel_->setType(SLSplicePersonView::kPickUp);
}

void SLReserveSpliceViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  // One notification per counter: adults, children and infants.
  observeCountsAndPicks(
      {kNotificationRealPerson1ChangeValue, kNotificationRealPerson2ChangeValue, kNotificationRealPerson3ChangeValue});
}

void SLReserveSpliceViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  stopObservingCountsAndPicks();
}

void SLReserveSpliceViewController::sectionWillChange(const Notification& notification) {
  advanceFromDateToPersons(notification, kDateSection, kTimeSection, kPersonSection);
}

void SLReserveSpliceViewController::judgeMaxPeoplewithpeopleCount() { announceRoomForPersons(personsOf(*pickupModel_)); }

void SLReserveSpliceViewController::countPriceWithPersonChange() {
  judgeMaxPeoplewithpeopleCount();
  // Prices on the total alone: every person goes as the first count and "0" as the second. For
  // example, 2 adults, 1 child and 1 infant quote as "4" and "0". The plus buttons are updated
  // from the same total first.
  steps().quote(std::to_string(personsOf(*pickupModel_)), "0");
}

void SLReserveSpliceViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  setPrice(result.payload);
}

void SLReserveSpliceViewController::splicePersonView(SLSplicePersonView& view, Button& sender) {
  // Kept as a weak reference, which switchKind locks to move the header's line.
  splicePersonView_ = std::static_pointer_cast<SLSplicePersonView>(view.shared_from_this());
  sender_ = sender.title();
  // A tap on the kind already chosen asks nothing.
  if (sender_ == pickupModel_->type()) return;
  AlertView::create(kSwitchTitle, kSwitchMessage, selfAs<AlertViewDelegate>(), "取消", {"更改"})->show();
}

void SLReserveSpliceViewController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
  // Index 1 is the "更改" button; cancel leaves the kind and the entries as they were.
  if (buttonIndex == 1) switchKind();
}

void SLReserveSpliceViewController::switchKind() {
  // The counters take the product's bounds again the next time they are configured.
  setFirst(true);
  auto& m = *pickupModel_;
  // The flight and hotel entries are emptied on every switch.
  m.setFlightNumber("");
  m.setHotelName("");
  m.setHotelDress("");
  m.setType(sender_);
  if (auto header = splicePersonView_.lock()) header->topMovelineMove();
  auto table = tableView();
  // The flight rows are always shown, so they reload at once; the counters have cells only while
  // the person section is open.
  table->reloadRowsAtIndexPaths({{kFlightSection, 0}, {kFlightSection, 1}, {kFlightSection, 2}});
  if (currSection() == kPersonSection)
    table->reloadRowsAtIndexPaths({{kPersonSection, 0}, {kPersonSection, 1}, {kPersonSection, 2}});
  // Every counter returns to 0 and announces it: the model's counts follow, a quote follows each.
  NotificationCenter::defaultCenter().post(kNotificationSpliceTypeChangeValue, shared_from_this());
}

void SLReserveSpliceViewController::reserveNow() { orderAdd(); }

std::string SLReserveSpliceViewController::firstFailedCheck() const {
  const auto& m = *pickupModel_;
  // A text of white space only is as missing as an empty one.
  if (isBlank(m.date())) return "请输入用车日期";
  if (isBlank(m.time())) return "请输入用车时间";
  if (personsOf(m) == 0) return "人数不可为0";
  if (isBlank(m.flightNumber())) return "请输入航班号";
  if (isBlank(m.hotelName())) return "请输入酒店名称";
  if (isBlank(m.hotelDress())) return "请输入酒店地址";
  if (isBlank(m.name())) return "请输入联系人姓名";
  if (isBlank(m.telephone())) return "请输入联系人手机号";
  return {};
}

void SLReserveSpliceViewController::orderAdd() {
  if (isSubmitting()) return;
  // The checks run on the entries as typed; trimming follows, so the posted fields lose their
  // outer spaces.
  if (std::string message = firstFailedCheck(); !message.empty()) {
    toast(message);
    return;
  }
  auto& m = *pickupModel_;
  m.setName(trimmed(m.name()));
  m.setWeixin(trimmed(m.weixin()));
  m.setFlightNumber(trimmed(m.flightNumber()));
  m.setHotelName(trimmed(m.hotelName()));
  m.setHotelDress(trimmed(m.hotelDress()));
  m.setYouhuiquan(trimmed(m.youhuiquan()));
  // The counts go separately as adult, children and baby, with the kind as type, although the
  // quote used only their total.
  steps().submit({{"id", id()},
                  {"uname", m.name()},
                  {"umobile", m.telephone()},
                  {"uweixin", m.weixin()},
                  {"date", m.date()},
                  {"adult", m.adult()},
                  {"children", m.child()},
                  {"baby", m.baby()},
                  {"type", m.type()},
                  {"fno", m.flightNumber()},
                  {"hname", m.hotelName()},
                  {"haddress", m.hotelDress()},
                  {"time", m.time()},
                  {"pcode", m.youhuiquan()}});
}

void SLReserveSpliceViewController::onResponseOrderAddSuccess(const ServiceResult& result) {
  steps().openPayScreen(result.payload);
}

std::vector<std::string> SLReserveSpliceViewController::hourList() const {
  // The hours depend on the picked date, so the hour rows change with it.
  return hoursOfDay(pickupModel_->date());
}

int SLReserveSpliceViewController::numberOfSectionsInTableView(TableView&) { return 6; }

int SLReserveSpliceViewController::numberOfRowsInSection(TableView&, int section) {
  // The date, hour and person sections show rows only while open; flight, contact and coupon are
  // always shown.
  bool open = currSection() == section;
  switch (section) {
    case kDateSection:
      return open ? 1 : 0;
    case kTimeSection:
      return open ? static_cast<int>(hourList().size()) : 0;
    case kPersonSection:
      return open ? 3 : 0;
    case kFlightSection:
      return 3;
    case kContactSection:
      return 4;
    case kCouponSection:
      return 1;
    default:
      return 0;
  }
}

void SLReserveSpliceViewController::configureCounter(SLPersonNumberCell& cell, int row) {
  // Unlike the chartered-car form, fixed bounds never switch the child and infant buttons off: the total cap alone
  // limits them.
  const auto& m = *pickupModel_;
  // Row 0 is adults, row 1 children and row 2 infants.
  configurePersonCounter(cell, row, row == 0 ? m.adult() : row == 1 ? m.child() : m.baby());
  // The last counter clears the first flag that switchKind sets.
  if (row == 2) setFirst(false);
  // Each counter's configuration applies the total cap to the plus buttons again.
  judgeMaxPeoplewithpeopleCount();
}

std::shared_ptr<TableViewCell> SLReserveSpliceViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
  const auto& m = *pickupModel_;
  switch (indexPath.section) {
    case kDateSection: {
      return openDaysCell(tableView, kCalendarTypeCarDate);
    }
    case kTimeSection: {
      auto cell = SLTimeCell::cellWithTableView(tableView);
      auto hours = hourList();
      // An hour such as 14 becomes the label 14:00, which is compared with the stored time to mark
      // the picked row.
      std::string title = indexPath.row < static_cast<int>(hours.size()) ? hours[indexPath.row] + ":00" : "";
      cell->setTitle(title, false);
      if (title == m.time()) cell->selfChangeState_IS_YES();
      cell->setBackgroundColor(kGreyRowColor);
      return cell;
    }
    case kPersonSection: {
      auto cell = SLPersonNumberCell::cellWithTableView(tableView);
      configureCounter(*cell, indexPath.row);
      cell->setBackgroundColor(kGreyRowColor);
      return cell;
    }
    case kFlightSection: {
      // The modulo keeps the index inside the three rows.
      const auto& row = kFlightRows[indexPath.row % 3];
      return textFieldCell(tableView, row.title, row.placeholder,
                           indexPath.row == 0   ? m.flightNumber()
                           : indexPath.row == 1 ? m.hotelName()
                                                : m.hotelDress());
    }
    case kContactSection:
      return contactCell(tableView, indexPath.row, m);
    default:
      // Section 5, the coupon, and any other section number.
      return couponCell(tableView, "优惠券", m.youhuiquan());
  }
}

std::optional<double> SLReserveSpliceViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == kDateSection) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveSpliceViewController::heightForHeaderInSection(TableView&, int section) {
  if (section == kDateSection || section == kTimeSection) return SLReserveHeaderView::kHeight;
  if (section == kPersonSection) return SLSplicePersonView::kHeight;
  // The flight, contact and coupon sections return no height of their own.
  return std::nullopt;
}

std::shared_ptr<View> SLReserveSpliceViewController::viewForHeaderInSection(TableView&, int section) {
  const auto& m = *pickupModel_;
  if (section == kDateSection)
    return sectionHeader("用车日期", "请选择用车日期", false, m.date(), kNoSection + section, headerTap());
  if (section == kTimeSection)
    return sectionHeader("用车时间", "请选择时间", false, m.time(), kNoSection + section, headerTap());
  if (section == kPersonSection) {
    // A new header is built on each call. It carries the kind and the three counts, and its taps
    // reach the controller with kNoSection plus the section number.
    auto header =
        std::make_shared<SLSplicePersonView>(Rect{0, 0, Window::screenBounds().width, SLSplicePersonView::kHeight});
    header->setDelegate(selfAs<SLSplicePersonViewDelegate>());
    header->setType(m.type());
    header->setPersonWithAdult(m.adult(), m.child(), m.baby());
    header->addTarget(weak_from_this(), headerTap(), kNoSection + section);
    // The newest header replaces the stored one, so switchKind moves the one on screen.
    splicePersonView_ = header;
    return header;
  }
  return nullptr;
}

}  // namespace selvaro
