/*
 * Builds one trip-list row from a Card: a thin time line down the left edge, the date header on a
 * group's first row, then a white card box with the type's band and icon, the title, status and
 * date labels, and on the right the action its CardAction picks. The row's height comes from the
 * static rowHeight and cardHeight, so the table and the cell agree on it. Each button holds only a
 * weak delegate, the order's position and a delegate member to call. actionButton finds a built
 * button again by its title.
 */
#include "trips/list/SLTravelListCell.h"

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace selvaro {

namespace {

// kHeaderRoom and kGap must match the literals 70 and 20 that rowHeight in the header uses, or the
// card will not fit its row.
constexpr double kMargin = 15;
constexpr double kHeaderRoom = 70;
constexpr double kGap = 20;

std::shared_ptr<Label> makeLabel(const std::string& text, Rect frame, double size, const char* color) {
  auto label = std::make_shared<Label>(text);
  label->setFrame(frame);
  label->setFontSize(size);
  label->setTextColor(color);
  return label;
}

}  // namespace

SLTravelListCell::SLTravelListCell(const Card& card, double width, std::weak_ptr<SLTravelListCellDelegate> delegate)
    : card_(card), delegate_(std::move(delegate)) {
  setSelectionStyle(TableViewCellSelectionStyle::None);
  // For example, width 375 gives a card of (345 × 309 / 2010) × 4 ≈ 212.15, so the row is about
  // 282.15 on a group's first row and about 232.15 otherwise.
  const double height = rowHeight(width, card.firstInGroup);
  setFrame({0, 0, width, height});
  // The card starts below the group header's room, or below the plain gap between cards.
  const double top = card.firstInGroup ? kHeaderRoom : kGap;

  // The time line along the left edge; above the list's first card there is nothing to join.
  auto line = std::make_shared<View>(
      Rect{kMargin / 2, card.firstOfList ? top : 0, 1, card.firstOfList ? height - top : height});
  line->setBackgroundColor("#FFFFFF");
  contentView()->addSubview(line);
  // The header is added after the line, so its dot is drawn over the line; the dot is centred on
  // kMargin / 2, the line's x.
  if (card.firstInGroup) buildGroupHeader(width);

  const TypeStyle style = travel::typeStyle(card.type);
  const double cardWidth = width - 2 * kMargin;
  const double cardHeight = SLTravelListCell::cardHeight(width);
  auto box = std::make_shared<View>(Rect{kMargin, top, cardWidth, cardHeight});
  box->setBackgroundColor("white");
  box->setUserInteractionEnabled(true);
  contentView()->addSubview(box);

  auto topImage = std::make_shared<ImageView>(style.topImage);
  // The band takes the top quarter of the card, which is why every text row below is offset by
  // cardHeight / 4.
  topImage->setFrame({0, 0, cardWidth, cardHeight / 4});
  topImage->setDecorative(true);  // the band's colour; the type's icon below it names the type once
  box->addSubview(topImage);
  auto titleImage = std::make_shared<ImageView>(style.titleImage);
  titleImage->setFrame({10, 8, 24, 24});
  box->addSubview(titleImage);
  // typeText is nullopt for a transfer with no kind at all, and then no type label is drawn.
  if (card.typeText) box->addSubview(makeLabel(*card.typeText, {40, 8, 150, 24}, 14, "#FFFFFF"));

  box->addSubview(makeLabel(card.title, {10, cardHeight / 4 + 8, cardWidth - 130, 22}, 16, "#000000"));
  // The status label is kept for statusLabel(); an unpaid order's status is drawn in the pay tint.
  status_ = makeLabel(card.status, {10, cardHeight / 4 + 34, cardWidth - 130, 20}, 15,
                      card.status == "待付款" ? kPayTint : "#000000");
  box->addSubview(status_);
  box->addSubview(makeLabel(card.dateLine, {10, cardHeight / 4 + 58, cardWidth - 130, 16}, 12, "#999999"));
  // The pay-before line shows only for an unpaid order that has one.
  if (card.status == "待付款" && !card.payBefore.empty())
    box->addSubview(makeLabel(card.payBefore, {10, cardHeight / 4 + 78, cardWidth - 20, 18}, 14, kPayTint));
  buildActions(*box, cardWidth, cardHeight);
}

void SLTravelListCell::buildGroupHeader(double width) {
  // The bubble spans 20 to 56 of the 70 left for the header, so the card below starts 14 points
  // after it.
  auto bubble = std::make_shared<View>(Rect{kMargin, 20, width - 2 * kMargin, 36});
  bubble->setBackgroundColor("#000000");
  bubble->setAlpha(0.3);
  contentView()->addSubview(bubble);
  auto dot = std::make_shared<View>(Rect{kMargin / 2 - 4, 34, 8, 8});
  dot->setBackgroundColor("#FFFFFF");
  contentView()->addSubview(dot);
  // Over the bubble, not in it, so the texts keep their full white.
  contentView()->addSubview(makeLabel(card_.groupDate, {kMargin + 10, 28, 100, 20}, 14, "#FFFFFF"));
  if (!card_.groupCities.empty())
    contentView()->addSubview(makeLabel(card_.groupCities, {kMargin + 110, 28, width - 150, 20}, 15, "#FFFFFF"));
}

void SLTravelListCell::buildActions(View& box, double cardWidth, double cardHeight) {
  // Buttons are 95 wide at cardWidth - 110, which leaves 15 on the right; the wider confirm button
  // moves 10 to the left and keeps the same right edge.
  const double x = cardWidth - 110;
  const double y = cardHeight / 4 + 20;
  switch (card_.action) {
    case CardAction::PayOrCancel: {
      auto pay = addButton(box, "立即支付", {x, y, 95, 30}, &SLTravelListCellDelegate::pressPayFor);
      pay->setBackgroundColor(kPayTint);
      pay->setTitleColor("#FFFFFF");
      auto cancel = addButton(box, "取消行程", {x, y + 40, 95, 30}, &SLTravelListCellDelegate::pressCancel);
      cancel->setBackgroundImage("Rectangle 200");
      break;
    }
    case CardAction::ConfirmService:
      addButton(box, "确认服务完成", {x - 10, y, 105, 30}, &SLTravelListCellDelegate::pressConfirmOrder);
      break;
    case CardAction::Review:
      addButton(box, "评价", {x, y, 95, 30}, &SLTravelListCellDelegate::pressPingjia);
      break;
    case CardAction::ChatDriver: {
      auto chat = addButton(box, "联系司机", {x, y, 95, 30}, &SLTravelListCellDelegate::pressChatDriver);
      chat->setBackgroundImage("＃EC3B6E@3x");
      chat->setTitleColor(kPayTint);
      // The badge is built only for a positive count, so badge() stays null otherwise; it overlaps
      // the button's top-right corner.
      if (card_.unread > 0) {
        badge_ = makeLabel(std::to_string(card_.unread), {x + 95 - 8, y - 7, 15, 15}, 12, "#FFFFFF");
        badge_->setBackgroundColor("red");
        badge_->setTextAlignment(TextAlignment::Center);
        badge_->setAccessibilityName("未读消息");
        box.addSubview(badge_);
      }
      break;
    }
    case CardAction::Details: {
      // The row's own tap opens the detail; this is only its sign, framed unless customer service confirms.
      if (card_.status != "客服确认中") {
        auto frame = std::make_shared<ImageView>("＃EC3B6E@3x");
        frame->setFrame({x, y, 95, 30});
        frame->setDecorative(true);
        box.addSubview(frame);
      }
      auto label = makeLabel("查看详情", {x, y, 95, 30}, 15, kPayTint);
      label->setTextAlignment(TextAlignment::Center);
      box.addSubview(label);
      break;
    }
  }
}

std::shared_ptr<Button> SLTravelListCell::addButton(View& box, const std::string& title, Rect frame,
                                                    void (SLTravelListCellDelegate::*press)(OrderPosition)) {
  auto button = std::make_shared<Button>(title);
  button->setFrame(frame);
  // The closure captures copies of the weak delegate and the position, not the cell, so a tap
  // after the delegate is gone does nothing.
  std::weak_ptr<SLTravelListCellDelegate> delegate = delegate_;
  const OrderPosition position = card_.position;
  button->addAction([delegate, position, press] {
    // The member pointer is called through the delegate, so the delegate's own override runs.
    if (auto d = delegate.lock()) (d.get()->*press)(position);
  });
  box.addSubview(button);
  return button;
}

std::shared_ptr<Button> SLTravelListCell::actionButton(const std::string& title) const {
  std::shared_ptr<Button> found;
  // std::function lets the lambda call itself. The walk is depth-first, and a later match
  // overwrites an earlier one, so the last button with that title wins; found stays null when
  // there is none.
  std::function<void(const View&)> walk = [&](const View& v) {
    for (const auto& child : v.subviews()) {
      if (auto b = std::dynamic_pointer_cast<Button>(child); b && b->title() == title) found = b;
      walk(*child);
    }
  };
  walk(*contentView());
  return found;
}

}  // namespace selvaro
