#pragma once
// An image by name (what the bundle calls it), with an optional highlighted image, or an image loaded from a
// URL through the shared ImageLoader with a named placeholder shown until it arrives.

#include <memory>
#include <string>

#include "platform/device/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/View.h"

namespace selvaro {

class ImageView : public View {
 public:
  // Like the platform's image view, it takes no touches until told to (for a tap action on it).
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(std::string imageName) : ImageView() { image_ = std::move(imageName); }

  const std::string& imageName() const { return image_; }
  // Also drops a pending URL load, so a late reply cannot cover the image chosen here.
  void setImageName(std::string n);
  const std::string& highlightedImageName() const { return highlightedImage_; }
  void setHighlightedImageName(std::string n) { highlightedImage_ = std::move(n); }
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  // A choice mark: a highlighted image of its own and no name. Highlighted, it reads as "(selected)"; else as
  // nothing.
  bool marksChoice() const;
  // A named image that only decorates (a background under a text, an icon beside the text that says it all):
  // drawn as nothing, as is an image named by a colour ("#E1E1E1"). A picture loaded or picked into it later is
  // drawn as ever; it keeps its touches.
  bool decorative() const { return decorative_; }
  void setDecorative(bool d) { decorative_ = d; }
  // The image a person sees now (the placeholder while a URL loads).
  const std::string& currentImageName() const;

  // Shows a decoded picture held in memory (a picked photo); drops the name and any pending URL load.
  // Null goes back to no image.
  void setImage(ImagePtr image);
  // The picture set by setImage, else null.
  const ImagePtr& image() const { return picture_; }

  // Shows the placeholder at once, then the image at the URL once loaded; a failed load leaves the placeholder.
  // A later call (or setImageName) replaces a pending one, whose reply is then dropped. Main thread.
  void setImageWithURL(const std::string& url, std::string placeholderName);
  // The URL of the last setImageWithURL (empty after setImageName), whether or not it has loaded.
  const std::string& imageURL() const { return url_; }
  bool imageLoaded() const { return loadedBytes_ != nullptr; }
  // The encoded bytes of the loaded image; empty until loaded.
  const std::string& loadedImageBytes() const;
  bool imageLoading() const { return loading_; }

  std::string kind() const override { return "image"; }
  // The image named by a colour code ("#F18434") is a plain swatch of that colour, so it hides what lies beneath.
  bool opaque() const override;
  std::string picture() const override;
  std::string shownState() const override { return marksChoice() && highlighted_ ? "(selected)" : ""; }
  // "<name>", "<image URL>" once a URL's image has loaded, or "<picture WxH>" for a picture in memory; a tappable
  // image with an accessibility name draws that name first ("[头像] <picture 64x4>").
  std::string renderLine() const override;

 private:
  std::string image_;
  ImagePtr picture_;
  std::string highlightedImage_;
  bool highlighted_ = false;
  bool decorative_ = false;
  std::string url_;
  std::shared_ptr<const std::string> loadedBytes_;
  std::unique_ptr<ImageLoader::Request> request_;
  unsigned generation_ = 0;
  bool loading_ = false;
};

}  // namespace selvaro
