/*
 * Runs the shared frame of every booking form: a header with a back button and the product title,
 * a table the forms fill, and a total bar with the price and the reserve button. Setting an id
 * asks SLReserveOrderService for the booking information. Its reply fills the model, puts the
 * table on screen, reloads it and rebuilds the bar. Notification observers capture only a weak
 * reference, and each returned token is kept in a member for as long as that observation should
 * last. The accordion keeps one open section in currSection_, with kNoSection meaning none, and
 * each header's tag is its section plus kNoSection.
 */
#include "booking/SLReserveBaseViewController.h"

#include <algorithm>

#include "app/session/SessionRecord.h"
#include "app/util/SLTipView.h"
#include "app/util/Selvaro.h"
#include "booking/ReserveFormRows.h"
#include "booking/cells/BookingNotifications.h"
#include "booking/cells/SLBlockDateCell.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLPersonNumberCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/cells/SLTimeCell.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr const char* kTint = "#E20049";       // RGB 226, 0, 73
constexpr const char* kBarTint = "#EC3B6E";    // RGB 236, 59, 110
constexpr const char* kLineColor = "#EAEAEA";  // RGB 234, 234, 234
// Length of the slide that keyboardFrameWillChange animates.
constexpr double kKeyboardAnimation = 0.25;
// Top edge of the table, a little below the kHeaderHeight header; the table's content inset adds
// 10 more above the first section.
constexpr double kTableTop = 100;

struct CounterRow {
  const char* title;
  bool adults;
};
// One entry per person counter row, in row order (0 adults, 1 children, 2 infants); only the
// adults' row takes the product's minimum, the others start from 0. configurePersonCounter indexes
// this by row, so rows must stay within 0 to 2.
constexpr CounterRow kCounters[] = {{"成人(12岁以上)", true}, {"儿童(2-11岁)", false}, {"婴儿(0-2岁)", false}};

// A plain decimal text ("-0.25", never ".25") rounded to tenths, half a tenth and more away from zero.
std::string toTenths(const std::string& decimal) {
  // The sign is set aside and rounding works on the magnitude's digits, so it goes away from zero:
  // "-0.25" rounds like "0.25" to "0.3" and then gets its sign back.
  const bool negative = decimal.starts_with('-');
  const std::string magnitude = negative ? decimal.substr(1) : decimal;
  const size_t point = magnitude.find('.');
  const std::string fraction = point == std::string::npos ? "" : magnitude.substr(point + 1);
  // tenths holds the integer digits followed by the first fraction digit, so its last character is
  // the tenths place: "12.349" gives "123", and "5" gives "50".
  std::string tenths = magnitude.substr(0, point) + (fraction.empty() ? '0' : fraction[0]);
  // Only the hundredths digit decides the rounding and later digits are ignored, so "12.349" stays
  // "12.3" while "12.35" becomes "124", that is "12.4".
  if (fraction.size() > 1 && fraction[1] >= '5') {
    // Carry: trailing 9s become 0 and the first other digit goes up; when every digit was 9 a
    // leading 1 is added, so "9.96" turns "99" into "00" and then "100", shown as "10.0".
    size_t i = tenths.size();
    while (i > 0 && tenths[i - 1] == '9') tenths[--i] = '0';
    if (i == 0)
      tenths.insert(0, "1");
    else
      ++tenths[i - 1];
  }
  // A result of all zeros drops the sign, so "-0.04" shows as "0.0" rather than "-0.0".
  const bool zero = tenths.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
}

// "￥800.0": the unit price with the one decimal the bar shows, from the digits the server sent (a float would show
// 123456789 as 123456792.0 and 1e39 as inf). A price that is no number shows its leading number, as the platform
// reads one from a text, and 0 without one.
std::string unitPriceText(const std::string& price) {
  std::string digits;
  // A price text that parses as a JSON number keeps the server's own digits, so no binary float
  // rounding happens before toTenths.
  if (auto number = parseJson(price); number && isJsonNumber(*number))
    digits = textOf(*number);
  else
    digits = textOf(Value(doubleOf(Value(price)).value_or(0)));
  // An empty digit text is read as "0", which shows as "￥0.0".
  return "￥" + toTenths(digits.empty() ? "0" : digits);
}

}  // namespace

