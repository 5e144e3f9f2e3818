// The trip list's header: the avatar with its sheet (a new picture from the library, compressed and uploaded, or
// logging out), the user name and the shortcut home. Part of SLCheckTravelMainViewController, kept apart from
// the list by purpose.

#include "app/api/services/TripServices.h"
#include "app/session/SessionRecord.h"
#include "app/ui/Screens.h"
#include "app/ui/StartScreenRequests.h"
#include "app/util/Selvaro.h"
#include "platform/device/ImageCodec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/OutsideServices.h"
#include "trips/list/AvatarCompression.h"
#include "trips/list/SLCheckTravelMainViewController.h"

namespace selvaro {

// Passes the upload and account-edit replies on to the screen through a weak pointer, so a reply
// that arrives after the screen is gone is dropped. Either step failing also rolls the shown
// avatar back.
class SLCheckTravelMainViewController::AvatarReceiver : public BaseServiceDelegate,
                                                        public OnResponseUpdatePicSuccess,
                                                        public OnResponseEditPicAvatarSuccess,
                                                        public OnResponseFailed {
 public:
  // Only a weak pointer is kept, so the receiver itself never keeps the screen alive.
  explicit AvatarReceiver(std::weak_ptr<SLCheckTravelMainViewController> screen) : screen_(std::move(screen)) {}
  void onResponseUpdatePicSuccess(const ServiceResult& result) override {
    if (auto s = screen_.lock()) s->onResponseUpdatePicSuccess(result);
  }
  void onResponseEditPicAvatarSuccess(const ServiceResult& result) override {
    if (auto s = screen_.lock()) s->onResponseEditPicAvatarSuccess(result);
  }
  // The screen's general failure handling runs first, then avatarUploadFailed. That rollback does
  // nothing unless an upload is still pending.
  void onResponseFailed(const ServiceError& error) override {
    if (auto s = screen_.lock()) {
      s->onResponseFailed(error);
      s->avatarUploadFailed();
    }
  }

 private:
  std::weak_ptr<SLCheckTravelMainViewController> screen_;
};

namespace {

constexpr double kAvatarSide = 80;
constexpr const char* kUploadFailed = "头像上传失败";
constexpr const char* kUnusablePicture = "无法读取这张图片";

}  // namespace

// Without the top view nothing is built. The avatar is centred and sits 30 points above the
// header's bottom, leaving that strip for the name. With width 375 and header height 200, the
// avatar frame is (147.5, 90, 80, 80) and the label frame is (0, 170, 375, 30).
void SLCheckTravelMainViewController::layoutForAvatar() {
  if (!viewTopView_) return;
  const double width = Window::screenBounds().width;
  const double height = headerHeight();
  // The tap handlers capture only this weak pointer, so the header's views never keep the
  // controller alive.
  std::weak_ptr<SLCheckTravelMainViewController> weak = selfAs<SLCheckTravelMainViewController>();

  viewAvatar_ = std::make_shared<ImageView>(kDefaultAvatar);
  viewAvatar_->setFrame({(width - kAvatarSide) / 2, height - 30 - kAvatarSide, kAvatarSide, kAvatarSide});
  viewAvatar_->setAccessibilityName("头像");
  viewAvatar_->setDecorative(true);  // the stock figure: reached by its name; a photo put in it shows
  viewAvatar_->setUserInteractionEnabled(true);
  viewAvatar_->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->pressAvatar();
  });
  viewTopView_->addSubview(viewAvatar_);

  labViewNeck_ = std::make_shared<Label>(SessionRecord::username());
  labViewNeck_->setFrame({0, height - 30, width, 30});
  labViewNeck_->setTextAlignment(TextAlignment::Center);
  labViewNeck_->setTextColor("#FFFFFF");
  labViewNeck_->setFontSize(16);
  viewTopView_->addSubview(labViewNeck_);

  viewMore_ = std::make_shared<ImageView>("faxian1");
  viewMore_->setFrame({width - 45, 25, 35, 35});
  viewMore_->setAccessibilityName("首页");
  viewMore_->setUserInteractionEnabled(true);
  viewMore_->addTapAction(weak, [weak] {
    if (auto self = weak.lock()) self->homeAction();
  });
  viewTopView_->addSubview(viewMore_);

  // The stored picture is fetched only when the session has an avatar address; otherwise the
  // default image stays.
  if (!SessionRecord::avatar().empty()) downLoadingPicAvatar();
}

void SLCheckTravelMainViewController::removeHeaderViews() {
  if (viewAvatar_) viewAvatar_->removeFromSuperview();
  if (labViewNeck_) labViewNeck_->removeFromSuperview();
  if (viewMore_) viewMore_->removeFromSuperview();
}

