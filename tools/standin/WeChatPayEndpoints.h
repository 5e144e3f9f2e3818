#pragma once
// WeChat Pay's unified order, POST "/pay/unifiedorder" with a signed XML body: checks the app id, the merchant id,
// the required fields and the sign (MD5 with the merchant API key "wechat_pay_api_key"), and answers a signed XML
// reply with a prepay id; a total_fee that is not whole fen from 1 to 2147483647 gets PARAM_ERROR, and an order for a
// trade (out_trade_no) paid already ORDERPAID. "/_standin/wxpay" (mode = ok, fail, result-fail, wrong-sign, silent)
// makes it answer return_code FAIL, result_code FAIL, a reply signed with another key, or nothing at all. POST
// "/_standin/wxpay/paid" with a prepay id it issued plays the traveller paying it in the WeChat app: WeChat Pay then
// posts its signed payment notification to the unified order's notify_url, as it tells a merchant's server. A trade
// pays once: a prepay id of a trade paid already is refused (409).

#include <optional>
#include <string>

namespace selvaro {

class StandinServer;

enum class StandinWeChatPayMode { kOk, kFail, kResultFail, kWrongSign, kSilent };
std::optional<StandinWeChatPayMode> parseStandinWeChatPayMode(const std::string& text);
std::string standinWeChatPayModeName(StandinWeChatPayMode mode);

void addWeChatPayEndpoints(StandinServer& server);

}  // namespace selvaro
