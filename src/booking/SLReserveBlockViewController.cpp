/*
 * Runs the car-booking form on the base frame with six table sections: date, time, persons, pickup
 * address, contacts and coupon. The first three open one at a time as an accordion. While the form
 * is shown, each of the three person-count notifications asks for a quote, and date or hour picks
 * advance the accordion. Entries live in blockModel_, which every cell and header reads. The
 * reserve button checks the entries in a fixed order and submits them through steps(); the quote
 * reply sets the total and the order reply opens the pay screen.
 */
#include "booking/SLReserveBlockViewController.h"

#include "booking/BookingText.h"
#include "booking/ReserveFormRows.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLTimeCell.h"
#include "booking/cells/SLTravelPersonView.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

// Height of every row except the date calendar's.
constexpr double kRowHeight = 50;
constexpr const char* kTimeRowColor = "#F2F2F2";  // RGB 242, 242, 242

// The total of adults, children and infants, used for quotes, for the zero check and for the plus
// buttons.
long long personsOf(const SLReserveBlockModel& m) {
  return integerOf(m.adult()) + integerOf(m.child()) + integerOf(m.baby());
}

}  // namespace

void SLReserveBlockViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  // blockModel_ must exist before the table asks for rows or headers, since those read it without
  // a check.
  blockModel_ = std::make_shared<SLReserveBlockModel>();
}

void SLReserveBlockViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  // Counts and picks are followed only while the form is shown; viewWillDisappear stops both.
  observeCountsAndPicks(
      {kNotificationRealPerson1ChangeValue, kNotificationRealPerson2ChangeValue, kNotificationRealPerson3ChangeValue});
}

void SLReserveBlockViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  stopObservingCountsAndPicks();
}

void SLReserveBlockViewController::sectionWillChange(const Notification& notification) {
  advanceFromDateToPersons(notification, kDateSection, kTimeSection, kPersonSection);
}

void SLReserveBlockViewController::judgeMaxPeoplewithpeopleCount() { announceRoomForPersons(personsOf(*blockModel_)); }

void SLReserveBlockViewController::countPriceWithPersonChange() {
  // The plus buttons are updated first; the quote then sends the total persons as text.
  judgeMaxPeoplewithpeopleCount();
  steps().quote(std::to_string(personsOf(*blockModel_)), "0");
}

void SLReserveBlockViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  // The payload is passed on as it came: a text or number becomes the total, and anything else
  // leaves the total unchanged.
  setPrice(result.payload);
}

void SLReserveBlockViewController::reserveNow() { orderAdd(); }

std::string SLReserveBlockViewController::firstFailedCheck() const {
  const auto& m = *blockModel_;
  // A text of white space only is as missing as an empty one.
  if (isBlank(m.date())) return "请输入用车日期";
  if (isBlank(m.time())) return "请输入用车时间";
  // Zero persons fails even when every text is filled.
  if (personsOf(m) == 0) return "人数不可为0";
  if (isBlank(m.address())) return "请输入接送地址";
  if (isBlank(m.name())) return "请输入联系人姓名";
  if (isBlank(m.telephone())) return "请输入联系人手机号";
  return {};
}

void SLReserveBlockViewController::orderAdd() {
  // One order per tap that got through: a second tap while the first waits would book twice.
  if (isSubmitting()) return;
  if (std::string message = firstFailedCheck(); !message.empty()) {
    toast(message);
    return;
  }
  auto& m = *blockModel_;
  // A blank entry was already refused, so the trimmed name and address are never empty; the
  // trimmed texts are stored back so the model and the request agree.
  m.setName(trimmed(m.name()));
  m.setWeixin(trimmed(m.weixin()));
  m.setAddress(trimmed(m.address()));
  m.setYouhuiquan(trimmed(m.youhuiquan()));
  // The id is the product's, as given to setId; the counts, date and time go exactly as stored.
  steps().submit({{"id", id()},
                  {"uname", m.name()},
                  {"umobile", m.telephone()},
                  {"uweixin", m.weixin()},
                  {"date", m.date()},
                  {"address", m.address()},
                  {"adult", m.adult()},
                  {"children", m.child()},
                  {"baby", m.baby()},
                  {"time", m.time()},
                  {"pcode", m.youhuiquan()}});
}

void SLReserveBlockViewController::onResponseOrderAddSuccess(const ServiceResult& result) {
  // The /order/add reply goes to the pay screen in full.
  steps().openPayScreen(result.payload);
}

