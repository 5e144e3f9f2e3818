#include "catalogue/SLSaoyiSaoViewController.h"

#include <cctype>
#include <cstring>

#include "platform/device/UrlOpener.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kFrameInset = 30;
constexpr double kFrameTop = 100;
constexpr double kHintGap = 20;
constexpr double kBackSide = 50;

enum AlertButton { kRescan = 0, kEnter = 1, kReturn = 2 };

// The camera picture: drawn as a marker so a person reading the screen knows the camera is on.
class CameraPreview : public View {
 public:
  using View::View;
  std::string kind() const override { return "camera"; }
  std::string renderLine() const override { return "(camera)"; }
};

Rect scanFrame() {
  double width = Window::screenBounds().width;
  return {kFrameInset, kFrameTop, width - 2 * kFrameInset, width - 2 * kFrameInset};
}

// "scheme:" at the start: a letter, then letters, digits, "+", "-" or ".", up to the first ":". Without one the text
// (a product's barcode number, a bare host name) would only be a relative reference, which nothing can open.
bool startsWithScheme(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Whether the text as it stands is an absolute address: a scheme, characters a URL may hold, and every "%"
// starting an escape. Anything else gives no address, so nothing is opened.
bool isAddress(const std::string& text) {
  static constexpr const char* kAllowed = "-._~:/?#[]@!$&'()*+,;=";
  if (!startsWithScheme(text)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
      continue;
    }
    if (c >= 0x80 || !(std::isalnum(c) || std::strchr(kAllowed, c) != nullptr)) return false;
  }
  return true;
}

}  // namespace

void SLSaoyiSaoViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Nothing on it names it (it has no bar): a reader knows it by the button that opens it.
  setTitle(kTitle);
  startScanLine();
  setupCamera();

  Rect screen = Window::screenBounds();
  auto back = std::make_shared<Button>("back");
  back->setFrame({20, screen.height - 100 - kBackSide, kBackSide, kBackSide});
  back->setBackgroundColor("black");
  back->setTitleColor("#FFFFFF");
  back->addTarget(selfAs<SLSaoyiSaoViewController>(), &SLSaoyiSaoViewController::backAction);
  view()->addSubview(back);
  setBackControl(back);
}

void SLSaoyiSaoViewController::setupCamera() {
  // No camera, or no access to it: the platform gives no capture input, and the screen shows nothing of it.
  if (!CodeReader::cameraAvailable()) return;
  auto root = view();

  mySession_ = std::make_shared<CodeReader>();
  mySession_->setMetadataObjectTypes({MetadataObjectType::QRCode, MetadataObjectType::Code39,
                                      MetadataObjectType::Code128, MetadataObjectType::Code39Mod43,
                                      MetadataObjectType::EAN13, MetadataObjectType::EAN8, MetadataObjectType::Code93});
  mySession_->setDelegate(selfAs<CodeReaderDelegate>());

  myPreviewLayer_ = std::make_shared<CameraPreview>(Window::screenBounds());
  root->insertSubview(myPreviewLayer_, 0);

  // A new attempt brings its own frame and hint; the previous ones go, so they never pile up.
  if (frame_) frame_->removeFromSuperview();
  if (hint_) hint_->removeFromSuperview();
  Rect frame = scanFrame();
  frame_ = std::make_shared<View>(frame);
  frame_->setAccessibilityName("scan frame");
  frame_->setUserInteractionEnabled(false);
  root->addSubview(frame_);

  hint_ = std::make_shared<Label>(kHint);
  hint_->setFrame({0, frame.y + frame.height + kHintGap, Window::screenBounds().width, 20});
  hint_->setFontSize(12);
  hint_->setTextColor("#FFFFFF");
  hint_->setTextAlignment(TextAlignment::Center);
  root->addSubview(hint_);

  mySession_->startRunning();
}

void SLSaoyiSaoViewController::startScanLine() { scheduleScanLine(); }

void SLSaoyiSaoViewController::scheduleScanLine() {
  std::weak_ptr<SLSaoyiSaoViewController> weak = selfAs<SLSaoyiSaoViewController>();
  animaTimer_ = RunLoop::main().postAfter(kScanLineSeconds, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->scheduleScanLine();
    self->drawScanLine();
  });
}

void SLSaoyiSaoViewController::drawScanLine() {
  Rect frame = scanFrame();
  auto line = std::make_shared<View>(Rect{frame.x, frame.y, frame.width, 1});
  line->setBackgroundColor("green");
  line->setUserInteractionEnabled(false);
  view()->addSubview(line);
  View::animate(
      kScanLineSeconds,
      [line, frame] {
        line->setFrame({frame.x, frame.y + frame.height, frame.width, 1});
      },
      [line](bool) { line->removeFromSuperview(); });
}

void SLSaoyiSaoViewController::stopScanning() {
  if (mySession_) mySession_->stopRunning();
  animaTimer_.reset();
}

void SLSaoyiSaoViewController::captureOutputDidOutputMetadataObjects(CodeReader& /*reader*/,
                                                                     const std::vector<MetadataObject>& objects) {
  stopScanning();
  if (objects.empty()) return;
  auto alert = AlertView::create(kResultTitle, objects.front().stringValue, selfAs<AlertViewDelegate>(), "重新扫描",
                                 {"进入", "返回"});
  alert->show();
}

void SLSaoyiSaoViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
  switch (buttonIndex) {
    case kRescan:
      if (myPreviewLayer_) myPreviewLayer_->removeFromSuperview();
      myPreviewLayer_.reset();
      setupCamera();
      startScanLine();
      break;
    case kEnter: {
      pop();
      // The scanned text is handed to the system as an address and nothing else: never run, never read as a path.
      std::string text = alert.message();
      RunLoop::main().postAfter(kOpenDelaySeconds, [text] {
        if (isAddress(text)) UrlOpener::shared().openURL(text);
      });
      break;
    }
    case kReturn:
      pop();
      break;
    default:
      break;
  }
}

void SLSaoyiSaoViewController::backAction() {
  stopScanning();
  pop();
}

void SLSaoyiSaoViewController::pop() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace selvaro
