// The shell's commands for the newer parts of the kit: `sheet` answers an action sheet, `photo` hands the photo
// picker a picture file, `touch` touches a view at a point.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "ShellTestSupport.h"
#include "platform/device/ImageCodec.h"
#include "platform/device/ImagePickerController.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/FifoRelease.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;

// A screen like a profile header: the avatar opens a sheet, the first choice opens the picker, and a rating row
// counts where it was touched.
class ProfileScreen : public ViewController, public ActionSheetDelegate, public ImagePickerControllerDelegate {
 public:
  ProfileScreen() { setTitle("我的"); }
  void viewDidLoad() override {
    status_ = std::make_shared<Label>("未选择");
    view()->addSubview(status_);
    auto avatar = std::make_shared<Button>("头像");
    avatar->addTarget(weak_from_this(), [this] {
      auto self = std::dynamic_pointer_cast<ActionSheetDelegate>(shared_from_this());
      ActionSheet::create("", self, "取消", {"从相册获取", "登出"})->showInView(view().get());
    });
    view()->addSubview(avatar);
    auto stars = std::make_shared<View>(Rect{60, 300, 250, 30});
    stars->setAccessibilityName("星级");
    stars->addGestureRecognizer(TapGestureRecognizer::create(weak_from_this(), [this](TapGestureRecognizer& g) {
      status_->setText("触摸 " + std::to_string(static_cast<int>(g.locationInView().x)));
    }));
    view()->addSubview(stars);
  }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override {
    if (index == 1) status_->setText("已登出");
    if (index != 0) return;
    auto picker = ViewController::create<ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
    presentViewController(picker, true);
  }
  void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override {
    status_->setText("图片 " + std::to_string(info.editedImage->width) + "x" +
                     std::to_string(info.editedImage->height));
    picker.dismissViewControllerAnimated(true);
  }
  void imagePickerDidCancel(ImagePickerController& picker) override {
    status_->setText("已取消");
    picker.dismissViewControllerAnimated(true);
  }

 private:
  std::shared_ptr<Label> status_;
};

class ShellKitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(std::make_shared<ProfileScreen>(), false);
    RunLoop::main().runUntilIdle();
  }
  std::string writePicture(const std::string& name) {
    Image image;
    image.width = 12;
    image.height = 9;
    image.pixels.assign(12 * 9 * 3, 90);
    std::string path = harness_.home() + "/" + name;
    EXPECT_TRUE(Files::writeAtomic(path, *ImageCodec::jpegRepresentation(image, 0.8)));
    return path;
  }
};

TEST_F(ShellKitTest, TheSheetLeadsToThePickerWhichTakesAPictureFile) {
  std::string path = writePicture("my photo.jpg");
  std::string out = transcript("tap 头像\nsheet 从相册获取\nphoto \"" + path + "\"\n");
  EXPECT_TRUE(inOrder(out, {"> tap 头像", "(action sheet)", "[从相册获取]", "[登出]", "[取消]", "> sheet 从相册获取",
                            "== 照片 ==", "> photo", "== 我的 ==", "图片 12x9"}));

  out = transcript("tap 头像\nsheet 1\nphoto cancel\ntap 头像\nsheet 2\n");
  EXPECT_TRUE(inOrder(out, {"> photo cancel", "已取消", "> sheet 2", "已登出"}));
}

TEST_F(ShellKitTest, RefusalsSayWhatIsWrong) {
  struct Case {
    std::string script;
    std::string message;
  };
  ASSERT_TRUE(Files::writeAtomic(harness_.home() + "/notes.txt", "hello"));
  const Case kCases[] = {
      {"sheet 1\n", "error: no action sheet is shown"},
      {"tap 头像\nsheet 登录\n",
       "error: the action sheet has no button \"登录\" (buttons: #1 从相册获取, #2 登出, #3 取消)"},
      {"photo /nowhere.png\n", "error: no photo picker is on the screen"},
      {"tap 头像\nsheet 1\nphoto " + harness_.home() + "/notes.txt\n", "error: cannot hand over \""},
      {"tap 头像\nsheet 1\nphoto\n", "error: usage: photo"},
      {"touch 星级 300 10\n", "error: the point lies outside \"星级\" (250 x 30 points)"},
      {"touch 星级 x 10\n", "error: usage: touch"},
      {"touch 没有 1 1\n", "error: nothing a finger can reach shows \"没有\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    EXPECT_THAT(transcript(c.script), HasSubstr(c.message));
    // Whatever the case left open goes away for the next one.
    for (auto& sheet : Inspector().actionSheets()) sheet->dismiss();
    if (auto picker = ImagePickerController::onScreen()) picker->cancel();
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(ShellKitTest, APhotoThatIsAFifoIsRefusedAndTheShellGoesOn) {
  const std::string fifo = harness_.home() + "/pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string out;
  {
    FifoRelease release(fifo);
    out = transcript("tap 头像\nsheet 1\nphoto " + fifo + "\nphoto cancel\n");
  }
  EXPECT_TRUE(inOrder(out, {"> photo " + fifo, "error: cannot hand over \"" + fifo + "\": not a file: " + fifo,
                            "> photo cancel", "已取消"}));
}

TEST_F(ShellKitTest, TouchGivesTheViewThePoint) {
  std::string out = transcript("touch 星级 51 10\ntouch 头像 1 1\n");
  EXPECT_TRUE(inOrder(out, {"> touch 星级 51 10", "触摸 51", "> touch 头像 1 1", "(action sheet)"}));
}

}  // namespace
}  // namespace selvaro::testing
