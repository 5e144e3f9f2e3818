#pragma once
// The screen on which a traveller pays one order: the order's payment data, the summary header or the combined
// order's sub-orders, the contact rows, the two pay methods, the total, and "立即支付", which confirms the price
// and hands the order to Alipay or WeChat Pay. A paid order leads back to the start screen and on to the trips.
//
// Callers create it, call setId with the order id and the order-type name, and push it.

#include <memory>
#include <string>
#include <vector>

#include "app/api/BaseServiceDelegate.h"
#include "app/ui/SLBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/loop/TaskHandle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewProtocols.h"

namespace selvaro {

class Button;
class SLBaseReseverModel;
class SLOrderPayService;
class SLOrderPaymentService;
class SLPayGroupController;
class TableView;

class SLPayViewController : public SLBaseViewController,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public AlertViewDelegate,
                            public OnResponseSuccess,
                            public OnResponseOrderPaySuccess {
 public:
  SLPayViewController();
  ~SLPayViewController() override;

  // Called before the screen is pushed: keeps the order id and the order-type name and asks at once for the
  // order's payment data.
  void setId(const std::string& orderId, const std::string& type);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // "立即支付": confirms the price of the order with the server, then pays with the chosen method.
  void payNow();
  // The payment went through: a tip, and 2 s later back to the start screen, which opens the trips.
  void OrderPaySucceed();
  // The payment was cancelled: asks whether to go back to the trips or stay and pay again.
  void OrderPayCancel();
  void alert(const std::string& title, const std::string& message);

  // The "/order/payment" reply, then the "/order/pay" reply.
  void onResponseSuccess(const ServiceResult& result) override;
  void onResponseOrderPaySuccess(const ServiceResult& result) override;

  int numberOfSectionsInTableView(TableView& tableView) override;
  int numberOfRowsInSection(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  const std::string& orderId() const { return id_; }
  const std::string& type() const { return type_; }
  const std::string& subType() const { return subType_; }
  int section() const { return section_; }
  const std::string& payType() const { return payType_; }
  std::shared_ptr<SLBaseReseverModel> reserveModel() const { return reserveModel_; }
  const std::vector<std::shared_ptr<SLBaseReseverModel>>& groupArray() const { return groupArray_; }
  const std::string& ordid() const { return ordid_; }
  const std::string& price() const { return price_; }
  const std::string& prfprice() const { return prfprice_; }
  const std::string& confirm() const { return confirm_; }
  const std::string& realOrder() const { return realOrder_; }
  const std::string& realtitle() const { return realtitle_; }
  const std::string& realFee() const { return realFee_; }
  // Null until the payment data arrived.
  std::shared_ptr<TableView> tableView() const { return tableView_; }
  std::shared_ptr<Button> payButton() const { return payButton_; }
  std::shared_ptr<SLPayGroupController> payGroupVC() const { return payGroupVC_; }
  // The total as the total row shows it, before "￥".
  std::string totalText() const;

  static constexpr const char* kTitle = "支付页面";
  static constexpr const char* kAlipay = "使用支付宝";
  static constexpr const char* kWeChatPay = "使用微信支付";
  static constexpr const char* kCombinedOrder = "组合订单";
  static constexpr const char* kLoadingText = "加载订单数据";
  static constexpr const char* kConfirmingText = "正在确认价格";
  static constexpr const char* kPayNowTitle = "立即支付";
  static constexpr const char* kConfirmingTitle = "正在客服确认中";
  static constexpr const char* kNoOrderToast = "无订单编码";
  static constexpr const char* kBadPriceToast = "数据错误,请重新支付";
  static constexpr const char* kBadDataToast = "订单数据错误,请返回重试";
  static constexpr const char* kSucceedTip = "支付成功  即将跳转[我的行程]";
  static constexpr const char* kCancelledTip = "您已取消支付";
  static constexpr const char* kCancelTitle = "取消支付";
  static constexpr const char* kCancelMessage = "您已取消支付,需要返回行程还是留在该页面?";
  static constexpr const char* kStayButton = "留在该页";
  static constexpr const char* kBackButton = "返回行程";
  static constexpr const char* kSucceedEvent = "支付成功";
  static constexpr const char* kCancelEvent = "支付取消";
  static constexpr double kNavigationBarHeight = 64;
  static constexpr double kPayButtonHeight = 50;
  static constexpr double kLeaveDelay = 2.0;

 private:
  void buildNavigationBar();
  void buildContent(const Value& reply);
  std::shared_ptr<View> makeTableHeader();
  void markPayMethodRows();
  void payWithAlipay();
  void payWithWeChat();
  void alipayResult(const Value& result);
  void weChatPayResult(bool succeeded);
  // The pay screen hands over one payment at a time and listens for its result only until it arrives.
  void awaitPayment(int sdkType);
  void endWaiting();
  void leaveToTrips();

  std::string id_;
  std::string type_;
  std::string subType_;
  int section_ = 0;
  std::shared_ptr<SLBaseReseverModel> reserveModel_;
  std::vector<std::shared_ptr<SLBaseReseverModel>> groupArray_;
  std::string ordid_, price_, prfprice_, confirm_;
  std::string payType_ = kAlipay;
  std::string realOrder_, realtitle_, realFee_;

  std::shared_ptr<SLOrderPaymentService> paymentS_;
  std::shared_ptr<SLOrderPayService> orderPayS_;
  std::shared_ptr<SLPayGroupController> payGroupVC_;
  std::shared_ptr<TableView> tableView_;
  std::shared_ptr<Button> payButton_;
  std::vector<ObserverToken> observers_;
  int awaiting_ = 0;  // the flow code of the payment handed over and not yet answered, else 0
  ScopedTask leaveTask_;
};

}  // namespace selvaro