// The closure holds only a weak reference, so the center never keeps the form alive; once the form
// is gone, or if it is not a Self, the notification is ignored.
template <class Self>
ObserverToken SLReserveBaseViewController::observe(const std::string& name,
                                                   void (Self::*handler)(const Notification&)) {
  std::weak_ptr<ViewController> weak = weak_from_this();
  return NotificationCenter::defaultCenter().addObserver(name, [weak, handler](const Notification& n) {
    if (auto self = std::dynamic_pointer_cast<Self>(weak.lock())) (self.get()->*handler)(n);
  });
}

// Login observers are registered here rather than in viewDidLoad, so a login that finishes or is
// cancelled is heard from creation on.
void SLReserveBaseViewController::init() {
  ViewController::init();
  view()->setBackgroundColor("white");
  // first_ starts true so the person counters get the product's bounds the first time they are
  // configured.
  first_ = true;
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto& center = NotificationCenter::defaultCenter();
  loginSucceed_ = center.addObserver(kLoginSucceed, [weak](const Notification&) {
    if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock())) self->loginSucceed();
  });
  loginCancel_ = center.addObserver(kLoginCancel, [weak](const Notification&) {
    if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock())) self->loginCancel();
  });
}

void SLReserveBaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(kTitle);
  // Hands the keyboard's end frame to keyboardFrameWillChange for every frame change.
  keyboard_ = NotificationCenter::defaultCenter().addObserver(
      Keyboard::kWillChangeFrameNotification, [weak = weak_from_this()](const Notification& n) {
        if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock()))
          self->keyboardFrameWillChange(Keyboard::frameEnd(n));
      });
  reserveInfoErrorToken_ = observe(kReserveInfoError, &SLReserveBaseViewController::reserveInfoError);
  failed_ = observe(kNotificationFailed, &SLReserveBaseViewController::requestInfoFailed);
  createCustomNavBar();
  // steps_ is created only here, and steps() dereferences it, so forms use it only after this base
  // viewDidLoad has run.
  steps_.emplace(selfAs<SLReserveBaseViewController>());
}

void SLReserveBaseViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // The latest quote's reply is dropped while the form is covered or gone.
  steps_->dropQuoteReply();
}

void SLReserveBaseViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Detaches this screen from the booking-information service; requestHttpDataWithBaseInfo makes a
  // new service and attaches it again.
  if (reserveOrder_) reserveOrder_->setDelegate({});
}

void SLReserveBaseViewController::createCustomNavBar() {
  Rect screen = Window::screenBounds();
  auto header = std::make_shared<View>(Rect{0, 0, screen.width, kHeaderHeight});
  header->setBackgroundColor("white");
  auto arrow = std::make_shared<ImageView>("back");
  arrow->setFrame({10, 32, 12, 20});
  header->addSubview(arrow);
  auto back = std::make_shared<Button>("返回");
  back->setTitleColor(kTint);
  back->setFrame({20, 27, 50, 30});
  back->addTarget(selfAs<SLReserveBaseViewController>(), &SLReserveBaseViewController::backAction);
  header->addSubview(back);
  setBackControl(back);
  // The whole form rises over the keyboard and takes the header out of sight; a scroll of it ends the editing.
  setEditingEnd(tableView(), EditingEnd::Gesture::Scroll);
  auto caption = std::make_shared<Label>(kTitle);
  caption->setFontSize(18);
  caption->setTextColor(kTint);
  caption->setTextAlignment(TextAlignment::Center);
  // Centred by frame: a 120-wide caption sits at half the width minus 60, and the 300-wide product
  // title below it at half minus 150.
  caption->setFrame({screen.width / 2 - 60, 30, 120, 20});
  header->addSubview(caption);
  // titleLabel_ stays empty until setUI_Info fills it with the model's title.
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFontSize(14);
  titleLabel_->setTextColor(kTint);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFrame({screen.width / 2 - 150, 60, 300, 20});
  header->addSubview(titleLabel_);
  // A one-point line along the header's bottom edge, at kHeaderHeight - 1.
  auto line = std::make_shared<View>(Rect{0, kHeaderHeight - 1, screen.width, 1});
  line->setBackgroundColor(kLineColor);
  header->addSubview(line);
  view()->addSubview(header);
}

