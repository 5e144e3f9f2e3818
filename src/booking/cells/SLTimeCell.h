#pragma once
// A choice row of the booking forms: an hour slot ("11:00") or a park kind, with a selection mark. Becoming
// selected posts the choice; every choice row hears it and clears its mark (all rows for an hour slot, the rows of
// the same group for a park kind), so one row stays selected.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

namespace selvaro {

class Button;
class Label;
class TableView;

class SLTimeCell : public TableViewCell {
 public:
  explicit SLTimeCell(std::string reuseIdentifier = kReuseIdentifier);
  ~SLTimeCell() override;

  static std::shared_ptr<SLTimeCell> cellWithTableView(TableView& tableView);

  // The row text and the mark, without any notification.
  void setTitle(const std::string& title, bool selectedState);
  std::string title() const;
  // The mark on or off, without any notification.
  void selfChangeState_IS_YES();
  void selfChangeState_IS_NO();
  bool isChosen() const { return chosen_; }
  // The choice group: 0 for hours, 1 to 3 for the park kinds of the ticket form.
  void setGoParkType(int type) { goParkType_ = type; }
  int goParkType() const { return goParkType_; }

  // A tap on the row or the mark: selects it and posts, or does nothing when it is selected already.
  void stateChanged();

  std::shared_ptr<Label> titleLabel;
  std::shared_ptr<Button> stateImage;
  std::shared_ptr<Button> frontBtn;  // transparent, over the whole row

  static constexpr const char* kReuseIdentifier = "timeCell";
  static constexpr const char* kImageOff = "xuan2";
  static constexpr const char* kImageOn = "xuan1";
  static constexpr double kHeight = 50;

 private:
  void refreshState_IS_NO(const Notification& notification);

  bool chosen_ = false;
  int goParkType_ = 0;
  ObserverToken choiceObserver_;
};

}  // namespace selvaro
