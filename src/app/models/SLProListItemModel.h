#pragma once
// One product of a product list page (/service/plist) or of a hot car-tour group.

#include <string>

#include "app/models/BaseModelClass.h"

namespace selvaro {

class SLProListItemModel : public BaseModelClass {
 public:
  static const ModelClass& modelClass();
  const ModelClass& classOf() const override { return modelClass(); }

  std::string id() const { return text("id"); }
  void setId(Value v) { set("id", std::move(v)); }
  std::string old_price() const { return text("old_price"); }
  void setOld_price(Value v) { set("old_price", std::move(v)); }
  std::string pic() const { return text("pic"); }
  void setPic(Value v) { set("pic", std::move(v)); }
  std::string price() const { return text("price"); }
  void setPrice(Value v) { set("price", std::move(v)); }
  std::string sellnum() const { return text("sellnum"); }
  void setSellnum(Value v) { set("sellnum", std::move(v)); }
  std::string star() const { return text("star"); }
  void setStar(Value v) { set("star", std::move(v)); }
  std::string title() const { return text("title"); }
  void setTitle(Value v) { set("title", std::move(v)); }
  std::string theme() const { return text("theme"); }
  void setTheme(Value v) { set("theme", std::move(v)); }
  std::string price_unit() const { return text("price_unit"); }
  void setPrice_unit(Value v) { set("price_unit", std::move(v)); }
};

}  // namespace selvaro
