#include "app/api/services/TripServices.h"

#include "app/models/LLObjBuilder.h"

namespace selvaro {

void SLCancelService::processResponseObject(const Value&) {
  answer(&OnResponseCancelOrderSuccess::onResponseCancelOrderSuccess,
         [] { return LLObjBuilder::buildObjWithData(Value{{"backFlag", "0"}}, "SLCancelOrderObj"); }, "取消成功！");
}

}  // namespace selvaro
