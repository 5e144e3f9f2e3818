#include "booking/SLReserveSpliceViewController.h"

#include "app/util/Selvaro.h"
#include "booking/BookingText.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kRowHeight = 50;
constexpr const char* kGreyRowColor = "#F2F2F2";  // RGB 242, 242, 242

struct CounterRow {
  const char* title;
  bool adults;
};
constexpr CounterRow kCounters[] = {{"成人(12岁以上)", true}, {"儿童(2-11岁)", false}, {"婴儿(0-2岁)", false}};

struct TextRow {
  const char* title;
  const char* placeholder;
};
constexpr TextRow kFlightRows[] = {
    {"航班号", "请输入航班号"}, {"酒店名称", "请输入酒店名称及电话"}, {"酒店地址", "请输入酒店地址"}};
constexpr TextRow kContacts[] = {
    {"姓名", "请输入联系人姓名"}, {"手机", "请输入联系人手机号码"}, {"微信", "请输入联系人微信号"}};

void toast(const std::string& text) { Selvaro::sharedInstance().showUIPromptJustMessage(text, true); }

long long integerOf(const std::string& text) { return intOf(Value(text)).value_or(0); }

std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) out.push_back(textOf(v));
  return out;
}

long long personsOf(const SLReservePickUpModel& m) {
  return integerOf(m.adult()) + integerOf(m.child()) + integerOf(m.baby());
}

}  // namespace

void SLReserveSpliceViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  pickupModel_ = std::make_shared<SLReservePickUpModel>();
  pickupModel_->setType(SLSplicePersonView::kPickUp);
  steps_.emplace(selfAs<SLReserveBaseViewController>());
}

void SLReserveSpliceViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  addObserver();
}

void SLReserveSpliceViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  removeObservers();
  // The latest quote's reply is dropped while the form is covered or gone.
  steps_->dropQuoteReply();
}

void SLReserveSpliceViewController::addObserver() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto& center = NotificationCenter::defaultCenter();
  personObservers_.clear();
  for (const char* name : {kNotificationRealPerson1ChangeValue, kNotificationRealPerson2ChangeValue,
                           kNotificationRealPerson3ChangeValue}) {
    personObservers_.push_back(center.addObserver(name, [weak](const Notification&) {
      if (auto self = std::dynamic_pointer_cast<SLReserveSpliceViewController>(weak.lock()))
        self->countPriceWithPersonChange();
    }));
  }
  auto advance = [weak](const Notification& n) {
    if (auto self = std::dynamic_pointer_cast<SLReserveSpliceViewController>(weak.lock())) self->sectionWillChange(n);
  };
  dateObserver_ = center.addObserver(kNotificationDateCellChangeValue, advance);
  timeObserver_ = center.addObserver(kNotificationTimeCellChangeValue, advance);
}

void SLReserveSpliceViewController::removeObservers() {
  personObservers_.clear();
  unloadNotificationAnmia();
}

void SLReserveSpliceViewController::unloadNotificationAnmia() {
  timeObserver_.reset();
  dateObserver_.reset();
}

void SLReserveSpliceViewController::sectionWillChange(const Notification& notification) {
  auto self = selfAs<SLReserveSpliceViewController>();
  auto table = tableView();
  if (notification.name == kNotificationDateCellChangeValue) {
    setCurrSection(kNoSection);
    table->reloadSections({kDateSection});
    RunLoop::main().postAfter(kAdvanceDelay, [self, table] {
      self->setCurrSection(kTimeSection);
      table->reloadSections({kTimeSection});
    });
  } else if (notification.name == kNotificationTimeCellChangeValue) {
    setCurrSection(kNoSection);
    table->reloadSections({kTimeSection});
    RunLoop::main().postAfter(kAdvanceDelay, [self, table] {
      self->setCurrSection(kPersonSection);
      table->reloadSections({kPersonSection});
      self->unloadNotificationAnmia();
    });
  }
}

void SLReserveSpliceViewController::judgeMaxPeoplewithpeopleCount() {
  long long max = reserveOrderModel() ? integerOf(reserveOrderModel()->max_people()) : 0;
  NotificationCenter::defaultCenter().post(personsOf(*pickupModel_) < max ? kNotificationUpstateIsYesPeopleMax
                                                                          : kNotificationUpstateIsNoPeopleMax);
}

void SLReserveSpliceViewController::countPriceWithPersonChange() {
  judgeMaxPeoplewithpeopleCount();
  steps_->quote(std::to_string(personsOf(*pickupModel_)), "0");
}

void SLReserveSpliceViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  setPrice(result.payload);
}

void SLReserveSpliceViewController::splicePersonView(SLSplicePersonView& view, Button& sender) {
  splicePersonView_ = std::static_pointer_cast<SLSplicePersonView>(view.shared_from_this());
  sender_ = sender.title();
  if (sender_ == pickupModel_->type()) return;
  AlertView::create(kSwitchTitle, kSwitchMessage, selfAs<AlertViewDelegate>(), "取消", {"更改"})->show();
}

void SLReserveSpliceViewController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
  if (buttonIndex == 1) switchKind();
}

