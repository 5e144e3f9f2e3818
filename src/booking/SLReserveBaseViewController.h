#pragma once
// The screen every booking form derives from: loads the product's booking information, draws the fixed frame
// (header, product title, the form's table, the total bar with "立即预定"), keeps the accordion state, reacts to
// the outcome of a login and to failed requests, and moves out of the keyboard's way. The forms fill the table,
// ask for prices and submit the order.

#include <memory>
#include <optional>
#include <string>

#include "app/api/BaseServiceDelegate.h"
#include "app/api/services/CatalogueServices.h"
#include "app/models/SLReserveOrderModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Button;
class Label;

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

  float price() const { return price_; }
  bool isFirst() const { return first_; }
  void setFirst(bool first) { first_ = first; }
  int currSection() const { return currSection_; }
  void setCurrSection(int section) { currSection_ = section; }
  std::shared_ptr<SLReserveOrderModel> reserveOrderModel() const { return reserveOrderModel_; }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<Label> priceLabel() const { return priceLabel_; }
  std::shared_ptr<SLReserveOrderService> reserveOrder() const { return reserveOrder_; }

  static constexpr const char* kTitle = "订单填写";
  static constexpr const char* kReserveText = "立即预定";
  static constexpr const char* kLoading = "加载预定信息";
  static constexpr int kNoSection = 100;
  static constexpr double kHeaderHeight = 90;
  static constexpr double kBarHeight = 50;

  static constexpr const char* kLoginSucceed = "login_succeed";
  static constexpr const char* kLoginCancel = "login_cancel";
  static constexpr const char* kNotificationFailed = "NOTIFICATION_FAILED";
  static constexpr const char* kReserveInfoError = "Notification_ReserveInfoError";

 protected:
  // Whether this screen is the top of its navigation stack (what a person sees, perhaps under a presented flow).
  bool isTopOfStack() const;

 private:
  void createCustomNavBar();
  void createReserveBar();
  void loginSucceed();
  void loginCancel();
  void requestInfoFailed(const Notification& notification);
  void reserveInfoError(const Notification& notification);
  template <class Self>
  ObserverToken observe(const std::string& name, void (Self::*handler)(const Notification&));

  float price_ = 0;
  bool first_ = true;
  std::string id_;
  std::shared_ptr<SLReserveOrderModel> reserveOrderModel_;
  int currSection_ = 0;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> priceLabel_;
  std::shared_ptr<View> reserveBar_;
  std::shared_ptr<SLReserveOrderService> reserveOrder_;

  ObserverToken loginSucceed_, loginCancel_, keyboard_, reserveInfoErrorToken_, failed_;
};

}  // namespace selvaro
