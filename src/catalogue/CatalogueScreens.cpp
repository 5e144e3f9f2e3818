#include "catalogue/CatalogueScreens.h"

#include "app/ui/Screens.h"
#include "catalogue/SLHomeViewController.h"
#include "catalogue/SLMainViewController.h"

namespace selvaro {

void provideCatalogueScreens() {
  Screens::provide<screens::Start, SLMainViewController>(
      [](const screens::Start&) { return ViewController::create<SLMainViewController>(); });

  Screens::provide<screens::CityHome, SLHomeViewController>([](const screens::CityHome&) {
    auto home = ViewController::create<SLHomeViewController>();
    home->startLocation();
    return home;
  });
}

}  // namespace selvaro
