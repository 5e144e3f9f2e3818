#pragma once
// The photo-library picker stand-in: a screen the app presents; a person (the shell) hands it a picture file,
// which it only reads and decodes, and the delegate gets the picture (with editing allowed, the edited picture
// is the whole picture as confirmed). The cancel button tells the delegate it was cancelled. The delegate
// dismisses the picker, as on the phone.

#include <memory>
#include <string>

#include "platform/device/Image.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What the picker hands over (the platform's info dictionary).
struct ImagePickerInfo {
  ImagePtr originalImage;
  ImagePtr editedImage;  // null unless editing was allowed
  std::string mediaType = "public.image";
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) = 0;
  virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
 public:
  ImagePickerSourceType sourceType() const { return source_; }
  void setSourceType(ImagePickerSourceType s) { source_ = s; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool e) { allowsEditing_ = e; }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

  // The picker a person sees now on the key window (presented and on top), or null.
  static std::shared_ptr<ImagePickerController> onScreen();

  // A person picks the picture in the file. False with a message when the file cannot be read as a picture
  // (the picker stays, the delegate hears nothing).
  bool pickImageFile(const std::string& path, std::string* error);
  // A person picks an already decoded picture.
  void pickImage(ImagePtr image);
  // The cancel button: the delegate hears of it; without a delegate the picker dismisses itself.
  void cancel();

  void viewDidLoad() override;

 private:
  ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace selvaro
