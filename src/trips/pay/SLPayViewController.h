#pragma once
// The screen on which a traveller pays one order: the order's payment data, the summary header or the
// combined order's sub-orders, the contact rows, the two pay methods, the total, and "立即支付".

#include <memory>
#include <string>

#include "app/ui/SLBaseViewController.h"

namespace selvaro {

class SLPayViewController : public SLBaseViewController {
 public:
  // Called before the screen is pushed: keeps the order id and the order-type name and asks at once for the
  // order's payment data.
  void setId(const std::string& orderId, const std::string& type);

  const std::string& orderId() const { return id_; }
  const std::string& type() const { return type_; }

  static constexpr const char* kTitle = "支付页面";

 private:
  std::string id_;
  std::string type_;
};

}  // namespace selvaro
