#pragma once
// WeChat's OAuth code exchange, GET "/sns/oauth2/access_token?appid&secret&code&grant_type": checks the app id
// and secret and answers {access_token, expires_in, refresh_token, openid, scope, unionid} or {errcode, errmsg}.

namespace selvaro {

class StandinServer;

void addWeChatEndpoints(StandinServer& server);

}  // namespace selvaro
