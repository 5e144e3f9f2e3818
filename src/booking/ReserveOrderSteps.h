#pragma once
// The two procedures every booking form shares: the price quote after a count change, and the new order with the
// pay screen opened after it. A form owns one; the services answer the form itself (its onResponse callbacks).

#include <memory>
#include <string>

#include "app/api/services/OrderServices.h"

namespace selvaro {

class SLReserveBaseViewController;

class ReserveOrderSteps {
 public:
  // Main thread only, as every step below.
  explicit ReserveOrderSteps(std::weak_ptr<SLReserveBaseViewController> form) : form_(std::move(form)) {}

  // Shows "计算价格" and asks /order/price for the counts of product sid, signed with the session's values.
  void quote(const std::string& pnum, const std::string& pnum2);
  // The reply of the latest quote is dropped (the form is covered or gone).
  void dropQuoteReply();
  std::shared_ptr<SLCountPriceService> countPrice() const { return countPrice_; }

  // Posts /order/add under "正在下单": the session's username and token are added to fields, and every sent value
  // plus the nonce is signed. Sends nothing (and answers false) while an earlier order of the form still waits.
  bool submit(Params fields);
  // An /order/add is waiting for its reply, or its pay screen is about to open.
  bool isSubmitting() const { return !orderAdd_.expired() || payPending_; }
  // The new order's reply: ends editing, and 0.3 s later pushes the pay screen with the reply's "id" and "type"
  // (first hiding every prompt when hidePrompts is set).
  void openPayScreen(const Value& reply, bool hidePrompts = false);

  static constexpr const char* kCountingPrice = "计算价格";
  static constexpr const char* kOrdering = "正在下单";
  static constexpr double kPayDelay = 0.3;

 private:
  std::weak_ptr<SLReserveBaseViewController> form_;
  std::shared_ptr<SLCountPriceService> countPrice_;
  std::weak_ptr<SLOrderAddService> orderAdd_;
  bool payPending_ = false;
};

}  // namespace selvaro
