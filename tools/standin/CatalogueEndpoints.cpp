#include "standin/CatalogueEndpoints.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

#include "standin/CataloguePages.h"
#include "standin/StandinCatalogue.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

using Catalogue = std::shared_ptr<const StandinCatalogue>;

constexpr long long kMaxPageSize = 100;
constexpr long long kDefaultOpenDays = 60;
constexpr long long kMaxOpenDays = 366;

// Pictures in the data are paths on this server, whose port is known only once it runs.
std::string absolute(const StandinServer& server, const std::string& path) {
  return !path.empty() && path.front() == '/' ? server.baseUrl() + path : path;
}

std::string dateFromToday(long long days) { return StandinCalendar().date(days); }

std::optional<long long> positiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  const long long n = std::stoll(text);
  return n > 0 ? std::optional<long long>(n) : std::nullopt;
}

Value listItem(const StandinServer& server, const StandinProduct& p) {
  return {{"id", p.id},           {"title", p.title},        {"pic", absolute(server, p.pic)},
          {"price", p.price},     {"old_price", p.oldPrice}, {"price_unit", p.priceUnit},
          {"sellnum", p.sellnum}, {"star", p.star},          {"theme", p.theme}};
}

Value cityEntry(const StandinCatalogue& catalogue, const StandinCity& city) {
  return {{"id", city.id},          {"name", city.name},
          {"name_en", city.nameEn}, {"country_id", catalogue.countryOf(city).countryId},
          {"city_id", city.cityId}, {"is_hot", city.hot ? "1" : "0"}};
}

Value carpoolEntry(const StandinServer& server, const StandinProduct& p) {
  return {{"id", p.id},
          {"title", p.title},
          {"date", dateFromToday(p.carpool.departsInDays)},
          {"price", p.price},
          {"pic", absolute(server, p.pic)},
          {"total_nums", p.carpool.totalNums},
          {"nums", p.carpool.nums},
          {"end_time", dateFromToday(p.carpool.closesInDays) + " 18:00"}};
}

}  // namespace

Value standinBookingInfo(const StandinProduct& p) {
  Value info = {{"min_people", "1"},
                {"max_people", "10"},
                {"min_people2", "0"},
                {"max_people2", "0"},
                {"stype", ""},
                {"open_hour", Value::array()},
                {"first_date_open_hour", Value::array()}};
  for (const auto& [key, value] : p.booking.items()) info[key] = value;

  const long long openDays = std::clamp<long long>(getInt(info, "open_days", kDefaultOpenDays), 0, kMaxOpenDays);
  info.erase("open_days");
  if (const Value* dates = getMember(info, "open_date"); !dates || !dates->is_array()) {
    const StandinCalendar calendar;
    Value generated = Value::array();
    for (long long d = 1; d <= openDays; ++d) generated.push_back(calendar.date(d));
    info["open_date"] = std::move(generated);
  }
  info["id"] = p.id;
  info["title"] = p.title;
  info["type"] = p.orderType;
  info["price"] = p.price;
  if (!info.contains("unit")) info["unit"] = p.priceUnit;
  return info;
}