void SLReserveBaseViewController::createReserveBar() {
  // The bar is rebuilt on each setUI_Info. The old bar is removed first so repeated loads, such as
  // after a login, never stack bars, and priceLabel_ is replaced, so any quote shown earlier goes
  // back to the unit price.
  if (reserveBar_) reserveBar_->removeFromSuperview();
  Rect screen = Window::screenBounds();
  // Pinned to the screen's bottom, where the table's height ends.
  reserveBar_ = std::make_shared<View>(Rect{0, screen.height - kBarHeight, screen.width, kBarHeight});
  reserveBar_->setBackgroundColor("white");
  auto caption = std::make_shared<Label>("总额:");
  caption->setFontSize(13);
  caption->setTextColor(kBarTint);
  caption->setFrame({10, 15, 40, 20});
  reserveBar_->addSubview(caption);
  priceLabel_ = std::make_shared<Label>(unitPriceText(price_));
  priceLabel_->setFontSize(25);
  priceLabel_->setTextColor(kBarTint);
  priceLabel_->setFrame({50, 10, 95, 30});
  reserveBar_->addSubview(priceLabel_);
  auto reserve = std::make_shared<Button>(kReserveText);
  reserve->setTitleColor("#FFFFFF");
  reserve->setBackgroundColor(kBarTint);
  // The button fills the bar from x 150 to the right edge; on a 375-wide screen it is 225 wide.
  reserve->setFrame({150, 0, screen.width - 150, kBarHeight});
  std::weak_ptr<ViewController> weak = weak_from_this();
  // A weak capture, so the button never keeps the form alive.
  reserve->addTarget(weak, [weak] {
    if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock())) self->reserveNow();
  });
  reserveBar_->addSubview(reserve);
  view()->addSubview(reserveBar_);
}

void SLReserveBaseViewController::setId(const std::string& id) {
  id_ = id;
  // Each call sends a new request, even for the same id.
  requestHttpDataWithBaseInfo();
}

void SLReserveBaseViewController::requestHttpDataWithBaseInfo() {
  Selvaro::sharedInstance().showUIPromptMessage(kLoading, true);
  std::string username = SessionRecord::username();
  std::string token = SessionRecord::token();
  std::string nonce = SessionRecord::nonce();
  // Each call makes a new service, replacing the one held before, and makes this screen its
  // delegate.
  reserveOrder_ = std::make_shared<SLReserveOrderService>();
  reserveOrder_->setDelegate(selfAs<BaseServiceDelegate>());
  // The first list is the request's fields; the second carries the id and session values again,
  // together with the nonce.
  reserveOrder_->postReserveOrderDress({{"username", username}, {"token", token}, {"id", id_}},
                                       {id_, username, token, nonce});
}

void SLReserveBaseViewController::onResponseSuccess(const ServiceResult& result) {
  auto model = std::make_shared<SLReserveOrderModel>();
  // A fresh model replaces the old one on each reply.
  model->setAttributes(result.payload);
  reserveOrderModel_ = model;
  auto table = tableView();
  // The table goes on screen only with the first reply; later replies find it already in place and
  // only reload it.
  if (table->superview() != view().get()) view()->addSubview(table);
  table->reloadData();
  setUI_Info();
}

