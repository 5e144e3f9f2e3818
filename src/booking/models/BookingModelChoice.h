#pragma once
// Which booking model class holds an order of a given order type name. The pay screen and the order detail
// disagree on one name ("美食娱乐"), and a combined order decodes only its car and transfer entries.
// Every model returned is new: it has its initial values and already hears the booking cells' notifications.

#include <memory>
#include <string_view>

#include "booking/models/SLBaseReseverModel.h"
#include "platform/foundation/Value.h"

namespace selvaro {

enum class OrderScreen {
  Pay,     // by the type name the pay screen was opened with
  Detail,  // by the order reply's own "type"
};

// A new model of the class for typeName on that screen; null for names without a model ("组合订单" and others).
std::shared_ptr<SLBaseReseverModel> newOrderModel(std::string_view typeName, OrderScreen screen);
// The same, filled with setAttributes from the whole reply; null for names without a model.
std::shared_ptr<SLBaseReseverModel> decodeOrderModel(std::string_view typeName, OrderScreen screen, const Value& reply);

// A new model for an entry type of a combined order's "list"; null for the entries that are skipped.
std::shared_ptr<SLBaseReseverModel> newCombinedEntryModel(std::string_view entryType);
// An entry of that list decoded by its own "type"; null when skipped (or when the entry is not a dictionary).
std::shared_ptr<SLBaseReseverModel> decodeCombinedEntry(const Value& entry);

}  // namespace selvaro
