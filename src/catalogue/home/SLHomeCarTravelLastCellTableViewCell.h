#pragma once
// The last row of the city home's hot car-tour table: "<city>其他服务" and the button to every service of the city.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class TableView;

class SLHomeCarTravelLastCellTableViewCell : public TableViewCell {
 public:
  explicit SLHomeCarTravelLastCellTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                                std::string reuseIdentifier = kReuseIdentifier);

  // A reused cell of the table, or a new one.
  static std::shared_ptr<SLHomeCarTravelLastCellTableViewCell> cellWithTableView(TableView& tableView);

  void setCountry_name(const std::string& name, const std::string& countryId);
  // What "查看更多" does, while the target lives; replaces an earlier one (the row is reused).
  void setMoreActionTarget(std::weak_ptr<void> target, std::function<void()> action);

  const std::string& country_name() const { return country_name_; }
  const std::string& country_id() const { return country_id_; }
  const std::shared_ptr<Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<Button>& moreBtn() const { return moreBtn_; }

  static constexpr const char* kReuseIdentifier = "LastCell";
  static constexpr const char* kMoreTitle = "查看更多";

 private:
  std::string country_name_;
  std::string country_id_;
  std::shared_ptr<ImageView> background_;
  std::shared_ptr<Label> titleLab_;
  std::shared_ptr<Button> moreBtn_;
};

}  // namespace selvaro
