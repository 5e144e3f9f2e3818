#pragma once
// The demo route row of the closed tab screens: a picture, a fixed title, an empty rating and the buyers count.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class TableView;

class Public_LuXianCell : public TableViewCell {
 public:
  explicit Public_LuXianCell(std::string reuseIdentifier = kReuseIdentifier);

  // A row from the table's reuse pool, else a new one.
  static std::shared_ptr<Public_LuXianCell> cellWithTableView(TableView& tableView);

  std::shared_ptr<ImageView> topImageView;
  std::shared_ptr<Label> titleLabel;
  std::shared_ptr<ImageView> starImage;
  std::shared_ptr<Label> buyLabel;
  std::shared_ptr<Button> likeIcon;

  static constexpr const char* kReuseIdentifier = "luxianCell";
  static constexpr double kHeight = 260;
  static constexpr double kPictureHeight = 200;
};

}  // namespace selvaro
