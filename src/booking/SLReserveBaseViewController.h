#pragma once
// The screen every booking form derives from. For now a titled screen that keeps the product id it is given;
// the forms' own sections, price and order submission come with the booking work.

#include <string>

#include "platform/ui/ViewController.h"

namespace selvaro {

class SLReserveBaseViewController : public ViewController {
 public:
  void viewDidLoad() override;

  void setId(const std::string& id) { id_ = id; }
  const std::string& id() const { return id_; }

  static constexpr const char* kTitle = "订单填写";

 private:
  std::string id_;
};

}  // namespace selvaro
