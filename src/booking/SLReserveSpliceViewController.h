#pragma once
// The booking form of airport pick-up and drop-off: the kind on the persons header's tabs ("接机" or "送机", a
// switch asked for and clearing the flight, hotel and counts), date and hour of the ride, adults, children and
// infants within the product's bounds, flight number, hotel name and address, contact person and coupon. A quote
// follows every count change; the new order opens the pay screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "booking/ReserveOrderSteps.h"
#include "booking/SLReserveBaseViewController.h"
#include "booking/cells/SLSplicePersonView.h"
#include "booking/models/SLReservePickUpModel.h"
#include "platform/ui/AlertView.h"

namespace selvaro {

class SLPersonNumberCell;

class SLReserveSpliceViewController : public SLReserveBaseViewController,
                                      public OnResponseIsCountPriceSuccess,
                                      public OnResponseOrderAddSuccess,
                                      public SLSplicePersonViewDelegate,
                                      public AlertViewDelegate {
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
  void onResponseOrderAddSuccess(const ServiceResult& result) override;

  // A tab of the persons header: another kind than the model's is asked for in an alert.
  void splicePersonView(SLSplicePersonView& view, Button& sender) override;
  // The alert's answer: "更改" (1) switches the kind, "取消" (0) keeps everything.
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  // The first failing check's message, or empty when the entries pass.
  std::string firstFailedCheck() const;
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

  std::shared_ptr<SLReservePickUpModel> pickupModel() const { return pickupModel_; }
  std::shared_ptr<SLCountPriceService> countPrice() const { return steps_ ? steps_->countPrice() : nullptr; }
  // The persons header last built by the table.
  std::shared_ptr<SLSplicePersonView> splicePersonView() const { return splicePersonView_.lock(); }
  bool isSubmitting() const { return steps_ && steps_->isSubmitting(); }

  enum Section { kDateSection = 0, kTimeSection, kPersonSection, kFlightSection, kContactSection, kCouponSection };
  static constexpr double kAdvanceDelay = 0.5;
  static constexpr const char* kSwitchTitle = "您将要转换服务类别?";
  static constexpr const char* kSwitchMessage = "转换类别后,该项目部分信息会清空,是否确定?";

 private:
  void addObserver();
  void removeObservers();
  void configureCounter(SLPersonNumberCell& cell, int row);
  void switchKind();

  std::shared_ptr<SLReservePickUpModel> pickupModel_;
  std::optional<ReserveOrderSteps> steps_;
  std::weak_ptr<SLSplicePersonView> splicePersonView_;
  // The title of the tab last tapped: the kind a confirmed switch goes to.
  std::string sender_;
  std::vector<ObserverToken> personObservers_;
  ObserverToken dateObserver_, timeObserver_;
};

}  // namespace selvaro
