#pragma once
// The callbacks between endpoint services and screens. A delegate derives from BaseServiceDelegate and from
// the callback interfaces it answers; a service sends a callback (and builds its reply object, and shows its
// confirmation toast) only when its delegate answers it, the way the phone platform asks respondsToSelector.

#include <memory>
#include <string>

#include "app/api/ServiceResult.h"

namespace selvaro {

class BaseServiceDelegate {
 public:
  virtual ~BaseServiceDelegate() = default;
};

#define SELVARO_SERVICE_CALLBACK(Interface, method, ArgType) \
  class Interface {                                          \
   public:                                                   \
    virtual ~Interface() = default;                          \
    virtual void method(ArgType arg) = 0;                    \
  };

SELVARO_SERVICE_CALLBACK(OnResponseSuccess, onResponseSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseSuccessLoginSDK, onResponseSuccessLoginSDK, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseFailed, onResponseFailed, const ServiceError&)
SELVARO_SERVICE_CALLBACK(OnResponseUpdatePicSuccess, onResponseUpdatePicSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseDownloadPicSuccess, onResponseDownloadPicSuccess, const std::string&)
SELVARO_SERVICE_CALLBACK(OnResponseCancelOrderSuccess, onResponseCancelOrderSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseListOrderSuccess, onResponseListOrderSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponsePayVerifySuccess, onResponsePayVerifySuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseCheckVersonSuccess, onResponseCheckVersonSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseIsCountPriceSuccess, onResponseIsCountPriceSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseOrderAddSuccess, onResponseOrderAddSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseCityThemeSuccess, onResponseCityThemeSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseHotCarSuccess, onResponseHotCarSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseDownPingjiaSuccess, onResponseDownPingjiaSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseEditPicAvatarSuccess, onResponseEditPicAvatarSuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseOrderPaySuccess, onResponseOrderPaySuccess, const ServiceResult&)
SELVARO_SERVICE_CALLBACK(OnResponseVersionSuccess, onResponseVersionSuccess, const ServiceResult&)

#undef SELVARO_SERVICE_CALLBACK

// The delegate as the callback interface I, or null when it does not answer that callback.
template <typename I>
I* answering(const std::shared_ptr<BaseServiceDelegate>& delegate) {
  return dynamic_cast<I*>(delegate.get());
}

}  // namespace selvaro
