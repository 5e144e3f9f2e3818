#include "standin/BookingVariants.h"

namespace selvaro {
namespace {

struct Variant {
  const char* stype;  // null: any product of the order type
  const char* orderType;
  std::vector<std::string> fields;
};

const std::vector<Variant>& variants() {
  static const std::vector<Variant> kVariants = {
      {"门票(迪士尼单日门票)", nullptr, {"mptype"}},
      {"门票(迪士尼二日门票)", nullptr, {"mptype1", "mptype2"}},
      {"门票(富士急门票)", nullptr, {"mpadult1", "mpadult2", "mpchildren1", "mpchildren2"}},
      {"门票(大阪环球影城特殊类门票)", nullptr, {"mptime"}},
      {"租用型WIFI", nullptr, {"wifidate1", "wififno1", "wifidate2", "wififno2"}},
      {"电话卡WIFI", nullptr, {"address"}},
      {nullptr, "接送机", {"type", "time", "fno", "hname", "haddress"}},
  };
  return kVariants;
}

}  // namespace

std::vector<std::string> standinVariantFields(const StandinProduct& product) {
  const std::string stype = getString(product.booking, "stype");
  for (const auto& v : variants()) {
    // Food is booked as an ordinary ticket whatever its stype says.
    if (v.stype && stype == v.stype && product.orderType != "美食娱乐") return v.fields;
    if (v.orderType && product.orderType == v.orderType) return v.fields;
  }
  return {};
}

std::optional<StandinReply> checkStandinVariantFields(const StandinProduct& product, const StandinCall& call) {
  for (const auto& name : standinVariantFields(product))
    if (call.field(name).empty()) return StandinReply::error("1000", "参数丢失");
  if (product.orderType == "接送机" && call.field("type") != "接机" && call.field("type") != "送机")
    return StandinReply::error("1006", "参数错误");
  return std::nullopt;
}

}  // namespace selvaro
