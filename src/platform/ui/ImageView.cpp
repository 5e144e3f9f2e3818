#include "platform/ui/ImageView.h"

namespace selvaro {

const std::string& ImageView::currentImageName() const {
  return highlighted_ && !highlightedImage_.empty() ? highlightedImage_ : image_;
}

std::string ImageView::renderLine() const {
  const auto& name = currentImageName();
  return name.empty() ? "" : "<" + name + ">";
}

}  // namespace selvaro
