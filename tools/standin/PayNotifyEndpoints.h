#pragma once
// The merchant server's side of a payment: the notifications Alipay ("/alipay/notifyurlapp.html", a form signed
// with Alipay's RSA key, checked with the stand-in's "alipay_notify_public_key") and WeChat Pay
// ("/wechat/notifyurl.html", XML signed with the merchant API key "wechat_pay_api_key") post once a traveller paid.
// As a merchant confirms a payment against its own record, a notification counts only when it verifies, names this
// merchant (Alipay's seller_id, WeChat Pay's appid and mch_id) and reports a payment the stand-in saw made while it
// played the provider, for that order and amount. It then marks the order paid when the order still waits and the
// amount is what it was charged. Each payment is acted on once: a repeated notification is acknowledged and changes
// nothing. Anything else changes nothing and is answered as a failure.

namespace selvaro {

class StandinServer;

void addPayNotifyEndpoints(StandinServer& server);

}  // namespace selvaro
