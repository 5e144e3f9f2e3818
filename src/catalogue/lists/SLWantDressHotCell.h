#pragma once
// The hot cities of the city selection as one table row: a grid of buttons, three a row, in reply order. A tap
// hands the delegate the tapped city as a new model.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class SLCountryInfoModel;
class SLWantDressHotCell;
class TableView;

class SlWantDressHotCellDelegate {
 public:
  virtual ~SlWantDressHotCellDelegate() = default;
  virtual void wantDressHotCell(SLWantDressHotCell& cell, std::shared_ptr<SLCountryInfoModel> model) = 0;
};

class SLWantDressHotCell : public TableViewCell {
 public:
  SLWantDressHotCell();

  // A reused cell of the table, or a new one.
  static std::shared_ptr<SLWantDressHotCell> cellWithTableView(TableView& tableView);

  // The hot cities (dictionaries of SLCountryInfoModel keys); replaces the grid.
  void setHotDatas(Value cities);
  const Value& hotDatas() const { return hotDatas_; }
  // Held weakly.
  void setDelegate(std::weak_ptr<SlWantDressHotCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

  // Only the city buttons act; the row around them takes no tap.
  bool acceptsTap() const override { return false; }
  bool tap() override { return false; }

  // The button of city i, as the grid places it on a screen of the given width.
  static Rect buttonFrame(size_t i, double screenWidth);

  static constexpr const char* kReuseIdentifier = "hotCell";

 private:
  void itemTapped(size_t index);

  Value hotDatas_ = Value::array();
  std::weak_ptr<SlWantDressHotCellDelegate> delegate_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace selvaro
