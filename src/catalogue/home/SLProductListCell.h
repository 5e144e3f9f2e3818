#pragma once
// One product: picture, title, stars, number of buyers and the price tag. A row of the product list, and a page
// of a hot car-tour group on the city home.

#include <memory>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class ImageView;
class Label;
class SLProListItemModel;
class SLStarStarView;
class TableView;

class SLProductListCell : public TableViewCell {
 public:
  explicit SLProductListCell(TableViewCellStyle style = TableViewCellStyle::Default,
                             std::string reuseIdentifier = kReuseIdentifier);

  // A reused cell of the table, or a new one.
  static std::shared_ptr<SLProductListCell> cellWithTableView(TableView& tableView);

  std::shared_ptr<SLProListItemModel> proModel() const { return proModel_; }
  void setProModel(std::shared_ptr<SLProListItemModel> model);
  void hidePersonNumInfo();

  const std::shared_ptr<ImageView>& topImageView() const { return topImageView_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<SLStarStarView>& statView() const { return statView_; }
  const std::shared_ptr<Label>& buyLabel() const { return buyLabel_; }
  const std::shared_ptr<View>& labelImageView() const { return labelImageView_; }
  const std::shared_ptr<Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<Label>& unitLabel() const { return unitLabel_; }

  static constexpr const char* kReuseIdentifier = "luxianCell";
  static constexpr const char* kPlaceholder = "travelDefault";
  static constexpr double kHeight = 250;

 private:
  std::shared_ptr<SLProListItemModel> proModel_;
  std::shared_ptr<ImageView> topImageView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<SLStarStarView> statView_;
  std::shared_ptr<Label> buyLabel_;
  std::shared_ptr<View> labelImageView_;
  std::shared_ptr<Label> moneyLabel_;
  std::shared_ptr<Label> unitLabel_;
};

}  // namespace selvaro
