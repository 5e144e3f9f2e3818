#pragma once
// An image by name (what the bundle calls it), with an optional highlighted image.

#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class ImageView : public View {
 public:
  // Like the platform's image view, it takes no touches until told to (for a tap action on it).
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(std::string imageName) : ImageView() { image_ = std::move(imageName); }

  const std::string& imageName() const { return image_; }
  void setImageName(std::string n) { image_ = std::move(n); }
  const std::string& highlightedImageName() const { return highlightedImage_; }
  void setHighlightedImageName(std::string n) { highlightedImage_ = std::move(n); }
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  // The image a person sees now.
  const std::string& currentImageName() const;

  std::string kind() const override { return "image"; }
  std::string renderLine() const override;

 private:
  std::string image_;
  std::string highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace selvaro