void SLReserveBaseViewController::setUI_Info() {
  // Without a model the title and price are empty, and the bar shows unitPriceText of an empty
  // text.
  titleLabel_->setText(reserveOrderModel_ ? reserveOrderModel_->title() : std::string());
  price_ = reserveOrderModel_ ? reserveOrderModel_->price() : std::string();
  createReserveBar();
}

void SLReserveBaseViewController::setPrice(const Value& quote) {
  // A quote is shown as the server sent it; null (or a shape no total can show) keeps the total as it is.
  if (!priceLabel_ || !(quote.is_string() || isJsonNumber(quote))) return;
  // Unlike the bar's first text, a quote is not rounded to tenths; it shows after "￥" exactly as
  // textOf gives it.
  priceLabel_->setText("￥" + textOf(quote));
}

void SLReserveBaseViewController::backAction() {
  // Without a navigation controller, a back tap does nothing.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool SLReserveBaseViewController::isTopOfStack() const {
  auto nav = navigationController();
  // Compares the top controller's address with this one.
  return nav && nav->topViewController().get() == this;
}

// After a login the booking information is asked for again, with the session values read afresh
// from SessionRecord.
void SLReserveBaseViewController::loginSucceed() { requestHttpDataWithBaseInfo(); }

void SLReserveBaseViewController::loginCancel() {
  // A form covered by another screen (the pay screen) is not what the person closed the login flow on.
  if (!isTopOfStack()) return;
  toast("您已取消登录");
  backAction();
}

void SLReserveBaseViewController::requestInfoFailed(const Notification& notification) {
  // Only a text carried as the notification's object is handled; any other object shows nothing.
  const std::string* message = notification.objectAs<std::string>();
  if (message == nullptr) return;
  // The two missing-parameter texts must match exactly, while the illegal-request text may appear
  // anywhere in the message; any other failure shows no toast.
  if (*message == "参数丢失" || *message == "参数不完整") {
    toast("请输入完整信息");
  } else if (message->find("非法的请求") != std::string::npos) {
    toast("请选择可选区间的日期");
  }
}

void SLReserveBaseViewController::reserveInfoError(const Notification& notification) {
  const std::string* message = notification.objectAs<std::string>();
  if (message == nullptr) return;
  // The missing-parameter text is replaced by the incomplete-information wording; every other
  // message is shown as it came.
  SLTipView::ShowTipViewWithText(*message == "参数丢失" ? std::string("信息不完整") : *message, *view());
}

void SLReserveBaseViewController::keyboardFrameWillChange(Rect endFrame) {
  auto root = view();
  // dy is the keyboard's top minus the view's height, capped at 0. With a 667-tall view and the
  // keyboard's top at 409, the view moves to y -258; when the keyboard hides, its top at 667 or
  // lower gives 0, and the view is back in place.
  double dy = std::min(0.0, endFrame.y - root->frame().height);
  View::animate(kKeyboardAnimation, [&] {
    Rect f = root->frame();
    f.y = dy;
    root->setFrame(f);
  });
}

void SLReserveBaseViewController::sectionHeaderAction(int tag) {
  // Tags are section plus kNoSection. With section 1 open, a tap on tag 101 leaves none open and
  // reloads section 1 closed; a tap on 102 closes everything with a full reload, then opens
  // section 2 and reloads it. With none open, open + kNoSection is 200, which matches no tag, so
  // any tap opens a section.
  int open = currSection_;
  // Clearing the open section before the full reload makes every section draw closed.
  currSection_ = kNoSection;
  auto table = tableView();
  if (tag != open + kNoSection) {
    table->reloadData();
    currSection_ = tag - kNoSection;
  }
  table->reloadSections({tag - kNoSection});
}

