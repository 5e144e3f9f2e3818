#pragma once
// Installs the network layer's page loader and image cache as the UI kit's shared loaders, over the shared
// transport; called at app start and by the test harness (each call starts with an empty memory cache).

namespace selvaro {

void installNetLoaders();

}  // namespace selvaro
