#pragma once
// Alipay's server, as far as the stand-in plays it. POST "/_standin/alipay/paid" with `order`, the signed order
// string the traveller paid in the Alipay app (the simulated Alipay app reports each payment there): an order whose
// signature verifies with the merchant's public key ("alipay_public_key") is recorded as paid, and Alipay's
// notification, signed with its own key (the stand-in's setting "alipay_notify_private_key"), is posted to the
// order's notify_url, as Alipay tells a merchant's server. A total_fee that is not yuan with at most two decimals
// (0.01 to 100000000.00) is refused (400) with what is wrong with it. A trade (out_trade_no) pays once: another order
// for it, however worded, is refused (409).

namespace selvaro {

class StandinServer;

void addAlipayEndpoints(StandinServer& server);

}  // namespace selvaro
