#pragma once
// The app-version validation on the operations API. The application delegate reaches it through the service
// base's shared instance; it uses none of the user-API machinery.

#include "app/AppVersion.h"
#include "app/api/SLNetWorkManager.h"
#include "app/api/SLbaseService.h"

namespace selvaro {

class SLVersonService : public SLbaseService {
 public:
  // Any thread; the listeners run on the main loop.
  void postVerson(SLNetWorkManager::ResultListener resultListener, SLNetWorkManager::FailureListener failureListener);

  static constexpr const char* kPath = "/api/appversion/validate";
  static constexpr const char* kVersionNo = kAppShortVersion;
};

}  // namespace selvaro
