#pragma once
// The catalogue of the sample data ("catalogue" section): countries and their cities, service types, products,
// hot car-tour groups and carpools. Read once at construction and never changed, so any thread may query it.

#include <ctime>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace selvaro {

// Local dates from today on, as "yyyy-MM-dd": sample dates stay in the future however old the data is.
class StandinCalendar {
 public:
  StandinCalendar();
  std::string date(long long daysFromToday) const;

 private:
  std::time_t noon_;
};

struct StandinServiceType {
  std::string code;       // the theme code: locals, car, traffic, hotel, ticket, mp, match, business
  std::string name;       // what a person reads
  std::string orderType;  // the type the booking information names
  std::string priceUnit;  // default unit after a price
  Value booking;          // default booking information of its products
  // The price is for the whole order (a car, a transfer), not for each person or piece.
  bool pricedPerOrder = false;
};

struct StandinCountry {
  std::string countryId;
  std::string name;
  std::string nameEn;
  std::vector<std::string> aliases;
};

struct StandinCity {
  std::string id;  // entry id of the city list
  std::string cityId;
  std::string name;
  std::string nameEn;
  std::string image;  // background picture of the city home
  bool hot = false;
  std::vector<std::string> aliases;  // further names a located phone may send, e.g. "東京都"
  size_t country = 0;                // index into countries()
};

struct StandinCarpool {
  int departsInDays = 7;
  int closesInDays = 5;
  std::string totalNums = "4";
  std::string nums = "2";  // persons still missing
};

struct StandinProduct {
  std::string id;
  std::string cityId;
  std::string theme;
  std::string title;
  std::string descx;
  std::string pic;
  std::string price;
  std::string oldPrice;
  std::string priceUnit;
  std::string sellnum;
  std::string star;
  std::string orderType;
  std::vector<std::string> tags;  // the hot car-tour groups it belongs to, by the group's name_en
  Value booking;                  // the type's booking information with the product's own entries over it
  StandinCarpool carpool;         // read for carpools (theme "hotel") only
};

struct StandinHotGroup {
  std::string cityId;
  std::string name;
  std::string nameEn;  // the tag of its products
  std::string descx;
  std::string pic;
};

class StandinCatalogue {
 public:
  // Malformed entries are skipped; a missing section gives an empty catalogue.
  explicit StandinCatalogue(const Value& data);

  // By ids, or by the names a located phone sends instead: the country's name in any letter case and the
  // administrative area (or any alias). An empty country id matches every country.
  const StandinCity* findCity(const std::string& countryId, const std::string& cityId) const;
  const StandinCountry& countryOf(const StandinCity& city) const { return countries_[city.country]; }
  const std::vector<StandinCountry>& countries() const { return countries_; }
  const std::vector<StandinCity>& cities() const { return cities_; }

  const std::vector<StandinServiceType>& serviceTypes() const { return types_; }
  const StandinServiceType* serviceType(const std::string& code) const;
  // The codes of the types the city has products of, in the order of serviceTypes().
  std::vector<std::string> themesOf(const StandinCity& city) const;

  const StandinProduct* product(const std::string& id) const;
  const std::vector<StandinProduct>& products() const { return products_; }
  // In data order. An empty theme is every type; an empty tag every product of the theme.
  std::vector<const StandinProduct*> productsOf(const StandinCity& city, const std::string& theme,
                                                const std::string& tag = "") const;
  std::vector<const StandinHotGroup*> hotGroupsOf(const StandinCity& city) const;
  // The city's open carpools: its products of the carpool type ("hotel").
  std::vector<const StandinProduct*> carpoolsOf(const StandinCity& city) const { return productsOf(city, "hotel"); }

 private:
  void readProduct(const Value& entry);
  void readSeries(const Value& series);
  bool addProduct(StandinProduct product, const Value& bookingOverrides);

  std::vector<StandinServiceType> types_;
  std::vector<StandinCountry> countries_;
  std::vector<StandinCity> cities_;
  std::vector<StandinProduct> products_;
  std::vector<StandinHotGroup> groups_;
};

}  // namespace selvaro
