#pragma once
// The booking form of airport pick-up and drop-off.

#include "booking/SLReserveBaseViewController.h"

namespace selvaro {

class SLReserveSpliceViewController : public SLReserveBaseViewController {};

}  // namespace selvaro
