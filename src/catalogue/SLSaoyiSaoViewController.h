#pragma once
// The code scanner: reads a QR code or a common barcode with the camera and offers to open its text as an
// address outside the app. Opened from the city home's scan button.

#include <memory>
#include <string>
#include <vector>

#include "platform/device/CodeReader.h"
#include "platform/loop/TaskHandle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace selvaro {

class Label;

class SLSaoyiSaoViewController : public ViewController, public CodeReaderDelegate, public AlertViewDelegate {
 public:
  void viewDidLoad() override;

  // "back": ends scanning and pops the screen.
  void backAction();

  // CodeReaderDelegate: the first result stops the scan and shows it.
  void captureOutputDidOutputMetadataObjects(CodeReader& reader, const std::vector<MetadataObject>& objects) override;
  // AlertViewDelegate: "重新扫描", "进入" or "返回".
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

  // The running capture of the current attempt; null without a camera.
  std::shared_ptr<CodeReader> mySession() const { return mySession_; }
  // The live camera picture; null without a camera.
  std::shared_ptr<View> myPreviewLayer() const { return myPreviewLayer_; }
  bool scanLineRunning() const { return animaTimer_.active(); }

  static constexpr const char* kTitle = "扫一扫";
  static constexpr const char* kHint = "请将二维码放到框框中";
  static constexpr const char* kResultTitle = "扫描结果";
  static constexpr double kScanLineSeconds = 2.0;
  static constexpr double kOpenDelaySeconds = 0.25;

 private:
  // One scan attempt: capture, picture, frame and hint; nothing without a camera.
  void setupCamera();
  void startScanLine();
  void scheduleScanLine();
  void drawScanLine();
  void stopScanning();
  void pop();

  std::shared_ptr<CodeReader> mySession_;
  std::shared_ptr<View> myPreviewLayer_;
  std::shared_ptr<View> frame_;
  std::shared_ptr<Label> hint_;
  ScopedTask animaTimer_;
};

}  // namespace selvaro
