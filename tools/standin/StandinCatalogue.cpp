#include "standin/StandinCatalogue.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Dates.h"

namespace selvaro {
namespace {

// Located phones send names in the letter case of their language ("japan" lower-cased, "Japan" in the data).
bool sameName(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool knownAs(const std::string& sent, const std::string& id, const std::string& name, const std::string& nameEn,
             const std::vector<std::string>& aliases) {
  if (sent.empty()) return false;
  if (sent == id || sameName(sent, name) || sameName(sent, nameEn)) return true;
  return std::any_of(aliases.begin(), aliases.end(), [&](const std::string& a) { return sameName(sent, a); });
}

std::vector<std::string> textsOf(const Value& object, const char* key) {
  std::vector<std::string> texts;
  if (const Value* list = getMember(object, key); list && list->is_array()) {
    for (const auto& v : *list)
      if (std::string t = textOf(v); !t.empty()) texts.push_back(t);
  }
  return texts;
}

Value objectOf(const Value& object, const char* key) {
  const Value* member = getMember(object, key);
  return member && member->is_object() ? *member : Value::object();
}

// A member that is absent takes the default; one that is present, even empty, is the product's own choice.
std::string textOr(const Value& object, const char* key, const std::string& fallback) {
  return getMember(object, key) ? getString(object, key) : fallback;
}

std::string numbered(std::string text, long long n) {
  const std::string mark = "{n}", number = std::to_string(n);
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + number.size()))
    text.replace(at, mark.size(), number);
  return text;
}

StandinCarpool carpoolOf(const Value& entry) {
  StandinCarpool carpool;
  const Value pool = objectOf(entry, "carpool");
  carpool.departsInDays = static_cast<int>(getInt(pool, "departs_in_days", carpool.departsInDays));
  carpool.closesInDays = static_cast<int>(getInt(pool, "closes_in_days", carpool.closesInDays));
  carpool.totalNums = getString(pool, "total_nums", carpool.totalNums);
  carpool.nums = getString(pool, "nums", carpool.nums);
  return carpool;
}

}  // namespace

StandinCalendar::StandinCalendar() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_hour = 12;  // noon, so that a daylight-saving hour either way stays on the same date
  day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  noon_ = std::mktime(&day);
}

std::string StandinCalendar::date(long long daysFromToday) const {
  return Dates::systemLocalText(noon_ + static_cast<std::time_t>(daysFromToday) * 24 * 60 * 60, "%Y-%m-%d");
}

StandinCatalogue::StandinCatalogue(const Value& data) {
  const Value catalogue = objectOf(data, "catalogue");
  if (const Value* types = getMember(catalogue, "service_types"); types && types->is_array()) {
    for (const auto& t : *types) {
      StandinServiceType type{getString(t, "code"),       getString(t, "name"),
                              getString(t, "order_type"), getString(t, "price_unit"),
                              objectOf(t, "booking"),     getString(t, "priced_per") == "order"};
      if (!type.code.empty() && !serviceType(type.code)) types_.push_back(std::move(type));
    }
  }
  if (const Value* countries = getMember(catalogue, "countries"); countries && countries->is_array()) {
    for (const auto& c : *countries) {
      StandinCountry country{getString(c, "country_id"), getString(c, "name"), getString(c, "name_en"),
                             textsOf(c, "aliases")};
      if (country.countryId.empty() || country.name.empty()) continue;
      countries_.push_back(std::move(country));
      const Value* cities = getMember(c, "cities");
      if (!cities || !cities->is_array()) continue;
      for (const auto& e : *cities) {
        StandinCity city{getString(e, "id"),      getString(e, "city_id"), getString(e, "name"),
                         getString(e, "name_en"), getString(e, "image"),   getString(e, "is_hot") == "1",
                         textsOf(e, "aliases"),   countries_.size() - 1};
        const bool taken = std::any_of(cities_.begin(), cities_.end(),
                                       [&](const StandinCity& other) { return other.cityId == city.cityId; });
        if (!city.cityId.empty() && !city.name.empty() && !taken) cities_.push_back(std::move(city));
      }
    }
  }
  if (const Value* products = getMember(catalogue, "products"); products && products->is_array()) {
    for (const auto& p : *products) readProduct(p);
  }
  if (const Value* series = getMember(catalogue, "product_series"); series && series->is_array()) {
    for (const auto& s : *series) readSeries(s);
  }
  if (const Value* groups = getMember(catalogue, "hot_groups"); groups && groups->is_array()) {
    for (const auto& g : *groups) {
      StandinHotGroup group{getString(g, "city_id"), getString(g, "name"), getString(g, "name_en"),
                            getString(g, "descx"), getString(g, "pic")};
      if (!group.cityId.empty() && !group.name.empty() && !group.nameEn.empty()) groups_.push_back(std::move(group));
    }
  }
}

