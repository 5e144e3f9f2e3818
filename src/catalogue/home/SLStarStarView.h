#pragma once
// A product's rating as a row of star pictures, one per started point (4.5 shows five).

#include "platform/ui/View.h"

namespace selvaro {

class SLStarStarView : public View {
 public:
  SLStarStarView() = default;
  explicit SLStarStarView(Rect frame) : View(frame) {}

  // Replaces the stars shown before; nothing for zero, a negative count or not a number.
  void setStarNum(double n);
  int starCount() const;

  static constexpr const char* kStarImage = "star1";
  static constexpr double kStarSize = 15;
  static constexpr double kStarStep = 20;
  // A rating is a few points; this only keeps an absurd reply from filling memory with pictures.
  static constexpr int kMaxStars = 50;
};

}  // namespace selvaro
