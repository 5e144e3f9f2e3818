#pragma once
// One hot car-tour group on the city home: a paged strip whose first page is the group's cover and whose further
// pages are the group's products. Taps are reported to the delegates; the city home decides where they lead.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class ScrollView;
class SLHomeCarTravelCell;
class SLHomeHotCarModel;

class SLHomeCarTravelDelegate {
 public:
  virtual ~SLHomeCarTravelDelegate() = default;
  // "More" of the group: its count button or its cover. The detail id is never known here (always nullopt).
  virtual void homeCarTravelCellMoreProWithDetailID(SLHomeCarTravelCell& /*cell*/,
                                                    const std::optional<std::string>& /*detailId*/, int /*cellIndex*/) {
  }
};

class SLHomeHotCarSubDelegate {
 public:
  virtual ~SLHomeHotCarSubDelegate() = default;
  // A product page of the strip: the value under "id" of that product, as the reply gave it.
  virtual void homeHotCarSubCellSelectedSubItemWithId(SLHomeCarTravelCell& /*cell*/, const Value& /*productId*/) {}
};

class SLHomeCarTravelCell : public TableViewCell {
 public:
  explicit SLHomeCarTravelCell(TableViewCellStyle style = TableViewCellStyle::Default,
                               std::string reuseIdentifier = kReuseIdentifier);

  void setDelegate(std::weak_ptr<SLHomeCarTravelDelegate> d) { delegate_ = std::move(d); }
  void setDelegate_sub(std::weak_ptr<SLHomeHotCarSubDelegate> d) { delegate_sub_ = std::move(d); }
  int cellIndex() const { return cellIndex_; }
  void setCellIndex(int index) { cellIndex_ = index; }

  std::shared_ptr<SLHomeHotCarModel> hotCatModel() const { return hotCatModel_; }
  // Fills the cover and rebuilds the product pages; the strip goes back to the cover.
  void setHotCatModel(std::shared_ptr<SLHomeHotCarModel> model);

  // The same report as a tap on the count button or the cover.
  void moreProAction();
  // The same report as a tap on product page i.
  void selectProduct(size_t i);

  const std::shared_ptr<ScrollView>& bgScrollView() const { return bgScrollView_; }
  const std::shared_ptr<ImageView>& mainImageView() const { return mainImageView_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<Button>& moreProButton() const { return moreProButton_; }
  const std::shared_ptr<Button>& coverButton() const { return coverButton_; }
  // The product pages now in the strip, in order.
  std::vector<std::shared_ptr<View>> productPages() const;

  static constexpr const char* kReuseIdentifier = "MainCell";
  static constexpr const char* kPlaceholder = "travelDefault";
  static constexpr double kStripHeight = 250;
  // Follows the group's name in the name of the clear button over the cover ("东京经典封面").
  static constexpr const char* kCoverSuffix = "封面";

 private:
  std::weak_ptr<SLHomeCarTravelDelegate> delegate_;
  std::weak_ptr<SLHomeHotCarSubDelegate> delegate_sub_;
  std::shared_ptr<SLHomeHotCarModel> hotCatModel_;
  int cellIndex_ = 0;
  Value productIds_ = Value::array();  // the "id" of each product page, by page
  std::shared_ptr<ScrollView> bgScrollView_;
  std::shared_ptr<ImageView> mainImageView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> detailLabel_;
  std::shared_ptr<Button> moreProButton_;
  std::shared_ptr<Button> coverButton_;
};

}  // namespace selvaro
