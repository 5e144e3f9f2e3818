#include "app/session/SLThirdSDKModel.h"

namespace selvaro {

SLThirdSDKModel& SLThirdSDKModel::sharedInstance() {
  static SLThirdSDKModel instance;
  return instance;
}

void SLThirdSDKModel::resetForTesting() { sharedInstance() = SLThirdSDKModel(); }

}  // namespace selvaro
