#include "platform/device/ImagePickerController.h"

#include "platform/device/ImageCodec.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

std::shared_ptr<ImagePickerController> ImagePickerController::onScreen() {
  auto window = Application::shared().keyWindow();
  if (!window) return nullptr;
  return std::dynamic_pointer_cast<ImagePickerController>(window->topScreen());
}

void ImagePickerController::viewDidLoad() {
  const bool camera = source_ == ImagePickerSourceType::Camera;
  setTitle(camera ? "拍照" : "照片");
  auto bounds = Window::screenBounds();
  auto hint = std::make_shared<Label>(std::string(camera ? "(camera" : "(photo library") +
                                      ": hand it a picture file with `photo <file>`, or leave with `photo cancel`)");
  hint->setFrame({15, 80, bounds.width - 30, 40});
  hint->setNumberOfLines(0);
  view()->addSubview(hint);
  auto cancelButton = std::make_shared<Button>("取消");
  cancelButton->setFrame({bounds.width - 75, 20, 60, 44});
  cancelButton->addTarget(weak_from_this(), [this] { cancel(); });
  view()->addSubview(cancelButton);
}

bool ImagePickerController::pickImageFile(const std::string& path, std::string* error) {
  auto image = ImageCodec::readFile(path, error);
  if (!image) return false;
  pickImage(std::make_shared<const Image>(std::move(*image)));
  return true;
}

void ImagePickerController::pickImage(ImagePtr image) {
  auto keep = shared_from_this();
  ImagePickerInfo info;
  info.originalImage = image;
  // Editing as a person confirms the whole picture: the edited picture is the picture itself.
  if (allowsEditing_) info.editedImage = image;
  if (auto d = delegate()) {
    d->imagePickerDidFinishPicking(*this, info);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void ImagePickerController::cancel() {
  auto keep = shared_from_this();
  if (auto d = delegate()) {
    d->imagePickerDidCancel(*this);
  } else {
    dismissViewControllerAnimated(true);
  }
}

}  // namespace selvaro
