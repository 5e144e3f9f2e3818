#pragma once
// The pay screen as the other folders ask for it (app/ui/Screens.h). Called once at start-up.

namespace selvaro {

void providePayScreens();

}  // namespace selvaro