// The hours depend on the picked date, since the first open day has its own list.
std::vector<std::string> SLReserveBlockViewController::hourList() const { return hoursOfDay(blockModel_->date()); }

int SLReserveBlockViewController::numberOfSectionsInTableView(TableView&) { return 6; }

int SLReserveBlockViewController::numberOfRowsInSection(TableView&, int section) {
  // A closed accordion section shows only its header: an open time section with hours "9" and "10"
  // has 2 rows.
  bool open = currSection() == section;
  switch (section) {
    case kDateSection:
      return open ? 1 : 0;
    case kTimeSection:
      return open ? static_cast<int>(hourList().size()) : 0;
    case kPersonSection:
      return open ? 3 : 0;
    case kAddressSection:
      return 1;
    case kContactSection:
      // Four contact rows, each built by contactCell.
      return 4;
    case kCouponSection:
      return 1;
    default:
      return 0;
  }
}

void SLReserveBlockViewController::configureCounter(SLPersonNumberCell& cell, int row) {
  const auto& m = *blockModel_;
  configurePersonCounter(cell, row, row == 0 ? m.adult() : row == 1 ? m.child() : m.baby());
  auto info = reserveOrderModel();
  // Fixed bounds switch the children's and infants' buttons off.
  if (row != 0 && (info ? info->max_people() : std::string()) == (info ? info->min_people() : std::string())) {
    cell.setMaxBtnEnabled_NO();
    cell.setMinBtnEnabled_NO();
  }
  // Once the infants' row, the last counter, is set up, later configurations show the counts
  // instead of resetting to the bounds.
  if (row == 2) setFirst(false);
  // Each configured counter refreshes the plus buttons for the current total.
  judgeMaxPeoplewithpeopleCount();
}

std::shared_ptr<TableViewCell> SLReserveBlockViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
  const auto& m = *blockModel_;
  switch (indexPath.section) {
    case kDateSection: {
      return openDaysCell(tableView, kCalendarTypeCarDate);
    }
    case kTimeSection: {
      auto cell = SLTimeCell::cellWithTableView(tableView);
      auto hours = hourList();
      // An hour "9" shows as "9:00"; a row past the end of the list gets an empty title.
      std::string title = indexPath.row < static_cast<int>(hours.size()) ? hours[indexPath.row] + ":00" : "";
      cell->setTitle(title, false);
      // The row matching the stored time is drawn as picked.
      if (title == m.time()) cell->selfChangeState_IS_YES();
      cell->setBackgroundColor(kTimeRowColor);
      return cell;
    }
    case kPersonSection: {
      auto cell = SLPersonNumberCell::cellWithTableView(tableView);
      configureCounter(*cell, indexPath.row);
      return cell;
    }
    case kAddressSection: {
      return textFieldCell(tableView, "接送地点", "请输入接送地点", m.address());
    }
    case kContactSection:
      return contactCell(tableView, indexPath.row, m);
    default:
      // Any section not named above shows the coupon field.
      return couponCell(tableView, "请输入优惠券", m.youhuiquan());
  }
}

std::optional<double> SLReserveBlockViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == kDateSection) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveBlockViewController::heightForHeaderInSection(TableView&, int section) {
  if (section == kDateSection || section == kTimeSection) return SLReserveHeaderView::kHeight;
  if (section == kPersonSection) return SLTravelPersonView::kHeight;
  // The other sections give no height of their own.
  return std::nullopt;
}

std::shared_ptr<View> SLReserveBlockViewController::viewForHeaderInSection(TableView&, int section) {
  const auto& m = *blockModel_;
  // Tags are kNoSection plus the section, as sectionHeaderAction expects.
  if (section == kDateSection)
    return sectionHeader("用车日期", "请选择用车日期", false, m.date(), kNoSection + section, headerTap());
  if (section == kTimeSection)
    return sectionHeader("用车时间", "请选择时间", false, m.time(), kNoSection + section, headerTap());
  if (section == kPersonSection) {
    auto header =
        std::make_shared<SLTravelPersonView>(Rect{0, 0, Window::screenBounds().width, SLTravelPersonView::kHeight});
    // The persons header shows the three counts and opens and closes its section like the other
    // headers.
    header->setPersonsNumberWithAdult(m.adult(), m.child(), m.baby());
    header->addTarget(weak_from_this(), headerTap(), kNoSection + section);
    return header;
  }
  // Address, contacts and coupon have no header view.
  return nullptr;
}

}  // namespace selvaro
