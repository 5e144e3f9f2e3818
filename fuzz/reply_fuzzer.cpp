// Outside bytes as a user-API reply: the envelope rules of the service layer, then the payload mapped into every
// kind of model and reply object the screens build from it, archived and copied as the screens do.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzApp.h"
#include "app/api/BaseServiceDelegate.h"
#include "app/api/services/CatalogueServices.h"
#include "app/models/LLObjBuilder.h"
#include "app/models/SLCountryInfoModel.h"
#include "app/models/SLHomeHotCarModel.h"
#include "app/models/SLHomeSpliceModel.h"
#include "app/models/SLProListItemModel.h"
#include "app/models/SLReserveOrderModel.h"
#include "booking/models/BookingModelChoice.h"

namespace selvaro {
namespace {

template <typename M>
void mapInto(const Value& v) {
  auto model = std::make_shared<M>();
  model->setAttributes(v);
  (void)model->NSDictionaryFromSelf();
  auto copy = model->mutableCopy();
  if (copy) (void)BaseModelClass::unarchive<M>(copy->archive());
}

void mapEverywhere(const Value& v) {
  mapInto<SLReserveOrderModel>(v);
  mapInto<SLProListItemModel>(v);
  mapInto<SLCountryInfoModel>(v);
  mapInto<SLHomeHotCarModel>(v);
  mapInto<SLHomeSpliceModel>(v);
  for (const char* cls : {"SLLoginObj", "SLRandomNumObj", "SLCancelOrderObj"}) (void)LLObjBuilder::buildObjWithData(v, cls);
  // Orders as the pay screen and the order detail decode them, by their own type name.
  const std::string type = v.is_object() && v.contains("type") && v["type"].is_string() ? v["type"].get<std::string>() : "";
  for (const char* name : {"接送机", "包车畅游", "门票", "美食娱乐", "WIFI"}) {
    (void)decodeOrderModel(name, OrderScreen::Pay, v);
    (void)decodeOrderModel(name, OrderScreen::Detail, v);
  }
  (void)decodeOrderModel(type, OrderScreen::Pay, v);
  (void)decodeCombinedEntry(v);
}

class Receiver : public BaseServiceDelegate, public OnResponseSuccess, public OnResponseFailed {
 public:
  void onResponseSuccess(const ServiceResult& result) override {
    mapEverywhere(result.payload);
    if (result.payload.is_object()) {
      for (const auto& [key, member] : result.payload.items()) {
        mapEverywhere(member);
        if (member.is_array())
          for (const auto& element : member) mapEverywhere(element);
      }
    }
  }
  void onResponseFailed(const ServiceError&) override {}
};

}  // namespace
}  // namespace selvaro

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace selvaro;
  fuzz::bootOnce();
  fuzz::answerWith(std::string(reinterpret_cast<const char*>(data), size), "application/json");
  auto receiver = std::make_shared<Receiver>();
  auto service = std::make_shared<SLReserveOrderService>();
  service->setDelegate(receiver);
  service->postReserveOrderDress({{"id", "1"}}, {"1"});
  fuzz::settle();
  return 0;
}
