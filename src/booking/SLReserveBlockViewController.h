#pragma once
// The booking form of chartered car and carpool.

#include "booking/SLReserveBaseViewController.h"

namespace selvaro {

class SLReserveBlockViewController : public SLReserveBaseViewController {};

}  // namespace selvaro
