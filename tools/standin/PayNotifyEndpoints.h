#pragma once
// The merchant server's side of a payment: the notifications Alipay ("/alipay/notifyurlapp.html", a form signed
// with Alipay's RSA key, checked with "alipay_notify_public_key") and WeChat Pay ("/wechat/notifyurl.html", XML
// signed with the merchant API key "wechat_pay_api_key") post once a traveller paid. A notification that verifies,
// reports a successful payment and names an order by its number with the amount charged for it marks that order
// paid; anything else changes nothing and is answered as a failure.

namespace selvaro {

class StandinServer;

void addPayNotifyEndpoints(StandinServer& server);

}  // namespace selvaro
