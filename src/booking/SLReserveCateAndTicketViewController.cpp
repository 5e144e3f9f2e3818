/*
 * Drives the ticket and food-and-entertainment booking form from one variant, worked out afresh
 * from the booking information on each call to variant(). sectionsOf turns that variant into an
 * ordered list of section kinds. Every table callback maps its section number through kindOf to
 * one of those kinds before it chooses rows, cells, heights and headers. Picks and counter changes
 * arrive as notifications: sectionWillChange opens the next collapsible section, and a count
 * change leads to a quote. On reserve, the typed entries are trimmed and firstFailedCheck stops at
 * the first bad entry with a toast. Otherwise orderFields builds the variant's /order/add body,
 * and the reply opens the pay screen.
 */
#include "booking/SLReserveCateAndTicketViewController.h"

#include <algorithm>
#include <iterator>

#include "app/util/SLTipView.h"
#include "booking/BookingText.h"
#include "booking/ReserveFormRows.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLTimeCell.h"

namespace selvaro {

namespace {

using Variant = SLReserveCateAndTicketViewController::Variant;
using SectionKind = SLReserveCateAndTicketViewController::SectionKind;

// Height of every row except the date calendar row, which takes the date cell's own height.
constexpr double kRowHeight = 50;
// Header height of the sections that have no ChoiceHeader, so only the collapsible sections show a
// full header.
constexpr double kEmptyHeader = 0.1;
// Footer gap under every section, whatever its kind.
constexpr double kSectionGap = 10;
constexpr const char* kChoiceRowColor = "#F2F2F2";  // RGB 242, 242, 242

// Choice rows of each park section, in row order. The array's size is those sections' row count,
// and the row number indexes it, so a row past the end gets an empty title.
constexpr const char* kParks[] = {"迪士尼公园", "迪士尼海洋"};

// Counter titles of every variant but the sex split. configureCounter tells the two lists apart by
// size alone, so the split list has to stay longer than this one and start with the same two rows
// that carry the product's bounds.
const std::vector<std::string> kPlainCounters = {"成人", "儿童"};
const std::vector<std::string> kSexSplitCounters = {"成人", "儿童", "成人男", "成人女", "儿童男", "儿童女"};

// The collapsible sections' headers: name, prompt until a value is picked, and the model's value shown.
struct ChoiceHeader {
  SectionKind kind;
  const char* name;
  const char* prompt;
  // Member getter that viewForHeaderInSection calls on the ticket model through ->* to show the
  // picked value.
  std::string (SlReserveTicketModel::*value)() const;
};
// A kind listed here is collapsible, so its rows show only while it is the open section; the Date
// entry makes the date section collapsible too.
const ChoiceHeader kHeaders[] = {
    {SectionKind::Date, "预约日期", "请选择预约日期", &SlReserveTicketModel::date},
    {SectionKind::ParkKind, "入园种类", "请选择入园种类", &SlReserveTicketModel::mptype},
    {SectionKind::FirstDayPark, "第一日入园种类", "请选择第一日入园种类", &SlReserveTicketModel::mptype1},
    {SectionKind::SecondDayPark, "第二日入园种类", "请选择第二日入园种类", &SlReserveTicketModel::mptype2},
    {SectionKind::HourSlot, "特殊项目预约时间", "请选择预约时间", &SlReserveTicketModel::mptime},
};

// Linear search over kHeaders. It returns nullptr for Counters, Contact, Coupon and Empty, which
// isCollapsible reads as always-open sections without a header.
const ChoiceHeader* headerOf(SectionKind kind) {
  for (const auto& h : kHeaders) {
    if (h.kind == kind) return &h;
  }
  return nullptr;
}

}  // namespace

SLReserveCateAndTicketViewController::Variant SLReserveCateAndTicketViewController::variantOf(
    const SLReserveOrderModel* info) {
  if (info == nullptr) return Variant::Other;
  const std::string stype = info->stype();
  // Because the type test runs first, every food-and-entertainment product is Ordinary whatever
  // its sub-type.
  if (stype == "门票(普通票券)" || info->type() == "美食娱乐") return Variant::Ordinary;
  if (stype == "门票(迪士尼单日门票)") return Variant::OneDayPark;
  if (stype == "门票(迪士尼二日门票)") return Variant::TwoDayPark;
  if (stype == "门票(富士急门票)") return Variant::SexSplit;
  if (stype == "门票(大阪环球影城特殊类门票)") return Variant::Special;
  return Variant::Other;
}

std::vector<SectionKind> SLReserveCateAndTicketViewController::sectionsOf(Variant variant) {
  using K = SectionKind;
  // Each list's position is the table section number; for TwoDayPark, for example, section 2 is
  // SecondDayPark. sectionWillChange opens sections 1 and 2 by these numbers.
  switch (variant) {
    case Variant::Ordinary:
    case Variant::SexSplit:
      return {K::Date, K::Counters, K::Contact, K::Coupon};
    case Variant::OneDayPark:
      return {K::Date, K::ParkKind, K::Counters, K::Contact, K::Coupon};
    case Variant::TwoDayPark:
      return {K::Date, K::FirstDayPark, K::SecondDayPark, K::Counters, K::Contact, K::Coupon};
    case Variant::Special:
      return {K::Date, K::HourSlot, K::Counters, K::Contact, K::Coupon};
    case Variant::Other:
      break;
  }
  // Other keeps five sections, four of them Empty, with no rows and a sliver of header, so only
  // the date calendar is usable.
  return {K::Date, K::Empty, K::Empty, K::Empty, K::Empty};
}

void SLReserveCateAndTicketViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  // A fresh ticket model each time the view loads; the other methods dereference it directly.
  ticketModel_ = std::make_shared<SlReserveTicketModel>();
}

void SLReserveCateAndTicketViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  // Starts listening for counter changes and picks each time the form appears; viewWillDisappear
  // stops it, so the two calls stay paired.
  observeCountsAndPicks({kNotificationTicketPersonChangeValue});
}

void SLReserveCateAndTicketViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  stopObservingCountsAndPicks();
}

void SLReserveCateAndTicketViewController::sectionWillChange(const Notification& notification) {
  Variant v = variant();
  auto table = tableView();
  // Date picked: every section closes and section 0 reloads to show the date. Ordinary has no
  // choice to move to, so the advance ends. The park and special variants open section 1, their
  // first choice, after the delay. SexSplit and Other simply stay closed.
  if (notification.name == kNotificationDateCellChangeValue) {
    setCurrSection(kNoSection);
    table->reloadSections({0});
    if (v == Variant::Ordinary) {
      unloadNotificationAnmia();
    } else if (v == Variant::OneDayPark || v == Variant::TwoDayPark || v == Variant::Special) {
      advanceLater(1, 1);
    }
  } else if (notification.name == kNotificationTimeCellChangeValue) {
    // Among the variants, section 2 is a choice section only for TwoDayPark, where it holds the
    // second day's park. A pick there closes every section after the delay, with section 2 passed
    // for reload, and ends the advance.
    if (currSection() == 2) {
      advanceLater(kNoSection, 2);
      unloadNotificationAnmia();
      return;
    }
    // Otherwise the pick came from section 1, which is closed and reloaded so its header shows the
    // value. A two-day ticket then opens the second-day section; the one-day and special tickets
    // end the advance.
    setCurrSection(kNoSection);
    table->reloadSections({1});
    if (v == Variant::OneDayPark || v == Variant::Special) {
      unloadNotificationAnmia();
    } else if (v == Variant::TwoDayPark) {
      advanceLater(2, 2);
    }
  }
}

void SLReserveCateAndTicketViewController::countPriceWithPersonChange() {
  // Quotes on adults and children only. The sex-split counts are never priced; they are only
  // checked against these two at order time.
  steps().quote(ticketModel_->people(), ticketModel_->people2());
}

void SLReserveCateAndTicketViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  setPrice(result.payload);
}

void SLReserveCateAndTicketViewController::reserveNow() { orderAdd(); }

std::string SLReserveCateAndTicketViewController::firstFailedCheck() const {
  const auto& m = *ticketModel_;
  Variant v = variant();
  // A text of white space only is as missing as an empty one.
  if (isBlank(m.date())) return "请输入预约日期";
  switch (v) {
    case Variant::Ordinary:
      if (integerOf(m.people()) == 0) return "请输入人数";
      break;
    case Variant::OneDayPark:
      if (isBlank(m.mptype())) return "请输入入园类型";
      break;
    case Variant::TwoDayPark:
      if (isBlank(m.mptype1()) || isBlank(m.mptype2())) return "请输入入园类型";
      break;
    case Variant::SexSplit:
      // The split counts must add up to the plain ones. Adults 3 with splits 1 and 2 passes, but
      // adults 3 with splits 1 and 1 fails. Children are checked the same way.
      if (integerOf(m.people()) != integerOf(m.mpadult1()) + integerOf(m.mpadult2())) return "请输入正确的成人数";
      if (integerOf(m.people2()) != integerOf(m.mpchildren1()) + integerOf(m.mpchildren2()))
        return "请输入正确的儿童数";
      break;
    case Variant::Special:
      if (isBlank(m.mptime())) return "请输入预约日期";
      break;
    case Variant::Other:
      break;
  }
  // The contact checks come last for every variant, so a missing date or choice is reported before
  // them.
  if (isBlank(m.name())) return "请输入联系人姓名";
  if (isBlank(m.telephone())) return "请输入联系人手机号";
  return {};
}

Params SLReserveCateAndTicketViewController::orderFields() const {
  const auto& m = *ticketModel_;
  // Fields sent for every variant; the coupon goes as pcode whether or not one was typed.
  Params fields{{"id", id()},       {"uname", m.name()},    {"umobile", m.telephone()}, {"uweixin", m.weixin()},
                {"date", m.date()}, {"people", m.people()}, {"people2", m.people2()},   {"pcode", m.youhuiquan()}};
  // Extra fields go only with the variants that collect them; Ordinary and Other send the common
  // set alone.
  switch (variant()) {
    case Variant::OneDayPark:
      fields["mptype"] = m.mptype();
      break;
    case Variant::TwoDayPark:
      fields["mptype1"] = m.mptype1();
      fields["mptype2"] = m.mptype2();
      break;
    case Variant::SexSplit:
      fields["mpadult1"] = m.mpadult1();
      fields["mpadult2"] = m.mpadult2();
      fields["mpchildren1"] = m.mpchildren1();
      fields["mpchildren2"] = m.mpchildren2();
      break;
    case Variant::Special:
      fields["mptime"] = m.mptime();
      break;
    case Variant::Ordinary:
    case Variant::Other:
      break;
  }
  return fields;
}

void SLReserveCateAndTicketViewController::orderAdd() {
  // A second tap while an order is pending does nothing.
  if (isSubmitting()) return;
  // The form has no order fields for a product of another kind: say so rather than send a half order.
  if (variant() == Variant::Other) {
    SLTipView::ShowTipViewWithText(kNotBookable, *view());
    return;
  }
  // Trimming comes before the checks, so the checks and the posted fields see the same text.
  auto& m = *ticketModel_;
  m.setName(trimmed(m.name()));
  m.setWeixin(trimmed(m.weixin()));
  m.setYouhuiquan(trimmed(m.youhuiquan()));
  if (std::string message = firstFailedCheck(); !message.empty()) {
    toast(message);
    return;
  }
  // The shared steps post the fields; isSubmitting reads their state, and the guard above depends
  // on it.
  steps().submit(orderFields());
}

