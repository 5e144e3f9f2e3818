#pragma once
// Alipay's server, as far as the stand-in plays it. POST "/_standin/alipay/paid" with `order`, the signed order
// string the traveller paid in the Alipay app (the simulated Alipay app reports each payment there): an order whose
// signature verifies with the merchant's public key ("alipay_public_key") is recorded as paid, and Alipay's
// notification, signed with its own key (the stand-in's setting "alipay_notify_private_key"), is posted to the
// order's notify_url, as Alipay tells a merchant's server. An order string pays once: a repeat is refused (409).

namespace selvaro {

class StandinServer;

void addAlipayEndpoints(StandinServer& server);

}  // namespace selvaro
