#include "booking/SLReserveBlockViewController.h"

#include "app/util/Selvaro.h"
#include "booking/BookingText.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/cells/SLTimeCell.h"
#include "booking/cells/SLTravelPersonView.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kRowHeight = 50;
constexpr const char* kTimeRowColor = "#F2F2F2";  // RGB 242, 242, 242

struct CounterRow {
  const char* title;
  bool adults;
};
constexpr CounterRow kCounters[] = {{"成人(12岁以上)", true}, {"儿童(2-11岁)", false}, {"婴儿(0-2岁)", false}};

struct ContactRow {
  const char* title;
  const char* placeholder;
};
constexpr ContactRow kContacts[] = {
    {"姓名", "请输入联系人姓名"}, {"手机", "请输入联系人手机号码"}, {"微信", "请输入联系人微信号"}};

void toast(const std::string& text) { Selvaro::sharedInstance().showUIPromptJustMessage(text, true); }

long long integerOf(const std::string& text) { return intOf(Value(text)).value_or(0); }

std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) out.push_back(textOf(v));
  return out;
}

}  // namespace

void SLReserveBlockViewController::viewDidLoad() {
  SLReserveBaseViewController::viewDidLoad();
  blockModel_ = std::make_shared<SLReserveBlockModel>();
  steps_.emplace(selfAs<SLReserveBaseViewController>());
}

void SLReserveBlockViewController::viewWillAppear(bool animated) {
  SLReserveBaseViewController::viewWillAppear(animated);
  addObserver();
}

void SLReserveBlockViewController::viewWillDisappear(bool animated) {
  SLReserveBaseViewController::viewWillDisappear(animated);
  removeObservers();
  // The latest quote's reply is dropped while the form is covered or gone.
  steps_->dropQuoteReply();
}

void SLReserveBlockViewController::addObserver() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto& center = NotificationCenter::defaultCenter();
  personObservers_.clear();
  for (const char* name : {kNotificationRealPerson1ChangeValue, kNotificationRealPerson2ChangeValue,
                           kNotificationRealPerson3ChangeValue}) {
    personObservers_.push_back(center.addObserver(name, [weak](const Notification&) {
      if (auto self = std::dynamic_pointer_cast<SLReserveBlockViewController>(weak.lock()))
        self->countPriceWithPersonChange();
    }));
  }
  auto advance = [weak](const Notification& n) {
    if (auto self = std::dynamic_pointer_cast<SLReserveBlockViewController>(weak.lock())) self->sectionWillChange(n);
  };
  dateObserver_ = center.addObserver(kNotificationDateCellChangeValue, advance);
  timeObserver_ = center.addObserver(kNotificationTimeCellChangeValue, advance);
}

void SLReserveBlockViewController::removeObservers() {
  personObservers_.clear();
  unloadNotificationAnmia();
}

void SLReserveBlockViewController::unloadNotificationAnmia() {
  timeObserver_.reset();
  dateObserver_.reset();
}