void SLReserveCateAndTicketViewController::onResponseOrderAddSuccess(const ServiceResult& result) {
  steps().openPayScreen(result.payload, true);
}

SectionKind SLReserveCateAndTicketViewController::kindOf(int section) const {
  auto sections = sectionsOf(variant());
  // Any section number outside the variant's list counts as Empty, which has no rows and no
  // header.
  return section >= 0 && section < static_cast<int>(sections.size()) ? sections[section] : SectionKind::Empty;
}

bool SLReserveCateAndTicketViewController::isCollapsible(SectionKind kind) const { return headerOf(kind) != nullptr; }

std::vector<std::string> SLReserveCateAndTicketViewController::counterTitles() const {
  return variant() == Variant::SexSplit ? kSexSplitCounters : kPlainCounters;
}

int SLReserveCateAndTicketViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sectionsOf(variant()).size());
}

int SLReserveCateAndTicketViewController::numberOfRowsInSection(TableView&, int section) {
  SectionKind kind = kindOf(section);
  // A collapsible section has rows only while it is the open one; the other kinds are always
  // shown.
  if (isCollapsible(kind) && currSection() != section) return 0;
  switch (kind) {
    case SectionKind::Date:
      return 1;
    case SectionKind::ParkKind:
    case SectionKind::FirstDayPark:
    case SectionKind::SecondDayPark:
      return static_cast<int>(std::size(kParks));
    case SectionKind::HourSlot:
      // The hour slot lists one row per open hour of the product, and none before the booking
      // information has arrived.
      return reserveOrderModel() ? static_cast<int>(textsOf(reserveOrderModel()->open_hour()).size()) : 0;
    case SectionKind::Counters:
      return static_cast<int>(counterTitles().size());
    case SectionKind::Contact:
      // Four contact rows, which contactCell lays out by row number.
      return 4;
    case SectionKind::Coupon:
      return 1;
    case SectionKind::Empty:
      break;
  }
  return 0;
}

void SLReserveCateAndTicketViewController::configureCounter(SLPersonNumberCell& cell, int row) {
  auto titles = counterTitles();
  // Guards titles[row] here and counts[row - 2] below.
  if (row < 0 || row >= static_cast<int>(titles.size())) return;
  auto info = reserveOrderModel();
  const auto& m = *ticketModel_;
  bool sexSplit = titles.size() > kPlainCounters.size();
  cell.setTitle(titles[row]);
  // Rows 0 and 1 are adults and children with the product's bounds; the children row, for example,
  // reads max_people2 and min_people2.
  if (row == 0 || row == 1) {
    std::string maxText = info ? (row == 0 ? info->max_people() : info->max_people2()) : std::string();
    std::string minText = info ? (row == 0 ? info->min_people() : info->min_people2()) : std::string();
    std::string count = row == 0 ? m.people() : m.people2();
    if (row == 1) cell.setNumberAtNow(count);
    // While the first flag is set, both bounds go over in one call. Later passes set each bound
    // and the current count on their own.
    if (isFirst()) {
      cell.setMax_PersonNum(static_cast<int>(integerOf(maxText)), static_cast<int>(integerOf(minText)));
    } else {
      // A row handed out again may be another row's cell: the bounds this row received go with it.
      cell.setMaxNumber(maxText);
      cell.setMinNumber(minText);
      cell.setNumberAtNow(count);
    }
    if (sexSplit) cell.setBackgroundColor("white");
  } else {
    // The split counts have no bounds of the product's: each counts within a counter's own 0 to 9.
    const std::string counts[] = {m.mpadult1(), m.mpadult2(), m.mpchildren1(), m.mpchildren2()};
    cell.setMaxNumber(std::to_string(SLPersonNumberCell::kDefaultMax));
    cell.setMinNumber(std::to_string(SLPersonNumberCell::kDefaultMin));
    // Row r shows counts[r - 2]: rows 2 and 3 show the two adult splits and rows 4 and 5 the two
    // child splits, in kSexSplitCounters' order.
    cell.setNumberAtNow(counts[row - 2]);
  }
  // Only the last counter clears the flag, so every row in one pass gets the first-time treatment.
  if (row == static_cast<int>(titles.size()) - 1) setFirst(false);
}

