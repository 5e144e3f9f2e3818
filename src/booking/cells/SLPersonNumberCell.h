#pragma once
// A counter row of the booking forms: a title, the count, and minus and plus buttons kept within the row's bounds.
// Each change posts the count (and, for adults, children and infants, the person count the car forms follow).

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class Label;
class TableView;

class SLPersonNumberCell : public TableViewCell {
 public:
  explicit SLPersonNumberCell(std::string reuseIdentifier = kReuseIdentifier);
  ~SLPersonNumberCell() override;

  static std::shared_ptr<SLPersonNumberCell> cellWithTableView(TableView& tableView);

  void setTitle(const std::string& title);
  std::string title() const;
  // The first configuration: stores both bounds; a maximum of 0 switches plus off and posts 0; a minimum other
  // than 0 becomes the count and is posted. A minimum of 0 leaves the count as it is, unposted.
  void setMax_PersonNum(int maxNum, int minNum);
  // The bounds only, as texts read as integers; no redraw, no notification.
  void setMaxNumber(const std::string& maxNum);
  void setMinNumber(const std::string& minNum);
  int maxPersonNum() const { return max_; }
  int minPersonNum() const { return min_; }
  // Shows the count and sets the buttons for it, without notification (a form redrawing from its model).
  void setNumberAtNow(const std::string& number);
  int number() const;
  // Minus or plus buttons off, with their off images.
  void setMinBtnEnabled_NO();
  void setMaxBtnEnabled_NO();

  // The minus and plus actions: count − 1 or + 1, then judgeBtnState.
  void downAction();
  void upAction();
  // Shows n, sets the buttons for it and posts it.
  void judgeBtnState(int n);
  // Sets the buttons for n only.
  void judgeBtnStateNoNotification(int n);

  std::shared_ptr<Label> titleLabel;
  std::shared_ptr<Label> numberLabel;
  std::shared_ptr<Button> downBtn, upBtn;
  std::shared_ptr<Button> downButtonReal, upButtonReal;  // larger transparent touch areas

  static constexpr const char* kReuseIdentifier = "personCell";
  static constexpr int kDefaultMax = 9;
  static constexpr int kDefaultMin = 0;
  static constexpr double kHeight = 50;

 private:
  void setDownEnabled(bool on);
  void setUpEnabled(bool on);
  void setUpButtonsOnly(bool on);

  int max_ = kDefaultMax;
  int min_ = kDefaultMin;
  ObserverToken yesMaxObserver_, noMaxObserver_, resetObserver_;
};

}  // namespace selvaro
