#pragma once
// A sub-order row of a combined order: a chartered-car or carpool sub-order (SLPayGroupCell), or an airport
// transfer (SLPayGroupFlyCell, which adds the persons line). 180 pt high, no selection.

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class ImageView;
class Label;
class SLReserveBlockModel;
class SLReservePickUpModel;

class SLPayGroupCell : public TableViewCell {
 public:
  explicit SLPayGroupCell(std::string reuseIdentifier = kClassName);

  // Every car sub-order is labelled "包车畅游", a carpool or custom charter too.
  void cellValueByBlockModel(const SLReserveBlockModel& model);

  std::shared_ptr<Label> oIdLable() const { return oIdLable_.lock(); }
  std::shared_ptr<Label> tittleLable() const { return tittleLable_.lock(); }
  std::shared_ptr<Label> timeLable() const { return timeLable_.lock(); }
  std::shared_ptr<Label> startLable() const { return startLable_.lock(); }
  std::shared_ptr<Label> endLable() const { return endLable_.lock(); }
  std::shared_ptr<Label> typelable() const { return typelable_.lock(); }
  std::shared_ptr<ImageView> typeImageView() const { return typeImageView_.lock(); }
  std::shared_ptr<View> bgView() const { return bgView_.lock(); }

  static constexpr const char* kClassName = "SLPayGroupCell";
  static constexpr double kHeight = 180;

 protected:
  // The outlets are held by the view tree, as a design's outlets are.
  std::weak_ptr<Label> oIdLable_, tittleLable_, timeLable_, startLable_, endLable_, typelable_;
  std::weak_ptr<ImageView> typeImageView_;
  std::weak_ptr<View> bgView_;

  std::shared_ptr<Label> addLabel(Rect frame, double fontSize, const char* color);
};

class SLPayGroupFlyCell : public SLPayGroupCell {
 public:
  SLPayGroupFlyCell();

  // A transfer without a kind is a pick-up: from the airport to the hotel; a drop-off goes the other way.
  void cellValueByPickUpModel(const SLReservePickUpModel& model);

  std::shared_ptr<Label> countLable() const { return countLable_.lock(); }

  static constexpr const char* kClassName = "SLPayGroupFlyCell";

 private:
  std::weak_ptr<Label> countLable_;
};

}  // namespace selvaro
