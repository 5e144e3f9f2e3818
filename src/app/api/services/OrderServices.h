#pragma once
// Endpoint services of booking and payment: price, new order, payment information and payment.
// None shows a waiting text of its own; the calling screen does.

#include "app/api/services/PayloadService.h"

namespace selvaro {

class SLCountPriceService
    : public PayloadService<OnResponseIsCountPriceSuccess, &OnResponseIsCountPriceSuccess::onResponseIsCountPriceSuccess> {
 public:
  void postCountPriceDress(const Params& params, const SignatureArray& array) {
    postAPII("/order/price", array, params);
  }
};

class SLOrderAddService
    : public PayloadService<OnResponseOrderAddSuccess, &OnResponseOrderAddSuccess::onResponseOrderAddSuccess> {
 public:
  void postOrderAddDress(const Params& params, const SignatureArray& array) { postAPII("/order/add", array, params); }
  bool changesServer() const override { return true; }
};

class SLOrderPaymentService : public SuccessPayloadService {
 public:
  void postOrderAddDress(const Params& params, const SignatureArray& array) {
    postAPII("/order/payment", array, params);
  }
};

class SLOrderPayService
    : public PayloadService<OnResponseOrderPaySuccess, &OnResponseOrderPaySuccess::onResponseOrderPaySuccess> {
 public:
  void postOrderPayDress(const Params& params, const SignatureArray& array) { postAPII("/order/pay", array, params); }
  bool changesServer() const override { return true; }
};

}  // namespace selvaro