void SLReserveSpliceViewController::switchKind() {
  // The counters take the product's bounds again the next time they are configured.
  setFirst(true);
  auto& m = *pickupModel_;
  m.setFlightNumber("");
  m.setHotelName("");
  m.setHotelDress("");
  m.setType(sender_);
  if (auto header = splicePersonView_.lock()) header->topMovelineMove();
  auto table = tableView();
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
  steps_->submit({{"id", id()},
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
  steps_->openPayScreen(result.payload);
}

std::vector<std::string> SLReserveSpliceViewController::hourList() const {
  auto info = reserveOrderModel();
  if (!info) return {};
  auto days = textsOf(info->open_date());
  bool firstDay = !days.empty() && pickupModel_->date() == days.front();
  return textsOf(firstDay ? info->first_date_open_hour() : info->open_hour());
}

int SLReserveSpliceViewController::numberOfSectionsInTableView(TableView&) { return 6; }

int SLReserveSpliceViewController::numberOfRowsInSection(TableView&, int section) {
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
  const auto& counter = kCounters[row];
  auto info = reserveOrderModel();
  std::string maxText = info ? info->max_people() : std::string();
  std::string minText = info ? info->min_people() : std::string();
  cell.setTitle(counter.title);
  if (isFirst()) {
    cell.setMax_PersonNum(static_cast<int>(integerOf(maxText)),
                          counter.adults ? static_cast<int>(integerOf(minText)) : 0);
  } else {
    cell.setMaxNumber(maxText);
    cell.setMinNumber(counter.adults ? minText : "0");
    const auto& m = *pickupModel_;
    cell.setNumberAtNow(row == 0 ? m.adult() : row == 1 ? m.child() : m.baby());
  }
  if (row == 2) setFirst(false);
  judgeMaxPeoplewithpeopleCount();
}

std::shared_ptr<TableViewCell> SLReserveSpliceViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
  const auto& m = *pickupModel_;
  switch (indexPath.section) {
    case kDateSection: {
      auto cell = SLBlockDateCell::cellWithTableView(tableView);
      auto info = reserveOrderModel();
      cell->setDateArray(info ? textsOf(info->open_date()) : std::vector<std::string>{});
      cell->setCalendarType(kCalendarTypeCarDate);
      return cell;
    }
    case kTimeSection: {
      auto cell = SLTimeCell::cellWithTableView(tableView);
      auto hours = hourList();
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
      const auto& row = kFlightRows[indexPath.row % 3];
      auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
      cell->setNameText(row.title, row.placeholder, true);
      cell->setText(indexPath.row == 0 ? m.flightNumber() : indexPath.row == 1 ? m.hotelName() : m.hotelDress(), true);
      return cell;
    }
    case kContactSection: {
      if (indexPath.row == 0) {
        auto cell = SLIconHeadCell::cellWithTableView(tableView);
        cell->setImage("lianxiren", "出行联系人信息", true);
        cell->setBackgroundColor("white");
        return cell;
      }
      const auto& row = kContacts[(indexPath.row - 1) % 3];
      auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
      cell->setNameText(row.title, row.placeholder, true);
      cell->setText(indexPath.row == 1 ? m.name() : indexPath.row == 2 ? m.telephone() : m.weixin(), true);
      return cell;
    }
    default: {
      auto cell = SLIconHeadCell::cellWithTableView(tableView);
      cell->setImage("youhuiquan", "优惠券", false);
      cell->setTextFieldText(m.youhuiquan());
      cell->setBackgroundColor("white");
      return cell;
    }
  }
}

void SLReserveSpliceViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  tableView.deselectRowAtIndexPath(indexPath, false);
  if (auto hour = std::dynamic_pointer_cast<SLTimeCell>(cell)) {
    hour->stateChanged();
  } else if (auto text = std::dynamic_pointer_cast<SLReserveTextFieldCell>(cell)) {
    text->textField->becomeFirstResponder();
  } else if (auto icon = std::dynamic_pointer_cast<SLIconHeadCell>(cell); icon && icon->textField->visible()) {
    icon->textField->becomeFirstResponder();
  }
}

std::optional<double> SLReserveSpliceViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == kDateSection) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveSpliceViewController::heightForHeaderInSection(TableView&, int section) {
  if (section == kDateSection || section == kTimeSection) return SLReserveHeaderView::kHeight;
  if (section == kPersonSection) return SLSplicePersonView::kHeight;
  return std::nullopt;
}

std::shared_ptr<View> SLReserveSpliceViewController::viewForHeaderInSection(TableView&, int section) {
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto tapped = [weak](int tag) {
    if (auto self = std::dynamic_pointer_cast<SLReserveSpliceViewController>(weak.lock()))
      self->sectionHeaderAction(tag);
  };
  double width = Window::screenBounds().width;
  const auto& m = *pickupModel_;
  if (section == kDateSection || section == kTimeSection) {
    auto header = std::make_shared<SLReserveHeaderView>(Rect{0, 0, width, SLReserveHeaderView::kHeight});
    if (section == kDateSection) {
      header->setNameText("用车日期", "请选择用车日期", false);
      header->setTextContent(m.date());
    } else {
      header->setNameText("用车时间", "请选择时间", false);
      header->setTextContent(m.time());
    }
    header->addTarget(weak, tapped, kNoSection + section);
    return header;
  }
  if (section == kPersonSection) {
    auto header = std::make_shared<SLSplicePersonView>(Rect{0, 0, width, SLSplicePersonView::kHeight});
    header->setDelegate(selfAs<SLSplicePersonViewDelegate>());
    header->setType(m.type());
    header->setPersonWithAdult(m.adult(), m.child(), m.baby());
    header->addTarget(weak, tapped, kNoSection + section);
    splicePersonView_ = header;
    return header;
  }
  return nullptr;
}

}  // namespace selvaro
