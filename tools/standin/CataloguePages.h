#pragma once
// The mobile web site over the catalogue, as plain HTML: the home page "/service/index.html", a page per product
// at "/service/jdetail/hide/1/id/<id>.html" (an unknown one answers a 404 page) and the pictures under
// "/images/" that the catalogue replies name.

#include <memory>
#include <string>

namespace selvaro {

class StandinServer;
class StandinCatalogue;

inline constexpr const char* kMobileHomePath = "/service/index.html";
std::string productPagePath(const std::string& id);

void addCataloguePages(StandinServer& server, std::shared_ptr<const StandinCatalogue> catalogue);

}  // namespace selvaro