std::shared_ptr<TableView> SLReserveBaseViewController::tableView() {
  if (!tableView_) {
    Rect screen = Window::screenBounds();
    // The table fills the space from kTableTop down to the bar: on a 667-tall screen it is 667 -
    // 50 - 100 = 517 high.
    tableView_ = std::make_shared<TableView>(Rect{0, kTableTop, screen.width, screen.height - kBarHeight - kTableTop},
                                             TableViewStyle::Grouped);
    tableView_->setContentInset({10, 0, 0, 0});
    tableView_->setDataSource(selfAs<TableViewDataSource>());
    tableView_->setDelegate(selfAs<TableViewDelegate>());
  }
  return tableView_;
}

// The defaults give one section with one plain cell, reused under the identifier "cell"; the forms
// replace all three.
int SLReserveBaseViewController::numberOfSectionsInTableView(TableView&) { return 1; }

int SLReserveBaseViewController::numberOfRowsInSection(TableView&, int) { return 1; }

std::shared_ptr<TableViewCell> SLReserveBaseViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath&) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
  return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
}

// Any scroll of the table ends editing in the whole view.
void SLReserveBaseViewController::scrollViewDidScroll(ScrollView&) { TextField::endEditing(*view()); }

void SLReserveBaseViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  // The row is deselected at once, so it never stays highlighted.
  tableView.deselectRowAtIndexPath(indexPath, false);
  // The cell kinds are tried in order: a time cell toggles its mark, a text-field cell or an
  // icon-head cell with a visible field takes focus, and any other cell does nothing.
  if (auto choice = std::dynamic_pointer_cast<SLTimeCell>(cell)) {
    choice->stateChanged();
  } else if (auto text = std::dynamic_pointer_cast<SLReserveTextFieldCell>(cell)) {
    text->textField->becomeFirstResponder();
  } else if (auto icon = std::dynamic_pointer_cast<SLIconHeadCell>(cell); icon && icon->textField->visible()) {
    icon->textField->becomeFirstResponder();
  }
}

void SLReserveBaseViewController::observeCountsAndPicks(std::initializer_list<const char*> countNames) {
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto& center = NotificationCenter::defaultCenter();
  // Earlier count observers are cleared first, so appearing again never registers a count twice.
  countObservers_.clear();
  for (const char* name : countNames) {
    countObservers_.push_back(center.addObserver(name, [weak](const Notification&) {
      if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock()))
        self->countPriceWithPersonChange();
    }));
  }
  // Both picks reach sectionWillChange, which tells them apart by name; reassigning the tokens
  // replaces the observers from an earlier appearance.
  dateObserver_ = observe(kNotificationDateCellChangeValue, &SLReserveBaseViewController::sectionWillChange);
  timeObserver_ = observe(kNotificationTimeCellChangeValue, &SLReserveBaseViewController::sectionWillChange);
}

void SLReserveBaseViewController::stopObservingCountsAndPicks() {
  countObservers_.clear();
  stopAdvancing();
}

void SLReserveBaseViewController::stopAdvancing() {
  dateObserver_.reset();
  timeObserver_.reset();
}

void SLReserveBaseViewController::advanceLater(int open, int reload, bool stop) {
  // A strong self is captured, so the form stays alive until the delayed step runs, even if it was
  // popped in the meantime.
  auto self = selfAs<SLReserveBaseViewController>();
  // After kAdvanceDelay, section open is set and section reload is redrawn. With stop set, date
  // and hour picks no longer advance until the next observeCountsAndPicks.
  RunLoop::main().postAfter(kAdvanceDelay, [self, open, reload, stop] {
    self->setCurrSection(open);
    self->tableView()->reloadSections({reload});
    if (stop) self->stopAdvancing();
  });
}

