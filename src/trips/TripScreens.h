#pragma once
// The trips' screens as the other folders ask for them (app/ui/Screens.h): the trip list, one order's detail and
// its review. Called once at start-up.

namespace selvaro {

void provideTripScreens();

}  // namespace selvaro
