#pragma once
// The fields each kind of product needs in "/order/add" beyond those every order carries, as the booking forms
// send them: park kinds, hour slot and sex split of tickets, the kind, flight and hotel of a transfer, the flights
// and dates of rented WiFi, the delivery address of a SIM card.

#include <optional>
#include <string>
#include <vector>

#include "standin/StandinCatalogue.h"
#include "standin/StandinEndpoint.h"

namespace selvaro {

std::vector<std::string> standinVariantFields(const StandinProduct& product);
// "参数丢失" when one of them is missing, "参数错误" for a transfer kind other than "接机" or "送机".
std::optional<StandinReply> checkStandinVariantFields(const StandinProduct& product, const StandinCall& call);

}  // namespace selvaro