void SLReserveBaseViewController::advanceFromDateToPersons(const Notification& notification, int dateSection,
                                                           int timeSection, int personSection) {
  // A picked date closes every section and redraws the date section closed, then opens the hours
  // after the delay. A picked hour does the same, opens the persons and ends the advance. Any
  // other name changes nothing.
  if (notification.name == kNotificationDateCellChangeValue) {
    setCurrSection(kNoSection);
    tableView()->reloadSections({dateSection});
    advanceLater(timeSection, timeSection);
  } else if (notification.name == kNotificationTimeCellChangeValue) {
    setCurrSection(kNoSection);
    tableView()->reloadSections({timeSection});
    advanceLater(personSection, personSection, true);
  }
}

std::vector<std::string> SLReserveBaseViewController::hoursOfDay(const std::string& day) const {
  if (!reserveOrderModel_) return {};
  auto days = textsOf(reserveOrderModel_->open_date());
  // Only a day equal to the first open day uses first_date_open_hour; every other day, or a model
  // with no open days, uses open_hour, and no model gives no hours.
  bool firstDay = !days.empty() && day == days.front();
  return textsOf(firstDay ? reserveOrderModel_->first_date_open_hour() : reserveOrderModel_->open_hour());
}

void SLReserveBaseViewController::announceRoomForPersons(long long persons) {
  // With no model, max is 0 and no count enables the plus buttons; with a maximum of 6, 5 persons
  // enable them and 6 do not.
  long long max = reserveOrderModel_ ? integerOf(reserveOrderModel_->max_people()) : 0;
  NotificationCenter::defaultCenter().post(persons < max ? kNotificationUpstateIsYesPeopleMax
                                                         : kNotificationUpstateIsNoPeopleMax);
}

void SLReserveBaseViewController::configurePersonCounter(SLPersonNumberCell& cell, int row, const std::string& count) {
  const auto& counter = kCounters[row];
  std::string maxText = reserveOrderModel_ ? reserveOrderModel_->max_people() : std::string();
  std::string minText = reserveOrderModel_ ? reserveOrderModel_->min_people() : std::string();
  cell.setTitle(counter.title);
  // The first time, only the bounds are set: the maximum, plus the minimum for adults and 0 for
  // the others. Later the bounds go as texts together with the count to show, so a redraw keeps
  // what was counted.
  if (isFirst()) {
    cell.setMax_PersonNum(static_cast<int>(integerOf(maxText)),
                          counter.adults ? static_cast<int>(integerOf(minText)) : 0);
  } else {
    cell.setMaxNumber(maxText);
    cell.setMinNumber(counter.adults ? minText : "0");
    cell.setNumberAtNow(count);
  }
}

std::shared_ptr<TableViewCell> SLReserveBaseViewController::openDaysCell(TableView& tableView, int calendarType) {
  auto cell = SLBlockDateCell::cellWithTableView(tableView);
  // No model gives an empty calendar.
  cell->setDateArray(reserveOrderModel_ ? textsOf(reserveOrderModel_->open_date()) : std::vector<std::string>{});
  cell->setCalendarType(calendarType);
  return cell;
}

std::function<void(int)> SLReserveBaseViewController::headerTap() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  return [weak](int tag) {
    if (auto self = std::dynamic_pointer_cast<SLReserveBaseViewController>(weak.lock())) self->sectionHeaderAction(tag);
  };
}

std::shared_ptr<SLReserveHeaderView> SLReserveBaseViewController::sectionHeader(const char* name, const char* prompt,
                                                                                bool arrowHidden,
                                                                                const std::string& value, int tag,
                                                                                std::function<void(int)> action) {
  auto header =
      std::make_shared<SLReserveHeaderView>(Rect{0, 0, Window::screenBounds().width, SLReserveHeaderView::kHeight});
  header->setNameText(name, prompt, arrowHidden);
  header->setTextContent(value);
  // The header holds only a weak reference to this form and reports tag to action when tapped.
  header->addTarget(weak_from_this(), std::move(action), tag);
  return header;
}

}  // namespace selvaro
