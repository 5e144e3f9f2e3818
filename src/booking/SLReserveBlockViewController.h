#pragma once
// The booking form of car-tour routes, chartered cars and carpools: date of use on a calendar, hour, adults,
// children and infants within the product's bounds, pick-up place, contact person and coupon; a quote after
// every count change; checks and the new order, then the pay screen.

#include <memory>
#include <string>
#include <vector>

#include "app/api/services/OrderServices.h"
#include "booking/ReserveOrderSteps.h"
#include "booking/SLReserveBaseViewController.h"
#include "booking/models/SLReserveBlockModel.h"
#include "platform/loop/TaskHandle.h"

namespace selvaro {

class SLPersonNumberCell;

class SLReserveBlockViewController : public SLReserveBaseViewController,
                                     public OnResponseIsCountPriceSuccess,
                                     public OnResponseOrderAddSuccess {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The accordion's automatic advance after a date or an hour pick.
  void sectionWillChange(const Notification& notification);
  // Ends the automatic advance until the form is shown again.
  void unloadNotificationAnmia();
  // Plus buttons of every counter on while adults + children + infants stay below the product's maximum.
  void judgeMaxPeoplewithpeopleCount();
  // Asks /order/price for the current counts.
  void countPriceWithPersonChange();
  void onResponseIsCountPriceSuccess(const ServiceResult& result) override;
  void reserveNow() override;
  // Checks the entries in their fixed order and posts /order/add.
  void orderAdd();
  // Opens the pay screen 0.3 s later with the new order's id and type.
  void onResponseOrderAddSuccess(const ServiceResult& result) override;

  // The hours the hour section lists for the model's date.
  std::vector<std::string> hourList() const;

  // TableViewDataSource / TableViewDelegate
  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
  // A tap on a row acts as a tap on what covers it: an hour's choice, or the row's entry field.
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  std::shared_ptr<SLReserveBlockModel> blockModel() const { return blockModel_; }
  std::shared_ptr<SLCountPriceService> countPrice() const { return steps_ ? steps_->countPrice() : nullptr; }
  // An /order/add is waiting for its reply, or its pay screen is about to open.
  bool isSubmitting() const { return steps_ && steps_->isSubmitting(); }

  enum Section { kDateSection = 0, kTimeSection, kPersonSection, kAddressSection, kContactSection, kCouponSection };
  static constexpr const char* kCountingPrice = ReserveOrderSteps::kCountingPrice;
  static constexpr const char* kOrdering = ReserveOrderSteps::kOrdering;
  static constexpr double kAdvanceDelay = 0.5;
  static constexpr double kPayDelay = ReserveOrderSteps::kPayDelay;

 private:
  void addObserver();
  void removeObservers();
  void configureCounter(SLPersonNumberCell& cell, int row);
  // The first failing check's message, or empty when the entries pass.
  std::string firstFailedCheck() const;

  std::shared_ptr<SLReserveBlockModel> blockModel_;
  std::optional<ReserveOrderSteps> steps_;
  std::vector<ObserverToken> personObservers_;
  ObserverToken dateObserver_, timeObserver_;
};

}  // namespace selvaro
