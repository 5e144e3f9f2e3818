#pragma once
// The catalogue's screens as the other folders ask for them (app/ui/Screens.h): the start screen and the home of
// the located city. Called once at start-up.

namespace selvaro {

void provideCatalogueScreens();

}  // namespace selvaro
