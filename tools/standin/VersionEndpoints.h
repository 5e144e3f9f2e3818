#pragma once
// The two version checks: the operations API's signed "/api/appversion/validate" and the user API's unsigned
// "/api/version_ios"; plus the control "/_standin/update?mode=none|optional|forced" that chooses what they offer.

namespace selvaro {

class StandinServer;

void addVersionEndpoints(StandinServer& server);

}  // namespace selvaro
