#pragma once
// Every folder's screens made known to the others (app/ui/Screens.h), the start screen among them. The shell
// calls this once before it launches the app; so does everything else that boots the app (the test harness,
// benchmarks, fuzz targets).

namespace selvaro {

void provideAppScreens();

}  // namespace selvaro
