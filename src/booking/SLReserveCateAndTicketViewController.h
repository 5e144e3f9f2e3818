#pragma once
// The booking form of admission tickets and of food and entertainment. The booking information's sub-type picks
// one of five variants (ordinary; one-day and two-day park tickets with the park of each day; a ticket split by
// sex; a special ticket with an hour slot) or a date-only form for any other product; each variant has its own
// sections, checks and order fields. A quote follows every count change; the new order opens the pay screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "booking/ReserveOrderSteps.h"
#include "booking/SLReserveBaseViewController.h"
#include "booking/models/SlReserveTicketModel.h"

namespace selvaro {

class SLPersonNumberCell;
class SLTimeCell;

class SLReserveCateAndTicketViewController : public SLReserveBaseViewController,
                                             public OnResponseIsCountPriceSuccess,
                                             public OnResponseOrderAddSuccess {
 public:
  enum class Variant { Ordinary, OneDayPark, TwoDayPark, SexSplit, Special, Other };
  // What a table section holds; the variant decides the list.
  enum class SectionKind { Date, ParkKind, FirstDayPark, SecondDayPark, HourSlot, Counters, Contact, Coupon, Empty };

  // The first matching test decides: "门票(普通票券)" or the type "美食娱乐", then the park, sex-split and special
  // sub-types; anything else (also no booking information yet) is Other.
  static Variant variantOf(const SLReserveOrderModel* info);
  static std::vector<SectionKind> sectionsOf(Variant variant);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  Variant variant() const { return variantOf(reserveOrderModel().get()); }

  // The accordion's automatic advance after a date or a choice pick.
  void sectionWillChange(const Notification& notification);
  // Ends the automatic advance until the form is shown again.
  void unloadNotificationAnmia();
  // Asks /order/price for the current adults and children.
  void countPriceWithPersonChange();
  void onResponseIsCountPriceSuccess(const ServiceResult& result) override;
  void reserveNow() override;
  // Trims the typed entries, checks them in the variant's order and posts /order/add.
  void orderAdd();
  void onResponseOrderAddSuccess(const ServiceResult& result) override;

  // The first failing check's message for the variant, or empty when the entries pass.
  std::string firstFailedCheck() const;
  // The variant's /order/add fields without the session's username and token.
  Params orderFields() const;

  // TableViewDataSource / TableViewDelegate
  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(TableView& tableView, int section) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
  // A tap on a row acts as a tap on what covers it: a choice's mark, or the row's entry field.
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

  std::shared_ptr<SlReserveTicketModel> ticketModel() const { return ticketModel_; }
  std::shared_ptr<SLCountPriceService> countPrice() const { return steps_ ? steps_->countPrice() : nullptr; }
  bool isSubmitting() const { return steps_ && steps_->isSubmitting(); }

  static constexpr double kAdvanceDelay = 0.5;
  static constexpr const char* kNotBookable = "该产品暂不支持在线预定";

 private:
  void addObserver();
  void removeObservers();
  SectionKind kindOf(int section) const;
  bool isCollapsible(SectionKind kind) const;
  std::vector<std::string> counterTitles() const;
  void configureCounter(SLPersonNumberCell& cell, int row);
  void configureChoice(SLTimeCell& cell, SectionKind kind, int row);
  // Reopens section `open` (or none, with kNoSection) after the advance delay; the form is held until then.
  void advanceLater(int open, int reload, bool stop = false);

  std::shared_ptr<SlReserveTicketModel> ticketModel_;
  std::optional<ReserveOrderSteps> steps_;
  ObserverToken personObserver_, dateObserver_, timeObserver_;
};

}  // namespace selvaro
