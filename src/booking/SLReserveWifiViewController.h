#pragma once
// The booking form of WiFi and other services.

#include "booking/SLReserveBaseViewController.h"

namespace selvaro {

class SLReserveWifiViewController : public SLReserveBaseViewController {};

}  // namespace selvaro
