#pragma once
// The booking form of tickets, food and entertainment.

#include "booking/SLReserveBaseViewController.h"

namespace selvaro {

class SLReserveCateAndTicketViewController : public SLReserveBaseViewController {};

}  // namespace selvaro