// Any earlier download is detached from the screen first, so its late reply cannot overwrite the
// newer one.
void SLCheckTravelMainViewController::downLoadingPicAvatar() {
  if (downloadPic_) downloadPic_->setDelegate({});
  downloadPic_ = std::make_shared<SLupdatePicService>();
  // This download reports to the screen itself, not to AvatarReceiver, so its reply lands in
  // onResponseDownloadPicSuccess.
  downloadPic_->setDelegate(selfAs<BaseServiceDelegate>());
  downloadPic_->getAvatarPic(SessionRecord::avatar());
}

void SLCheckTravelMainViewController::onResponseDownloadPicSuccess(const std::string& bytes) {
  // A picture picked meanwhile stays; bytes that are no picture leave the default image.
  if (avatarPending_ || !viewAvatar_) return;
  if (auto image = ImageCodec::decode(bytes)) viewAvatar_->setImage(std::make_shared<const Image>(std::move(*image)));
}

// Works from the controller directly below this one. A start screen is flagged to go to the
// selected city, then popped to. A city home is simply popped to. Anything else gets a new city
// home pushed, if Screens::make yields one. With fewer than two controllers on the stack nothing
// happens.
void SLCheckTravelMainViewController::homeAction() {
  auto nav = navigationController();
  if (!nav || nav->viewControllers().size() < 2) return;
  const auto& stack = nav->viewControllers();
  const auto& below = stack[stack.size() - 2];
  if (auto start = std::dynamic_pointer_cast<StartScreenRequests>(below)) {
    start->setGotoSelectedCity(true);
    nav->popViewControllerAnimated(true);
  } else if (Screens::is<screens::CityHome>(below)) {
    nav->popViewControllerAnimated(true);
  } else if (auto home = Screens::make(screens::CityHome{})) {
    nav->pushViewController(home, true);
  }
}

void SLCheckTravelMainViewController::pressAvatar() {
  // Button 0 picks a new picture and button 1 logs out; any other index does nothing in
  // actionSheetClickedButtonAtIndex.
  ActionSheet::create("", selfAs<ActionSheetDelegate>(), "取消", {kPickAvatar, kLogout})->showInView(view().get());
}

void SLCheckTravelMainViewController::actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, int buttonIndex) {
  if (buttonIndex == 0) {
    // The picker is made once and reused for later picks.
    if (!imgPicker_) {
      imgPicker_ = ViewController::create<ImagePickerController>();
      imgPicker_->setSourceType(ImagePickerSourceType::PhotoLibrary);
      imgPicker_->setAllowsEditing(true);
      imgPicker_->setDelegate(selfAs<ImagePickerControllerDelegate>());
    }
    presentViewController(imgPicker_, true,
                          [] { Application::shared().setStatusBarStyle(Application::StatusBarStyle::Default); });
  } else if (buttonIndex == 1) {
    logout();
  }
}

