#include "standin/OrderEndpoints.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "standin/BookingVariants.h"
#include "standin/CatalogueEndpoints.h"
#include "standin/OrderStore.h"
#include "standin/StandinAmount.h"
#include "standin/StandinCatalogue.h"
#include "standin/StandinServer.h"

namespace selvaro {
namespace {

using Catalogue = std::shared_ptr<const StandinCatalogue>;

// A JSON number, as the real server answers a quote: whole amounts as integers.
Value amountValue(long long cents) {
  if (cents % 100 == 0) return Value(cents / 100);
  return Value(static_cast<double>(cents) / 100.0);
}

// A count of persons or pieces: digits only, at most four of them; empty counts as 0.
std::optional<long long> countOf(const std::string& text) {
  if (text.empty()) return 0;
  if (text.size() > 4 || !allDigits(text)) return std::nullopt;
  return std::stoll(text);
}

long long priceOf(const StandinCatalogue& catalogue, const StandinProduct& product, long long count) {
  const long long unit = centsOf(product.price).value_or(0);
  const StandinServiceType* type = catalogue.serviceType(product.theme);
  if (type && type->pricedPerOrder) return count > 0 ? unit : 0;
  return unit * count;
}

StandinReply badParameter() { return StandinReply::error("1006", "参数错误"); }
StandinReply noProduct() { return StandinReply::error("1007", "商品不存在"); }
// Another account's order gets the same answer as a missing one: order ids are not to be probed.
StandinReply noOrder() { return StandinReply::error("1010", "订单不存在"); }

// The counts the four forms send: persons of the car and transfer forms, adults and children of the ticket forms,
// the quantity of the service forms.
constexpr const char* kCountFields[] = {"adult", "children", "baby", "people", "people2", "nums"};

std::string personText(const StandinCall& call) {
  struct Label {
    const char* field;
    const char* name;
  };
  static constexpr Label kLabels[] = {
      {"adult", "成人"}, {"children", "儿童"}, {"baby", "婴儿"}, {"people", "成人"}, {"people2", "儿童"}};
  std::string text;
  for (const auto& [field, name] : kLabels) {
    const long long n = countOf(call.field(field)).value_or(0);
    if (n == 0) continue;
    if (!text.empty()) text += " ";
    text += std::string(name) + std::to_string(n) + "人";
  }
  return text;
}

// What the pay screen decodes: the fields as sent, under the reply keys the booking models read, with the order's
// own values (type name, title, amounts, flags) over them.
Value orderDetail(const StandinProduct& product, const StandinCall& call, long long price, long long discount) {
  Value detail = Value::object();
  for (const auto& [name, value] : call.fields) {
    if (name == "username" || name == "token" || name == "signature" || name == "id") continue;
    detail[name] = value;
  }
  if (product.orderType == "接送机") {
    // The transfer form sends its kind as `type`, which in an order is the type name.
    detail["otype"] = call.field("type");
    detail["flight_no"] = call.field("fno");
    detail["hotel_name"] = call.field("hname");
    detail["hotel_address"] = call.field("haddress");
    detail["airport"] = getString(product.booking, "airport", product.title);
  }
  const std::string date = call.field("date");
  const std::string hour = call.has("time") ? call.field("time") : call.field("mptime");
  detail["date"] = hour.empty() ? date : date + " " + hour;
  if (!call.has("time")) detail["time"] = detail["date"];
  detail["type"] = product.orderType;
  detail["title"] = product.title;
  detail["person"] = personText(call);
  detail["price"] = amountText(price);
  detail["prfprice"] = amountText(discount);
  detail["confirm"] = "0";
  detail["status"] = "0";
  return detail;
}

void addQuote(StandinServer& server, const Catalogue& catalogue) {
  server.addForm("/order/price", StandinAccess::kSession, [catalogue](const StandinCall& call) {
    if (auto absent = call.require({"sid", "pnum"})) return *absent;
    const auto pnum = countOf(call.field("pnum")), pnum2 = countOf(call.field("pnum2"));
    if (!pnum || !pnum2) return badParameter();
    const StandinProduct* product = catalogue->product(call.field("sid"));
    if (!product) return noProduct();
    return StandinReply::ok(amountValue(priceOf(*catalogue, *product, *pnum + *pnum2)));
  });
}

void addOrder(StandinServer& server, const Catalogue& catalogue) {
  server.addForm("/order/add", StandinAccess::kSession, [&server, catalogue](const StandinCall& call) {
    if (auto absent = call.require({"id", "date", "uname", "umobile"})) return *absent;
    const StandinProduct* product = catalogue->product(call.field("id"));
    if (!product) return noProduct();
    if (auto refused = checkStandinVariantFields(*product, call)) return *refused;

    long long count = 0;
    for (const char* name : kCountFields) {
      const auto n = countOf(call.field(name));
      if (!n) return badParameter();
      count += *n;
    }
    // The client maps this text to "pick a date within the range".
    const Value info = standinBookingInfo(*product);
    const Value* openDates = getMember(info, "open_date");
    const std::string date = call.field("date");
    if (openDates && openDates->is_array() &&
        std::none_of(openDates->begin(), openDates->end(), [&](const Value& d) { return textOf(d) == date; }))
      return StandinReply::error("1008", "非法的请求");

    const long long price = priceOf(*catalogue, *product, count);
    long long discount = 0;
    if (const std::string code = call.field("pcode"); !code.empty()) {
      const auto coupon = server.orders().coupon(code);
      if (!coupon) return StandinReply::error("1009", "优惠券无效");
      discount = centsOf(coupon->amount).value_or(0);
    }

    StandinOrder order;
    order.username = call.session->username;
    order.productId = product->id;
    for (const auto& [name, value] : call.fields)
      if (name != "token" && name != "signature") order.fields.emplace_back(name, value);
    order.detail = orderDetail(*product, call, price, discount);
    order = server.orders().add(std::move(order));
    server.trace("order " + order.id + " (" + product->orderType + ") placed by " + order.username);
    return StandinReply::ok(
        {{"id", order.id}, {"type", product->orderType}, {"ordid", getString(order.detail, "ordid")}});
  });
}

void addPayment(StandinServer& server) {
  server.addForm("/order/payment", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    const auto order = server.orders().find(call.field("id"), call.session->username);
    if (!order) return noOrder();
    return StandinReply::ok(order->detail);
  });

  server.addForm("/order/pay", StandinAccess::kSession, [&server](const StandinCall& call) {
    if (auto absent = call.require({"id"})) return *absent;
    const auto order = server.orders().find(call.field("id"), call.session->username);
    if (!order) return noOrder();
    return StandinReply::ok({{"fee", amountText(chargedCents(*order))},
                             {"ordid", getString(order->detail, "ordid")},
                             {"title", getString(order->detail, "title")}});
  });
}

}  // namespace

void addOrderEndpoints(StandinServer& server) {
  auto catalogue = std::make_shared<const StandinCatalogue>(server.data());
  addQuote(server, catalogue);
  addOrder(server, catalogue);
  addPayment(server);
}

}  // namespace selvaro
