#pragma once
// The booking form of rented WiFi, SIM-card WiFi and every other supporting service (visa, insurance, ...): the
// booking date, a quantity, the flights (rented WiFi: outbound on the booking date, return the quantity in days
// later) or a delivery address (SIM-card WiFi), contact person and coupon. A quote follows every quantity change;
// the new order opens the pay screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "booking/ReserveOrderSteps.h"
#include "booking/SLReserveBaseViewController.h"
#include "booking/models/SLReserveServiceModel.h"

namespace selvaro {

class SLReserveWifiViewController : public SLReserveBaseViewController,
                                    public OnResponseIsCountPriceSuccess,
                                    public OnResponseOrderAddSuccess {
 public:
  enum class Variant { RentedWifi, SimCardWifi, Other };
  // What a table section holds; the variant decides the list.
  enum class SectionKind {
    Date,
    Quantity,
    PickUpAndReturn,
    GoDate,
    GoFlight,
    BackDate,
    BackFlight,
    Address,
    Contact,
    Coupon
  };

  // By the booking information's sub-type; anything else (also no booking information yet) is Other.
  static Variant variantOf(const SLReserveOrderModel* info);
  static std::vector<SectionKind> sectionsOf(Variant variant);
  // The day n calendar days after a "yyyy-MM-dd" day, whatever the device zone's daylight saving does in between;
  // empty when the text names no day.
  static std::string dayAfter(const std::string& day, long long n);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  Variant variant() const { return variantOf(reserveOrderModel().get()); }

  // A picked booking date: posts the outbound date (the same day) and the return date (the quantity in days later).
  void selectedDate(const Notification& notification);
  // The accordion's automatic advance, until it ends for good (endAnimationFade).
  void sectionWillChange(const Notification& notification);
  void unloadNotificationAnmia() { endAnimationFade_ = 1; }
  int endAnimationFade() const { return endAnimationFade_; }
  // A quantity change: the return date follows it, then /order/price for the new quantity.
  void countPriceWithPersonChange();
  void onResponseIsCountPriceSuccess(const ServiceResult& result) override;
  void reserveNow() override;
  // Checks the entries in the variant's order and posts /order/add.
  void orderAdd();
  // The pay screen, with "配套服务" when the reply names no type.
  void onResponseOrderAddSuccess(const ServiceResult& result) override;

  // The first failing check's message for the variant, or empty when the entries pass.
  std::string firstFailedCheck() const;

  // TableViewDataSource / TableViewDelegate
  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(TableView& tableView, int section) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
  // A tap on a row acts as a tap on the row's entry field.
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  std::shared_ptr<SLReserveServiceModel> reserveModel() const { return reserveModel_; }
  std::shared_ptr<SLCountPriceService> countPrice() const { return steps_ ? steps_->countPrice() : nullptr; }
  bool isSubmitting() const { return steps_ && steps_->isSubmitting(); }

  static constexpr double kAdvanceDelay = 0.5;
  static constexpr const char* kDefaultOrderType = "配套服务";
  // The headers of the derived dates, whose taps do nothing.
  static constexpr int kGoDateTag = 103;
  static constexpr int kBackDateTag = 105;

 private:
  void addObserver();
  void removeObservers();
  SectionKind kindOf(int section) const;
  void postDate(const std::string& day, int calendarType);

  std::shared_ptr<SLReserveServiceModel> reserveModel_;
  std::optional<ReserveOrderSteps> steps_;
  int endAnimationFade_ = 0;
  ObserverToken selectedDateObserver_, dateObserver_, personObserver_, timeObserver_;
};

}  // namespace selvaro