void SLReserveCateAndTicketViewController::configureChoice(SLTimeCell& cell, SectionKind kind, int row) {
  const auto& m = *ticketModel_;
  std::string title;
  std::string picked;
  // Groups 1 to 3 tell the cell which park section it sits in; 0 marks an hour row.
  int group = 0;
  switch (kind) {
    case SectionKind::ParkKind:
      group = 1;
      picked = m.mptype();
      break;
    case SectionKind::FirstDayPark:
      group = 2;
      picked = m.mptype1();
      break;
    case SectionKind::SecondDayPark:
      group = 3;
      picked = m.mptype2();
      break;
    default:
      picked = m.mptime();
      break;
  }
  if (group != 0) {
    title = row < static_cast<int>(std::size(kParks)) ? kParks[row] : "";
  } else {
    auto hours = reserveOrderModel() ? textsOf(reserveOrderModel()->open_hour()) : std::vector<std::string>{};
    // An hour text such as 9 becomes the label 9:00, and the stored mptime is compared with that
    // label.
    title = row < static_cast<int>(hours.size()) ? hours[row] + ":00" : "";
  }
  cell.setGoParkType(group);
  // A row is marked only when its label equals the stored value. An empty label never counts as a
  // match, so an unset value marks nothing.
  cell.setTitle(title, !title.empty() && title == picked);
  cell.setBackgroundColor(kChoiceRowColor);
}

std::shared_ptr<TableViewCell> SLReserveCateAndTicketViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                           const IndexPath& indexPath) {
  const auto& m = *ticketModel_;
  SectionKind kind = kindOf(indexPath.section);
  switch (kind) {
    case SectionKind::Date: {
      return openDaysCell(tableView, kCalendarTypeReservationDate);
    }
    case SectionKind::ParkKind:
    case SectionKind::FirstDayPark:
    case SectionKind::SecondDayPark:
    case SectionKind::HourSlot: {
      auto cell = SLTimeCell::cellWithTableView(tableView);
      configureChoice(*cell, kind, indexPath.row);
      return cell;
    }
    case SectionKind::Counters: {
      auto cell = SLPersonNumberCell::cellWithTableView(tableView);
      configureCounter(*cell, indexPath.row);
      return cell;
    }
    case SectionKind::Contact:
      return contactCell(tableView, indexPath.row, m);
    case SectionKind::Coupon:
    case SectionKind::Empty:
      break;
  }
  // The coupon section and any Empty section both end here.
  return couponCell(tableView, "请输入优惠券", m.youhuiquan());
}

std::optional<double> SLReserveCateAndTicketViewController::heightForRowAtIndexPath(TableView&,
                                                                                    const IndexPath& indexPath) {
  if (kindOf(indexPath.section) == SectionKind::Date) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveCateAndTicketViewController::heightForHeaderInSection(TableView&, int section) {
  // Collapsible sections get the full header height; every other section gets the sliver.
  return isCollapsible(kindOf(section)) ? SLReserveHeaderView::kHeight : kEmptyHeader;
}

std::optional<double> SLReserveCateAndTicketViewController::heightForFooterInSection(TableView&, int) {
  return kSectionGap;
}

std::shared_ptr<View> SLReserveCateAndTicketViewController::viewForHeaderInSection(TableView&, int section) {
  const ChoiceHeader* shown = headerOf(kindOf(section));
  if (shown == nullptr) return nullptr;
  // The header shows the model's current value through the member getter, and its tag is
  // kNoSection plus the section number.
  return sectionHeader(shown->name, shown->prompt, false, ((*ticketModel_).*(shown->value))(), kNoSection + section,
                       headerTap());
}

}  // namespace selvaro
