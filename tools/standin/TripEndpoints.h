#pragma once
// The trip calls of the user API, all session calls over the account's own orders: the current and older lists
// "/order/olist" and "/order/clist", the detail "/order/detail", and the state changes "/order/cannel" (an unpaid
// order), "/order/confirm" (a service waiting for the traveller's confirmation) and "/order/review" (a confirmed
// one). Also the control route "/_standin/order", with which a test or a person plays what the stand-in cannot
// see happen: a payment, a guide taking the order, the service coming to its end.

namespace selvaro {

class StandinServer;

void addTripEndpoints(StandinServer& server);

}  // namespace selvaro
