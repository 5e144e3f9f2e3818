#include "standin/CataloguePages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "standin/StandinCatalogue.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

constexpr const char* kHtmlType = "text/html; charset=utf-8";
constexpr const char* kProductPagePrefix = "/service/jdetail/hide/1/id/";
constexpr const char* kSiteName = "青枞旅行";
constexpr size_t kRelatedLinks = 4;
constexpr size_t kHomeLinksPerCity = 3;

// Every picture is the same small swatch: the client only needs something that decodes.
constexpr unsigned char kSwatchPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xb8, 0xd9, 0x35, 0x07, 0x2b, 0x62, 0x18, 0x5a, 0x12, 0x00, 0xf9, 0xe7, 0x7f,
    0xc1, 0xe0, 0xb6, 0x70, 0x84, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         escape(title) + "</title>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

std::string link(const std::string& href, const std::string& text) {
  return "<a href=\"" + escape(href) + "\">" + escape(text) + "</a>";
}

std::string homeLink() { return "<p class=\"home\">" + link(kMobileHomePath, "返回首页") + "</p>\n"; }

std::string priceText(const StandinProduct& p) {
  return "￥" + p.price + (p.priceUnit.empty() ? "起" : "/" + p.priceUnit);
}

// Others of the same type in the same city first, then the city's other products.
std::vector<const StandinProduct*> relatedTo(const StandinCatalogue& catalogue, const StandinProduct& product) {
  std::vector<const StandinProduct*> related;
  const StandinCity* city = catalogue.findCity("", product.cityId);
  if (!city) return related;
  for (const std::string& theme : {product.theme, std::string()}) {
    for (const StandinProduct* p : catalogue.productsOf(*city, theme)) {
      if (related.size() == kRelatedLinks) return related;
      if (p != &product && std::find(related.begin(), related.end(), p) == related.end()) related.push_back(p);
    }
  }
  return related;
}

std::string productPage(const StandinCatalogue& catalogue, const StandinProduct& p) {
  std::string place;
  if (const StandinCity* city = catalogue.findCity("", p.cityId))
    place = catalogue.countryOf(*city).name + " · " + city->name;
  if (const StandinServiceType* type = catalogue.serviceType(p.theme)) place += " · " + type->name;

  std::string body = "<h1>" + escape(p.title) + "</h1>\n";
  body += "<p class=\"place\">" + escape(place) + "</p>\n";
  body += "<p class=\"price\">" + escape(priceText(p)) + "</p>\n";
  body += "<p class=\"sales\">评分 " + escape(p.star) + " · " + escape(p.sellnum) + "人已购买</p>\n";
  if (!p.descx.empty()) body += "<p class=\"desc\">" + escape(p.descx) + "</p>\n";
  const auto related = relatedTo(catalogue, p);
  if (!related.empty()) {
    body += "<h2>相关推荐</h2>\n<ul>\n";
    for (const StandinProduct* r : related)
      body += "<li>" + link(productPagePath(r->id), r->title) + " " + escape(priceText(*r)) + "</li>\n";
    body += "</ul>\n";
  }
  return page(p.title, body + homeLink());
}

std::string homePage(const StandinCatalogue& catalogue) {
  std::string body = "<h1>" + std::string(kSiteName) + "</h1>\n";
  for (size_t c = 0; c < catalogue.countries().size(); ++c) {
    std::string cities;
    for (const auto& city : catalogue.cities()) {
      if (city.country != c) continue;
      std::string items;
      size_t shown = 0;
      for (const std::string& theme : catalogue.themesOf(city)) {
        if (shown++ == kHomeLinksPerCity) break;
        const auto products = catalogue.productsOf(city, theme);
        items += "<li>" + link(productPagePath(products.front()->id), products.front()->title) + "</li>\n";
      }
      if (!items.empty()) cities += "<h3>" + escape(city.name) + "</h3>\n<ul>\n" + items + "</ul>\n";
    }
    if (!cities.empty()) body += "<h2>" + escape(catalogue.countries()[c].name) + "</h2>\n" + cities;
  }
  return page(kSiteName, body);
}

std::string notFoundPage() {
  return page("页面不存在", "<h1>页面不存在</h1>\n<p>您访问的商品不存在或已下架。</p>\n" + homeLink());
}

}  // namespace

std::string productPagePath(const std::string& id) { return kProductPagePrefix + id + ".html"; }

void addCataloguePages(StandinServer& server, std::shared_ptr<const StandinCatalogue> catalogue) {
  server.addRoute("GET", kMobileHomePath, [catalogue](const httplib::Request&, httplib::Response& res) {
    res.set_content(homePage(*catalogue), kHtmlType);
  });

  server.addRoutePrefix("GET", kProductPagePrefix, [catalogue](const httplib::Request& req, httplib::Response& res) {
    static const std::string kSuffix = ".html";
    const std::string rest = req.path.substr(std::string(kProductPagePrefix).size());
    const StandinProduct* product = nullptr;
    if (rest.size() > kSuffix.size() && rest.compare(rest.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
      product = catalogue->product(rest.substr(0, rest.size() - kSuffix.size()));
    if (!product) {
      res.status = 404;
      res.set_content(notFoundPage(), kHtmlType);
      return;
    }
    res.set_content(productPage(*catalogue, *product), kHtmlType);
  });

  server.addRoutePrefix("GET", "/images/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(reinterpret_cast<const char*>(kSwatchPng), sizeof kSwatchPng, "image/png");
  });
}

}  // namespace selvaro
