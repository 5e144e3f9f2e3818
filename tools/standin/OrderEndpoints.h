#pragma once
// The order calls of the user API, all session calls: the quote "/order/price", the new order "/order/add", the
// payment data "/order/payment" and the price confirmation "/order/pay". Quotes and order prices come from the
// product's unit price and the counts; an order is seen only by the account that placed it.

namespace selvaro {

class StandinServer;

void addOrderEndpoints(StandinServer& server);

}  // namespace selvaro