namespace {

StandinReply missing() { return StandinReply::error("1000", "参数丢失"); }

const StandinCity* cityOf(const StandinCatalogue& catalogue, const StandinCall& call) {
  return catalogue.findCity(call.field("country_id"), call.field("city_id"));
}

void addCityHome(StandinServer& server, const Catalogue& catalogue) {
  server.addForm("/city/theme", StandinAccess::kPublic, [&server, catalogue](const StandinCall& call) {
    if (!call.has("country_id") || !call.has("city_id")) return missing();
    // An unknown place has no service types, which sends the person to the city list.
    Value data = {{"theme", Value::array()}, {"image", ""}};
    if (const StandinCity* city = cityOf(*catalogue, call)) {
      data["theme"] = catalogue->themesOf(*city);
      data["image"] = absolute(server, city->image);
    }
    return StandinReply::ok(std::move(data));
  });

  // Each group shows its first few products; all of them are in the product list of the group's tag.
  constexpr size_t kGroupPages = 5;
  server.addForm("/city/car", StandinAccess::kPublic, [&server, catalogue](const StandinCall& call) {
    if (!call.has("country_id") || !call.has("city_id")) return missing();
    Value groups = Value::array();
    if (const StandinCity* city = cityOf(*catalogue, call)) {
      for (const StandinHotGroup* g : catalogue->hotGroupsOf(*city)) {
        const auto products = catalogue->productsOf(*city, "locals", g->nameEn);
        Value shown = Value::array();
        for (size_t i = 0; i < products.size() && i < kGroupPages; ++i) shown.push_back(listItem(server, *products[i]));
        groups.push_back({{"name", g->name},
                          {"name_en", g->nameEn},
                          {"descx", g->descx},
                          {"pic", absolute(server, g->pic)},
                          {"nums", std::to_string(products.size())},
                          {"product", std::move(shown)}});
      }
    }
    return StandinReply::ok(std::move(groups));
  });

  server.addForm("/city/sharecar", StandinAccess::kPublic, [&server, catalogue](const StandinCall& call) {
    if (!call.has("country_id") || !call.has("city_id")) return missing();
    Value carpools = Value::array();
    if (const StandinCity* city = cityOf(*catalogue, call)) {
      for (const StandinProduct* p : catalogue->carpoolsOf(*city)) carpools.push_back(carpoolEntry(server, *p));
    }
    return StandinReply::ok(std::move(carpools));
  });
}

// The hot cities first, whatever the group is called; then one group per country, in the data's order.
Value cityList(const StandinCatalogue& catalogue) {
  Value hot = Value::array();
  for (const auto& city : catalogue.cities())
    if (city.hot) hot.push_back(cityEntry(catalogue, city));
  Value groups = Value::array();
  groups.push_back({{"name", "热门城市"}, {"list", std::move(hot)}});
  for (size_t c = 0; c < catalogue.countries().size(); ++c) {
    Value list = Value::array();
    for (const auto& city : catalogue.cities())
      if (city.country == c) list.push_back(cityEntry(catalogue, city));
    if (!list.empty()) groups.push_back({{"name", catalogue.countries()[c].name}, {"list", std::move(list)}});
  }
  return groups;
}

void addLists(StandinServer& server, const Catalogue& catalogue) {
  // Callers sign the time stamp and the salt only, not the (empty) ID they send.
  auto cities = [catalogue](const StandinCall& call) {
    if (auto absent = call.require({"timestamp"})) return *absent;
    return StandinReply::ok(cityList(*catalogue));
  };
  server.addForm("/service/city", {StandinAccess::kPublic, cities, std::vector<std::string>{"timestamp"}});

  // A hot car-tour group's list adds `tags_id`; an empty theme lists every type of the city.
  server.addForm("/service/plist", StandinAccess::kPublic, [&server, catalogue](const StandinCall& call) {
    for (const char* name : {"country_id", "city_id", "theme", "pageNo", "pageSize"})
      if (!call.has(name)) return missing();
    const auto pageNo = positiveNumber(call.field("pageNo")), pageSize = positiveNumber(call.field("pageSize"));
    if (!pageNo || !pageSize || *pageSize > kMaxPageSize) return StandinReply::error("1006", "参数错误");
    std::vector<const StandinProduct*> products;
    if (const StandinCity* city = cityOf(*catalogue, call))
      products = catalogue->productsOf(*city, call.field("theme"), call.field("tags_id"));
    Value list = Value::array();
    const size_t total = products.size(), size = static_cast<size_t>(*pageSize);
    if (static_cast<size_t>(*pageNo - 1) < (total + size - 1) / size) {
      const size_t first = static_cast<size_t>(*pageNo - 1) * size;
      for (size_t i = first; i < total && i < first + size; ++i) list.push_back(listItem(server, *products[i]));
    }
    return StandinReply::ok({{"count", total}, {"list", std::move(list)}});
  });
}

void addBooking(StandinServer& server, const Catalogue& catalogue) {
  server.addForm("/service/order", StandinAccess::kSession, [catalogue](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    const StandinProduct* product = catalogue->product(call.field("id"));
    if (!product) return StandinReply::error("1007", "商品不存在");
    return StandinReply::ok(standinBookingInfo(*product));
  });
}

}  // namespace

void addCatalogueEndpoints(StandinServer& server) {
  auto catalogue = std::make_shared<const StandinCatalogue>(server.data());
  addCityHome(server, catalogue);
  addLists(server, catalogue);
  addBooking(server, catalogue);
  addCataloguePages(server, catalogue);
}

}  // namespace selvaro
