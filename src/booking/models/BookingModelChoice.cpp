/*
 * Maps an order type name to a new model instance and, on request, fills it from a reply. Each
 * decode function wraps the matching new function with setAttributes, so a type name added to a
 * new function becomes decodable as well.
 */
#include "booking/models/BookingModelChoice.h"

#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "booking/models/SLReserveServiceModel.h"
#include "booking/models/SlReserveTicketModel.h"

namespace selvaro {

namespace {

// The three car type names share the charter model in both the order mapping and the
// combined-entry mapping.
bool isCarType(std::string_view t) { return t == "包车畅游" || t == "定制包车" || t == "结伴拼车"; }

// A null model passes through unfilled, which is how unknown type names come back as null from
// both decode functions.
std::shared_ptr<SLBaseReseverModel> filled(std::shared_ptr<SLBaseReseverModel> model, const Value& reply) {
  if (model) model->setAttributes(reply);
  return model;
}

}  // namespace

// Names are compared exactly, and no name satisfies two checks, so their order does not matter.
std::shared_ptr<SLBaseReseverModel> newOrderModel(std::string_view t, OrderScreen screen) {
  if (t == "接送机") return std::make_shared<SLReservePickUpModel>();
  if (isCarType(t)) return std::make_shared<SLReserveBlockModel>();
  if (t == "WIFI" || t == "签证" || t == "保险" || t == "配套服务") return std::make_shared<SLReserveServiceModel>();
  if (t == "门票") return std::make_shared<SlReserveTicketModel>();
  // The two order screens have always decoded food and entertainment orders differently; each keeps its own.
  if (t == "美食娱乐") {
    // Example: "美食娱乐" yields a ticket model on the pay screen and a service model on the detail
    // screen.
    if (screen == OrderScreen::Pay) return std::make_shared<SlReserveTicketModel>();
    return std::make_shared<SLReserveServiceModel>();
  }
  return nullptr;
}

std::shared_ptr<SLBaseReseverModel> decodeOrderModel(std::string_view typeName, OrderScreen screen,
                                                     const Value& reply) {
  return filled(newOrderModel(typeName, screen), reply);
}

std::shared_ptr<SLBaseReseverModel> newCombinedEntryModel(std::string_view t) {
  if (t == "接送机") return std::make_shared<SLReservePickUpModel>();
  if (isCarType(t)) return std::make_shared<SLReserveBlockModel>();
  // Service, ticket and food types inside a combined order yield null here, and those entries are
  // skipped.
  return nullptr;
}

std::shared_ptr<SLBaseReseverModel> decodeCombinedEntry(const Value& entry) {
  if (!entry.is_object()) return nullptr;
  return filled(newCombinedEntryModel(getString(entry, "type")), entry);
}

}  // namespace selvaro
