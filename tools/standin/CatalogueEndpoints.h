#pragma once
// The catalogue calls of the user API, all signed form posts: the city home's "/city/theme", "/city/car" and
// "/city/sharecar", the city list "/service/city", the paged product list "/service/plist" and the booking
// information "/service/order" (a session call); plus the mobile web pages (CataloguePages). Cities are found by
// their ids or by the names a located phone sends in their place.

namespace selvaro {

class StandinServer;

void addCatalogueEndpoints(StandinServer& server);

}  // namespace selvaro