void SLReserveBlockViewController::sectionWillChange(const Notification& notification) {
  auto self = selfAs<SLReserveBlockViewController>();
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

void SLReserveBlockViewController::judgeMaxPeoplewithpeopleCount() {
  long long sum = integerOf(blockModel_->adult()) + integerOf(blockModel_->child()) + integerOf(blockModel_->baby());
  long long max = reserveOrderModel() ? integerOf(reserveOrderModel()->max_people()) : 0;
  NotificationCenter::defaultCenter().post(sum < max ? kNotificationUpstateIsYesPeopleMax
                                                     : kNotificationUpstateIsNoPeopleMax);
}

void SLReserveBlockViewController::countPriceWithPersonChange() {
  judgeMaxPeoplewithpeopleCount();
  long long sum = integerOf(blockModel_->adult()) + integerOf(blockModel_->child()) + integerOf(blockModel_->baby());
  steps_->quote(std::to_string(sum), "0");
}

void SLReserveBlockViewController::onResponseIsCountPriceSuccess(const ServiceResult& result) {
  setPrice(result.payload);
}

void SLReserveBlockViewController::reserveNow() { orderAdd(); }

std::string SLReserveBlockViewController::firstFailedCheck() const {
  const auto& m = *blockModel_;
  long long persons = integerOf(m.adult()) + integerOf(m.child()) + integerOf(m.baby());
  // A text of white space only is as missing as an empty one.
  if (isBlank(m.date())) return "请输入用车日期";
  if (isBlank(m.time())) return "请输入用车时间";
  if (persons == 0) return "人数不可为0";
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
  m.setName(trimmed(m.name()));
  m.setWeixin(trimmed(m.weixin()));
  m.setAddress(trimmed(m.address()));
  m.setYouhuiquan(trimmed(m.youhuiquan()));
  steps_->submit({{"id", id()},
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
  steps_->openPayScreen(result.payload);
}

std::vector<std::string> SLReserveBlockViewController::hourList() const {
  auto info = reserveOrderModel();
  if (!info) return {};
  auto days = textsOf(info->open_date());
  bool firstDay = !days.empty() && blockModel_->date() == days.front();
  return textsOf(firstDay ? info->first_date_open_hour() : info->open_hour());
}

int SLReserveBlockViewController::numberOfSectionsInTableView(TableView&) { return 6; }

int SLReserveBlockViewController::numberOfRowsInSection(TableView&, int section) {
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
      return 4;
    case kCouponSection:
      return 1;
    default:
      return 0;
  }
}

void SLReserveBlockViewController::configureCounter(SLPersonNumberCell& cell, int row) {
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
    const auto& m = *blockModel_;
    cell.setNumberAtNow(row == 0 ? m.adult() : row == 1 ? m.child() : m.baby());
  }
  if (!counter.adults && maxText == minText) {
    cell.setMaxBtnEnabled_NO();
    cell.setMinBtnEnabled_NO();
  }
  if (row == 2) setFirst(false);
  judgeMaxPeoplewithpeopleCount();
}

std::shared_ptr<TableViewCell> SLReserveBlockViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
  const auto& m = *blockModel_;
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
      cell->setBackgroundColor(kTimeRowColor);
      return cell;
    }
    case kPersonSection: {
      auto cell = SLPersonNumberCell::cellWithTableView(tableView);
      configureCounter(*cell, indexPath.row);
      return cell;
    }
    case kAddressSection: {
      auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
      cell->setNameText("接送地点", "请输入接送地点", true);
      cell->setText(m.address(), true);
      return cell;
    }
    case kContactSection: {
      if (indexPath.row == 0) {
        auto cell = SLIconHeadCell::cellWithTableView(tableView);
        cell->setImage("lianxiren", "出行联系人信息", true);
        cell->setBackgroundColor("white");
        return cell;
      }
      const auto& row = kContacts[indexPath.row - 1];
      auto cell = SLReserveTextFieldCell::cellWithTableView(tableView);
      cell->setNameText(row.title, row.placeholder, true);
      cell->setText(indexPath.row == 1 ? m.name() : indexPath.row == 2 ? m.telephone() : m.weixin(), true);
      return cell;
    }
    default: {
      auto cell = SLIconHeadCell::cellWithTableView(tableView);
      cell->setImage("youhuiquan", "请输入优惠券", false);
      cell->setBackgroundColor("white");
      return cell;
    }
  }
}

void SLReserveBlockViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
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

std::optional<double> SLReserveBlockViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == kDateSection) return SLBlockDateCell::height();
  return kRowHeight;
}

std::optional<double> SLReserveBlockViewController::heightForHeaderInSection(TableView&, int section) {
  if (section == kDateSection || section == kTimeSection) return SLReserveHeaderView::kHeight;
  if (section == kPersonSection) return SLTravelPersonView::kHeight;
  return std::nullopt;
}

std::shared_ptr<View> SLReserveBlockViewController::viewForHeaderInSection(TableView&, int section) {
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto tapped = [weak](int tag) {
    if (auto self = std::dynamic_pointer_cast<SLReserveBlockViewController>(weak.lock()))
      self->sectionHeaderAction(tag);
  };
  double width = Window::screenBounds().width;
  const auto& m = *blockModel_;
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
    auto header = std::make_shared<SLTravelPersonView>(Rect{0, 0, width, SLTravelPersonView::kHeight});
    header->setPersonsNumberWithAdult(m.adult(), m.child(), m.baby());
    header->addTarget(weak, tapped, kNoSection + section);
    return header;
  }
  return nullptr;
}

}  // namespace selvaro