void StandinCatalogue::readProduct(const Value& e) {
  StandinProduct p;
  p.id = getString(e, "id");
  p.cityId = getString(e, "city_id");
  p.theme = getString(e, "theme");
  p.title = getString(e, "title");
  p.descx = getString(e, "descx");
  p.pic = getString(e, "pic");
  p.price = getString(e, "price");
  p.oldPrice = getString(e, "old_price");
  p.sellnum = getString(e, "sellnum", "0");
  p.star = getString(e, "star", "0");
  p.orderType = getString(e, "order_type");
  p.tags = textsOf(e, "tags");
  p.carpool = carpoolOf(e);
  const StandinServiceType* type = serviceType(p.theme);
  p.priceUnit = textOr(e, "price_unit", type ? type->priceUnit : "");
  addProduct(std::move(p), objectOf(e, "booking"));
}

// Numbered variants of one product, for lists long enough to page through.
void StandinCatalogue::readSeries(const Value& s) {
  const long long firstId = getInt(s, "first_id"), count = std::min<long long>(getInt(s, "count"), 1000);
  const long long price = getInt(s, "price"), priceStep = getInt(s, "price_step");
  const long long oldPrice = getInt(s, "old_price"), sellnum = getInt(s, "sellnum"),
                  sellnumStep = getInt(s, "sellnum_step");
  if (firstId <= 0) return;
  const StandinServiceType* type = serviceType(getString(s, "theme"));
  for (long long i = 0; i < count; ++i) {
    StandinProduct p;
    p.id = std::to_string(firstId + i);
    p.cityId = getString(s, "city_id");
    p.theme = getString(s, "theme");
    p.title = numbered(getString(s, "title"), i + 1);
    p.descx = numbered(getString(s, "descx"), i + 1);
    p.price = std::to_string(price + i * priceStep);
    p.oldPrice = oldPrice > 0 ? std::to_string(oldPrice + i * priceStep) : "";
    p.sellnum = std::to_string(sellnum + i * sellnumStep);
    p.star = getString(s, "star", "0");
    p.orderType = getString(s, "order_type");
    p.tags = textsOf(s, "tags");
    p.carpool = carpoolOf(s);
    p.priceUnit = textOr(s, "price_unit", type ? type->priceUnit : "");
    addProduct(std::move(p), objectOf(s, "booking"));
  }
}

bool StandinCatalogue::addProduct(StandinProduct product, const Value& bookingOverrides) {
  const StandinServiceType* type = serviceType(product.theme);
  const bool cityKnown =
      std::any_of(cities_.begin(), cities_.end(), [&](const StandinCity& c) { return c.cityId == product.cityId; });
  if (product.id.empty() || product.title.empty() || !type || !cityKnown || this->product(product.id)) return false;
  if (product.orderType.empty()) product.orderType = type->orderType;
  if (product.pic.empty()) product.pic = "/images/product/" + product.id + ".png";
  product.booking = type->booking;
  for (const auto& [key, value] : bookingOverrides.items()) product.booking[key] = value;
  products_.push_back(std::move(product));
  return true;
}

const StandinCity* StandinCatalogue::findCity(const std::string& countryId, const std::string& cityId) const {
  for (const auto& city : cities_) {
    if (!knownAs(cityId, city.cityId, city.name, city.nameEn, city.aliases)) continue;
    const StandinCountry& country = countryOf(city);
    if (countryId.empty() || knownAs(countryId, country.countryId, country.name, country.nameEn, country.aliases))
      return &city;
  }
  return nullptr;
}

const StandinServiceType* StandinCatalogue::serviceType(const std::string& code) const {
  for (const auto& type : types_)
    if (type.code == code) return &type;
  return nullptr;
}

std::vector<std::string> StandinCatalogue::themesOf(const StandinCity& city) const {
  std::vector<std::string> themes;
  for (const auto& type : types_) {
    const bool offered = std::any_of(products_.begin(), products_.end(), [&](const StandinProduct& p) {
      return p.cityId == city.cityId && p.theme == type.code;
    });
    if (offered) themes.push_back(type.code);
  }
  return themes;
}

const StandinProduct* StandinCatalogue::product(const std::string& id) const {
  for (const auto& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

std::vector<const StandinProduct*> StandinCatalogue::productsOf(const StandinCity& city, const std::string& theme,
                                                                const std::string& tag) const {
  std::vector<const StandinProduct*> found;
  for (const auto& p : products_) {
    if (p.cityId != city.cityId || (!theme.empty() && p.theme != theme)) continue;
    if (!tag.empty() && std::find(p.tags.begin(), p.tags.end(), tag) == p.tags.end()) continue;
    found.push_back(&p);
  }
  return found;
}

std::vector<const StandinHotGroup*> StandinCatalogue::hotGroupsOf(const StandinCity& city) const {
  std::vector<const StandinHotGroup*> found;
  for (const auto& g : groups_)
    if (g.cityId == city.cityId) found.push_back(&g);
  return found;
}

}  // namespace selvaro