void SLCheckTravelMainViewController::imagePickerDidCancel(ImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

void SLCheckTravelMainViewController::imagePickerDidFinishPicking(ImagePickerController& picker,
                                                                  const ImagePickerInfo& info) {
  picker.dismissViewControllerAnimated(true);
  // The edited crop is preferred over the original. With neither, or when compression fails, only
  // the message is shown and the avatar is left as it was.
  const ImagePtr picked = info.editedImage ? info.editedImage : info.originalImage;
  auto compressed = picked ? AvatarCompression::compress(*picked) : std::nullopt;
  if (!compressed || !viewAvatar_) {
    Selvaro::sharedInstance().showUIPromptJustMessage(kUnusablePicture, true);
    return;
  }
  // What was shown before the first pick still waiting for its upload is what a failure goes back to.
  if (!avatarPending_) {
    previousPicture_ = viewAvatar_->image();
    previousImageName_ = viewAvatar_->imageName();
  }
  // The new picture shows at once, before any upload; restorePreviousAvatar puts the old one back
  // if a later step fails.
  viewAvatar_->setImage(compressed->image);
  const std::string path = saveImageWithImage(*compressed->image);
  // When saving fails no upload starts, so the rollback happens right here.
  if (path.empty()) {
    restorePreviousAvatar();
    Selvaro::sharedInstance().showUIPromptJustMessage(kUploadFailed, true);
    return;
  }
  documentsDirectoryPath_ = path;
  updateAvatarPic();
}

// Returns an empty string on any failure, which callers treat as "not saved". The path is fixed,
// so each pick replaces the last file.
std::string SLCheckTravelMainViewController::saveImageWithImage(const Image& image) {
  auto png = ImageCodec::pngRepresentation(image);
  const std::string path = Files::temporaryDir() + "/" + kAvatarFile;
  if (!png) return "";
  // The old file is removed before writing, so no earlier picture is left at the path.
  Files::removePrivate(path);
  // Someone's face: private to the user, like every personal file, and never written where a link leads.
  if (!Files::writePrivate(path, *png, 0600)) return "";
  return path;
}

// First of two steps: the upload returns the picture's address, and editAvatar then sets that
// address on the account. avatarPending_ stays true across both steps, so a download that lands
// meanwhile leaves the picked picture alone. The receiver is made once and shared by both steps.
void SLCheckTravelMainViewController::updateAvatarPic() {
  isLoading_ = true;
  avatarPending_ = true;
  if (!avatarReceiver_) avatarReceiver_ = std::make_shared<AvatarReceiver>(selfAs<SLCheckTravelMainViewController>());
  // Any earlier upload is detached, so only the latest pick's reply arrives.
  if (updatePic_) updatePic_->setDelegate({});
  updatePic_ = std::make_shared<SLupdatePicService>();
  updatePic_->setDelegate(avatarReceiver_);
  updatePic_->updateAndGetUrl(documentsDirectoryPath_, Settings::shared().userApiBase() + "/upload/done",
                              {{"token", SessionRecord::token()}, {"username", SessionRecord::username()}},
                              {SessionRecord::token(), SessionRecord::nonce(), SessionRecord::username()});
}

void SLCheckTravelMainViewController::onResponseUpdatePicSuccess(const ServiceResult& result) {
  static const Value kNone;
  // When "data" is missing, kNone stands in, so getString always has a Value to read. An empty
  // address is handled as a failed upload.
  const Value* data = getMember(result.payload, "data");
  pendingAvatarUrl_ = getString(data ? *data : kNone, "avatar");
  if (pendingAvatarUrl_.empty()) {
    // The loading flag is cleared here because no second step will run to clear it.
    isLoading_ = false;
    avatarUploadFailed();
    Selvaro::sharedInstance().showUIPromptJustMessage(kUploadFailed, true);
    return;
  }
  editAvatar();
}

// Second step: the account gets the address from the upload. The username, token, nonce and
// address go in the signature list, and the username, token and address are sent as parameters.
void SLCheckTravelMainViewController::editAvatar() {
  if (!avatarReceiver_) avatarReceiver_ = std::make_shared<AvatarReceiver>(selfAs<SLCheckTravelMainViewController>());
  if (updateAvatar_) updateAvatar_->setDelegate({});
  updateAvatar_ = std::make_shared<SLUpdateAvatarService>();
  updateAvatar_->setDelegate(avatarReceiver_);
  const std::string username = SessionRecord::username(), token = SessionRecord::token();
  updateAvatar_->editAvatar({username, token, SessionRecord::nonce(), pendingAvatarUrl_},
                            {{"username", username}, {"token", token}, {"avatar", pendingAvatarUrl_}});
}

// Runs only after both steps succeed: the wait ends and the flags clear.
void SLCheckTravelMainViewController::onResponseEditPicAvatarSuccess(const ServiceResult& /*result*/) {
  isLoading_ = false;
  avatarPending_ = false;
  // Stored only now that the account holds the new address, so a failure on the way changes nothing.
  auto& defaults = UserDefaults::standard();
  defaults.setString(kAvatarPicKey, documentsDirectoryPath_);
  defaults.setString(keys::kAvatar, pendingAvatarUrl_);
  defaults.synchronize();
  // Nothing is left to roll back to, so the kept picture is dropped.
  previousPicture_.reset();
  previousImageName_.clear();
}

void SLCheckTravelMainViewController::avatarUploadFailed() {
  // The guard makes a second failure report, or one arriving after success, do nothing.
  if (!avatarPending_) return;
  avatarPending_ = false;
  restorePreviousAvatar();
}

void SLCheckTravelMainViewController::restorePreviousAvatar() {
  if (!viewAvatar_) return;
  // The kept image wins; otherwise the kept image name, or the default when no name was kept.
  if (previousPicture_)
    viewAvatar_->setImage(previousPicture_);
  else
    viewAvatar_->setImageName(previousImageName_.empty() ? kDefaultAvatar : previousImageName_);
  previousPicture_.reset();
  previousImageName_.clear();
}

// Ends the session and, when an IM service exists, its login too. The chat login status is stored
// as 0 before the screen pops.
void SLCheckTravelMainViewController::logout() {
  SessionRecord::logout();
  if (auto im = OutsideServices::shared().im()) im->logout();
  auto& defaults = UserDefaults::standard();
  defaults.setInteger(keys::kChatLoginStatus, 0);
  defaults.synchronize();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace selvaro
