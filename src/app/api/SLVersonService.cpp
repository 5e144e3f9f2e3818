#include "app/api/SLVersonService.h"

namespace selvaro {

void SLVersonService::postVerson(SLNetWorkManager::ResultListener resultListener,
                                 SLNetWorkManager::FailureListener failureListener) {
  Value params = {{"appProduct", "1"}, {"appSystem", "2"}, {"versionNo", kVersionNo}, {"group", "Operation"}};
  SLNetWorkManager::sharedClient().postNewOPRequset(kPath, std::move(params), std::move(failureListener),
                                                    std::move(resultListener));
}

}  // namespace selvaro
