/*
 * Keeps the order id and order-type name the payment screen reads.
 */
#include "trips/pay/SLPayViewController.h"

namespace selvaro {

void SLPayViewController::setId(const std::string& orderId, const std::string& type) {
  id_ = orderId;
  type_ = type;
}

}  // namespace selvaro
