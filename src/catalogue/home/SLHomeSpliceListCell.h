#pragma once
// One open carpool on the city home: picture, departure date, people still missing, closing time, price and the
// button "参与拼车".

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class SLHomeSpliceModel;

class SLHomeSpliceListCell : public TableViewCell {
 public:
  explicit SLHomeSpliceListCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                std::string reuseIdentifier = kReuseIdentifier);

  std::shared_ptr<SLHomeSpliceModel> model() const { return model_; }
  void setModel(std::shared_ptr<SLHomeSpliceModel> model);
  // What "参与拼车" does while the target lives (it gets the button, whose tag is the given one); replaces an
  // earlier target, since the row is reused.
  void setTarget(std::weak_ptr<void> target, std::function<void(Button&)> action, int tag);

  int waitPersonNumber() const { return waitPersonNumber_; }
  void setWaitPersonNumber(int n);

  const std::shared_ptr<Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ImageView>& foreImageView() const { return foreImageView_; }
  const std::shared_ptr<Label>& goTimeDetail() const { return goTimeDetail_; }
  const std::shared_ptr<Label>& lastPersonNum() const { return lastPersonNum_; }
  const std::shared_ptr<Label>& overTimes() const { return overTimes_; }
  const std::shared_ptr<Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<Button>& comeInBtn() const { return comeInBtn_; }
  const std::vector<std::shared_ptr<ImageView>>& personIcons() const { return personIcons_; }

  static constexpr const char* kReuseIdentifier = "HomeCell";
  static constexpr const char* kComeInTitle = "参与拼车";
  static constexpr const char* kPlaceholder = "travelDefault";

 private:
  std::shared_ptr<SLHomeSpliceModel> model_;
  int waitPersonNumber_ = 2;
  std::shared_ptr<Label> topLabel_;
  std::shared_ptr<ImageView> bgImageView_;
  std::shared_ptr<ImageView> foreImageView_;
  std::shared_ptr<Label> goTimeDetail_;
  std::shared_ptr<Label> lastPersonNum_;
  std::shared_ptr<Label> overTimes_;
  std::shared_ptr<Label> moneyLabel_;
  std::shared_ptr<Button> comeInBtn_;
  std::vector<std::shared_ptr<ImageView>> personIcons_;
};

}  // namespace selvaro
