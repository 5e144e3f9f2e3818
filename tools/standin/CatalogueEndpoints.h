#pragma once
// The catalogue calls of the user API, all signed form posts: the city home's "/city/theme", "/city/car" and
// "/city/sharecar", the city list "/service/city", the paged product list "/service/plist" and the booking
// information "/service/order" (a session call); plus the mobile web pages (CataloguePages). Cities are found by
// their ids or by the names a located phone sends in their place.

#include "platform/foundation/Value.h"

namespace selvaro {

class StandinServer;
struct StandinProduct;

void addCatalogueEndpoints(StandinServer& server);

// What "/service/order" answers for the product: the type's defaults with the product's entries over them, and
// bookable dates ("open_date") from tomorrow on unless the data lists its own.
Value standinBookingInfo(const StandinProduct& product);

}  // namespace selvaro
