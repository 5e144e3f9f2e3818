#pragma once
// Sign-in and registration of the user API: "/user/mcode", "/user/mlogin", "/user/login", "/user/register",
// "/user/auth". A successful login answers {username, token, nonce, avatar, rongtoken} and opens a session.

namespace selvaro {

class StandinServer;

void addAccountEndpoints(StandinServer& server);

}  // namespace selvaro
