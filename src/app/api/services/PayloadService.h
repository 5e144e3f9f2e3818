#pragma once
// The endpoint services that hand the reply's payload unchanged to one callback of their delegate.

#include "app/api/SLbaseService.h"

namespace selvaro {

template <typename I, void (I::*Callback)(const ServiceResult&)>
class PayloadService : public SLbaseService {
 public:
  void processResponseObject(const Value& payload) override {
    answer(Callback, [&payload] { return ServiceResult::ofPayload(payload); });
  }
};

// The most common one: onResponseSuccess with the payload.
using SuccessPayloadService = PayloadService<OnResponseSuccess, &OnResponseSuccess::onResponseSuccess>;

}  // namespace selvaro
