#pragma once
// Endpoint services of the catalogue: city list, city home, product list and a product's booking information.
// None shows a waiting text of its own; the calling screen does.

#include "app/api/services/PayloadService.h"

namespace selvaro {

class SLWantDressService : public SuccessPayloadService {
 public:
  void postWantDress(const Params& params, const SignatureArray& array) { postAPII("/service/city", array, params); }
};

class SLCityThemeService
    : public PayloadService<OnResponseCityThemeSuccess, &OnResponseCityThemeSuccess::onResponseCityThemeSuccess> {
 public:
  void postCountPriceDress(const Params& params, const SignatureArray& array) {
    postAPII("/city/theme", array, params);
  }
};

class SLCityHotCarService
    : public PayloadService<OnResponseHotCarSuccess, &OnResponseHotCarSuccess::onResponseHotCarSuccess> {
 public:
  void postHotCarDress(const Params& params, const SignatureArray& array) { postAPII("/city/car", array, params); }
};

class SLCityShareCarService : public SuccessPayloadService {
 public:
  void postOrderAddDress(const Params& params, const SignatureArray& array) {
    postAPII("/city/sharecar", array, params);
  }
};

class SLProductListService : public SuccessPayloadService {
 public:
  void postProductList(const Params& params, const SignatureArray& array) { postAPII("/service/plist", array, params); }
};

class SLReserveOrderService : public SuccessPayloadService {
 public:
  void postReserveOrderDress(const Params& params, const SignatureArray& array) {
    postAPII("/service/order", array, params);
  }
};

}  // namespace selvaro
