#pragma once
// The screen every booking form derives from: loads the product's booking information, draws the fixed frame
// (header, product title, the form's table, the total bar with "立即预定"), keeps the accordion state, reacts to
// the outcome of a login and to failed requests, and moves out of the keyboard's way. The forms fill the table,
// ask for prices and submit the order.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/api/services/CatalogueServices.h"
#include "app/models/SLReserveOrderModel.h"
#include "booking/ReserveOrderSteps.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class Label;
class SLPersonNumberCell;
class SLReserveHeaderView;

class SLReserveBaseViewController : public ViewController,
                                    public BaseServiceDelegate,
                                    public OnResponseSuccess,
                                    public TableViewDataSource,
                                    public TableViewDelegate {
 public:
  // Loads the view at once (the form's viewDidLoad runs inside) and starts following the login outcome.
  void init() override;
  // Subclasses call the base first, then create their booking model.
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Stores the product id and loads its booking information.
  void setId(const std::string& id);
  const std::string& id() const { return id_; }
  void requestHttpDataWithBaseInfo();

  // The /service/order reply.
  void onResponseSuccess(const ServiceResult& result) override;
  void setUI_Info();
  // Shows a quote as the total: a text or a JSON number (shortest decimal form); anything else leaves the total.
  void setPrice(const Value& quote);
  // "立即预定": each form checks its entries and submits.
  virtual void reserveNow() {}
  // A count changed: each form asks for its quote.
  virtual void countPriceWithPersonChange() {}
  // A date or a choice was picked: each form advances its accordion.
  virtual void sectionWillChange(const Notification& /*notification*/) {}
  void backAction();

  // The accordion's header tap: closes the open section, opens the tapped one unless it was the open one.
  void sectionHeaderAction(int tag);
  // The keyboard's end frame: the whole view moves up by what the keyboard covers, and back when it hides.
  void keyboardFrameWillChange(Rect endFrame);

  // Created on first use.
  std::shared_ptr<TableView> tableView();

  // TableViewDataSource / TableViewDelegate defaults, replaced by the forms.
  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void scrollViewDidScroll(ScrollView& scrollView) override;
  // A tap on a row acts as a tap on what covers it: a choice's mark, or the row's entry field.
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  // The unit price of the booking information as the server wrote it ("" before it came).
  const std::string& price() const { return price_; }
  bool isFirst() const { return first_; }
  void setFirst(bool first) { first_ = first; }
  int currSection() const { return currSection_; }
  void setCurrSection(int section) { currSection_ = section; }
  std::shared_ptr<SLReserveOrderModel> reserveOrderModel() const { return reserveOrderModel_; }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<Label> priceLabel() const { return priceLabel_; }
  std::shared_ptr<SLReserveOrderService> reserveOrder() const { return reserveOrder_; }
  std::shared_ptr<SLCountPriceService> countPrice() const { return steps_ ? steps_->countPrice() : nullptr; }
  // An /order/add is waiting for its reply, or its pay screen is about to open.
  bool isSubmitting() const { return steps_ && steps_->isSubmitting(); }

  static constexpr const char* kTitle = "订单填写";
  static constexpr const char* kReserveText = "立即预定";
  static constexpr const char* kLoading = "加载预定信息";
  static constexpr int kNoSection = 100;
  static constexpr double kHeaderHeight = 90;
  static constexpr double kBarHeight = 50;
  static constexpr double kAdvanceDelay = 0.5;

  static constexpr const char* kLoginSucceed = "login_succeed";
  static constexpr const char* kLoginCancel = "login_cancel";
  static constexpr const char* kNotificationFailed = "NOTIFICATION_FAILED";
  static constexpr const char* kReserveInfoError = "Notification_ReserveInfoError";

 protected:
  // Whether this screen is the top of its navigation stack (what a person sees, perhaps under a presented flow).
  bool isTopOfStack() const;

  // The quote and the new order of this form.
  ReserveOrderSteps& steps() { return *steps_; }

  // While the form is shown: each of countNames asks for a quote, each date or hour pick advances the accordion.
  void observeCountsAndPicks(std::initializer_list<const char*> countNames);
  void stopObservingCountsAndPicks();
  // Ends the accordion's automatic advance (the picks are no longer followed).
  void stopAdvancing();
  // Reopens section `open` (or none, with kNoSection) and reloads section `reload` after the advance delay, ending
  // the advance when stop is set; the form is held until then.
  void advanceLater(int open, int reload, bool stop = false);
  // The ride forms' accordion: a picked date opens the hours, a picked hour opens the persons and ends the advance.
  void advanceFromDateToPersons(const Notification& notification, int dateSection, int timeSection,
                                int personSection);

  // The hours on offer on a day: the first open day has hours of its own.
  std::vector<std::string> hoursOfDay(const std::string& day) const;
  // Turns the counters' plus buttons on while the persons stay below the product's maximum.
  void announceRoomForPersons(long long persons);
  // A ride form's persons counter (row 0 adults, 1 children, 2 infants): the product's bounds the first time (the
  // counter announces its start), the bounds and the count shown after.
  void configurePersonCounter(SLPersonNumberCell& cell, int row, const std::string& count);

  // The open days' calendar, picking days for calendarType.
  std::shared_ptr<TableViewCell> openDaysCell(TableView& tableView, int calendarType);
  // Calls sectionHeaderAction while the form lives; the header never keeps the form alive.
  std::function<void(int)> headerTap();
  // A section's header: name, prompt until a value is shown, the value; its tap reaches action with tag.
  std::shared_ptr<SLReserveHeaderView> sectionHeader(const char* name, const char* prompt, bool arrowHidden,
                                                     const std::string& value, int tag,
                                                     std::function<void(int)> action);

 private:
  void createCustomNavBar();
  void createReserveBar();
  void loginSucceed();
  void loginCancel();
  void requestInfoFailed(const Notification& notification);
  void reserveInfoError(const Notification& notification);
  template <class Self>
  ObserverToken observe(const std::string& name, void (Self::*handler)(const Notification&));

  std::string price_;
  bool first_ = true;
  std::string id_;
  std::shared_ptr<SLReserveOrderModel> reserveOrderModel_;
  int currSection_ = 0;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> priceLabel_;
  std::shared_ptr<View> reserveBar_;
  std::shared_ptr<SLReserveOrderService> reserveOrder_;
  std::optional<ReserveOrderSteps> steps_;
  std::vector<ObserverToken> countObservers_;
  ObserverToken dateObserver_, timeObserver_;

  ObserverToken loginSucceed_, loginCancel_, keyboard_, reserveInfoErrorToken_, failed_;
};

}  // namespace selvaro
