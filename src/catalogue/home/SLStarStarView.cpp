#include "catalogue/home/SLStarStarView.h"

#include <cmath>
#include <memory>

#include "platform/ui/ImageView.h"

namespace selvaro {

void SLStarStarView::setStarNum(double n) {
  auto old = subviews();
  for (auto& star : old) star->removeFromSuperview();
  if (!(n > 0)) return;
  int count = n >= kMaxStars ? kMaxStars : static_cast<int>(std::ceil(n));
  for (int k = 0; k < count; ++k) {
    auto star = std::make_shared<ImageView>(kStarImage);
    star->setFrame({kStarStep * k, 0, kStarSize, kStarSize});
    addSubview(star);
  }
}

int SLStarStarView::starCount() const { return static_cast<int>(subviews().size()); }

}  // namespace selvaro
