// The photo picker stand-in: presented by a screen, handed a picture file, answering its delegate.

#include <gtest/gtest.h>

#include "../foundation/TempDir.h"
#include "../ui/UiTestSupport.h"
#include "platform/device/ImageCodec.h"
#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

class PickerDelegate : public ImagePickerControllerDelegate {
 public:
  void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override {
    last = info;
    events.push_back("picked");
    picker.dismissViewControllerAnimated(true);
  }
  void imagePickerDidCancel(ImagePickerController& picker) override {
    events.push_back("cancelled");
    picker.dismissViewControllerAnimated(true);
  }
  ImagePickerInfo last;
  std::vector<std::string> events;
};

class ImagePickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window_ = showWindow(root_);
  }
  std::shared_ptr<ImagePickerController> present(bool allowsEditing, std::shared_ptr<PickerDelegate> delegate) {
    auto picker = ViewController::create<ImagePickerController>();
    picker->setAllowsEditing(allowsEditing);
    picker->setDelegate(delegate);
    EXPECT_TRUE(root_->presentViewController(picker, true));
    settle();
    return picker;
  }
  // Lets the presentation or dismissal finish.
  static void settle() { RunLoop::main().advance(1); }
  std::string writePicture(const std::string& name, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 3, 200);
    std::string path = dir_ / name;
    EXPECT_TRUE(Files::writeAtomic(path, *ImageCodec::pngRepresentation(image)));
    return path;
  }

  TempDir dir_;
  std::shared_ptr<ViewController> root_ = std::make_shared<ViewController>();
  std::shared_ptr<Window> window_;
};

TEST_F(ImagePickerTest, APickedFileReachesTheDelegateEditedOnlyWhenEditingIsAllowed) {
  for (bool editing : {true, false}) {
    SCOPED_TRACE(editing);
    auto delegate = std::make_shared<PickerDelegate>();
    EXPECT_EQ(ImagePickerController::onScreen(), nullptr);
    auto picker = present(editing, delegate);
    EXPECT_EQ(ImagePickerController::onScreen(), picker);
    EXPECT_NE(Inspector().render().find("== 照片 =="), std::string::npos);

    std::string error;
    ASSERT_TRUE(picker->pickImageFile(writePicture("face.png", 30, 20), &error)) << error;
    settle();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"picked"});
    ASSERT_TRUE(delegate->last.originalImage);
    EXPECT_EQ(delegate->last.originalImage->width, 30);
    EXPECT_EQ(delegate->last.editedImage != nullptr, editing);
    EXPECT_EQ(ImagePickerController::onScreen(), nullptr);
  }
}

TEST_F(ImagePickerTest, ABadFileLeavesThePickerAndCancelTellsTheDelegate) {
  auto delegate = std::make_shared<PickerDelegate>();
  auto picker = present(true, delegate);
  ASSERT_TRUE(Files::writeAtomic(dir_ / "notes.txt", "not a picture"));
  std::string error;
  EXPECT_FALSE(picker->pickImageFile(dir_ / "notes.txt", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_EQ(ImagePickerController::onScreen(), picker);

  EXPECT_TRUE(Inspector().tap("取消"));
  settle();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"cancelled"});
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, WithoutADelegateThePickerClosesItself) {
  auto picker = present(true, nullptr);
  picker->pickImageFile(writePicture("a.png", 4, 4), nullptr);
  settle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace selvaro::testing
