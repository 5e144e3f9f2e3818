#pragma once
// One order of the trip list as a card: the date header above the first order of a group, the type's images,
// type, title, status and date lines, and the one action its state allows. Built afresh for every row; its
// buttons carry the order's position and call the delegate with it.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewCell.h"
#include "trips/list/TravelListData.h"

namespace selvaro {

class Button;
class Label;

class SLTravelListCellDelegate {
 public:
  virtual ~SLTravelListCellDelegate() = default;
  virtual void pressPayFor(OrderPosition position) = 0;
  virtual void pressCancel(OrderPosition position) = 0;
  virtual void pressConfirmOrder(OrderPosition position) = 0;
  virtual void pressPingjia(OrderPosition position) = 0;
  virtual void pressChatDriver(OrderPosition position) = 0;
};

class SLTravelListCell : public TableViewCell {
 public:
  // What a card shows, worked out by the list.
  struct Card {
    OrderPosition position;
    std::string type;  // the order's type name, for the style
    std::optional<std::string> typeText;
    std::string title;
    std::string status;
    std::string dateLine;
    std::string payBefore;  // the unpaid order's ltime; shown only for "待付款"
    CardAction action = CardAction::Details;
    int unread = 0;  // the chat button's badge; 0 shows none
    bool firstInGroup = false;
    bool firstOfList = false;  // the time line above it is hidden
    std::string groupDate;
    std::string groupCities;
  };

  SLTravelListCell(const Card& card, double width, std::weak_ptr<SLTravelListCellDelegate> delegate);

  // Heights: the card by the screen width, with room for the group header on a group's first row.
  static double cardHeight(double width) { return (width - 30) * 309 / 2010 * 4; }
  static double rowHeight(double width, bool firstInGroup) { return cardHeight(width) + (firstInGroup ? 70 : 20); }

  const Card& card() const { return card_; }
  // Null when the card offers no such button.
  std::shared_ptr<Button> actionButton(const std::string& title) const;
  std::shared_ptr<Label> statusLabel() const { return status_; }
  std::shared_ptr<Label> badge() const { return badge_; }

  static constexpr const char* kPayTint = "#EC3B6E";

 private:
  void buildGroupHeader(double width);
  void buildActions(View& card, double cardWidth, double cardHeight);
  std::shared_ptr<Button> addButton(View& card, const std::string& title, Rect frame,
                                    void (SLTravelListCellDelegate::*press)(OrderPosition));

  Card card_;
  std::weak_ptr<SLTravelListCellDelegate> delegate_;
  std::shared_ptr<Label> status_;
  std::shared_ptr<Label> badge_;
};

}  // namespace selvaro
