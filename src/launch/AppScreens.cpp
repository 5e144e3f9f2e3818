#include "launch/AppScreens.h"

#include "catalogue/CatalogueScreens.h"
#include "pay/PayScreens.h"
#include "trips/TripScreens.h"

namespace selvaro {

void provideAppScreens() {
  provideCatalogueScreens();
  providePayScreens();
  provideTripScreens();
}

}  // namespace selvaro
