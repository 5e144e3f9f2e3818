#include "platform/ui/ImageView.h"

namespace selvaro {

const std::string& ImageView::currentImageName() const {
  return highlighted_ && !highlightedImage_.empty() ? highlightedImage_ : image_;
}

void ImageView::setImageName(std::string n) {
  ++generation_;
  request_.reset();
  loading_ = false;
  url_.clear();
  loadedBytes_.reset();
  picture_.reset();
  image_ = std::move(n);
}

void ImageView::setImage(ImagePtr image) {
  setImageName("");
  picture_ = std::move(image);
}

void ImageView::setImageWithURL(const std::string& url, std::string placeholderName) {
  setImageName(std::move(placeholderName));
  url_ = url;
  auto loader = ImageLoader::shared();
  if (url.empty() || !loader) return;
  unsigned generation = generation_;
  loading_ = true;
  // The request dies with this view or with the next call, and a released request never calls back, so `this`
  // is alive whenever the callback runs. The request is kept until then rather than released from inside its
  // own callback.
  auto request = loader->load(url, [this, generation](LoadedImage image) {
    if (generation_ != generation) return;
    loading_ = false;
    if (image.ok()) loadedBytes_ = std::move(image.bytes);
  });
  if (generation_ == generation) request_ = std::move(request);
}

const std::string& ImageView::loadedImageBytes() const {
  static const std::string kNone;
  return loadedBytes_ ? *loadedBytes_ : kNone;
}

bool ImageView::opaque() const {
  if (View::opaque()) return true;
  const std::string& image = currentImageName();
  return shownSelf() && alpha() >= 1 && !loadedBytes_ && !picture_ && !image.empty() && image[0] == '#' &&
         opaqueColor(image);
}

bool ImageView::marksChoice() const {
  return !highlightedImage_.empty() && highlightedImage_ != image_ && accessibilityName().empty() && !loadedBytes_ &&
         !picture_;
}

std::string ImageView::picture() const {
  if (loadedBytes_) return "<image " + url_ + ">";
  if (picture_) return "<picture " + std::to_string(picture_->width) + "x" + std::to_string(picture_->height) + ">";
  const auto& image = currentImageName();
  // A picture named by its colour is a plain swatch of it (a band, a separator): it only decorates.
  const bool swatch = !image.empty() && image[0] == '#';
  return image.empty() || swatch || decorative_ || marksChoice() ? "" : "<" + image + ">";
}

std::string ImageView::renderLine() const {
  const std::string shown = picture();
  // A picture a finger can tap is a control: drawn by the name that taps it, then what it shows.
  const std::string& name = accessibilityName();
  if (name.empty() || !userInteractionEnabled() || !acceptsTap()) return shown.empty() ? shownState() : shown;
  std::string line = "[" + name + "]";
  if (!shown.empty() && shown != "<" + name + ">") line += " " + shown;
  return line;
}

}  // namespace selvaro
