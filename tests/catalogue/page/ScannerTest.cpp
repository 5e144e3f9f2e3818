// The code scanner on generated QR and EAN-13 pictures shown to the camera: the result alert, "进入" opening the
// text as an address 0.25 s after leaving, "重新扫描" starting a fresh capture, and leaving with "back".

#include <gmock/gmock.h>

#include "app/ui/SLBaseNavController.h"
#include "catalogue/SLSaoyiSaoViewController.h"
#include "platform/device/CodeImageWriter.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto home = ViewController::create<ViewController>();
    home->setTitle("首页");
    nav = ViewController::create<SLBaseNavController>(home);
    app.window()->setRootViewController(nav);
    app.window()->makeKeyAndVisible();
    app.runUntilIdle();
  }
  void TearDown() override { CodeReader::reset(); }

  void openScanner() {
    scanner = ViewController::create<SLSaoyiSaoViewController>();
    nav->pushViewController(scanner, true);
    app.runUntilIdle();
  }
  // Writes the code as a picture and shows it to the camera.
  void show(MetadataObjectType type, const std::string& text) {
    std::string path = app.home() + "/code.png";
    std::string error;
    ASSERT_TRUE(CodeImageWriter::writePng(path, type, text, 0, 0, &error)) << error;
    ASSERT_TRUE(CodeReader::showImageFileToCamera(path, &error)) << error;
    app.runUntilIdle();
  }
  std::shared_ptr<AlertView> alert() {
    auto all = inspector.alerts();
    return all.empty() ? nullptr : all.back();
  }
  int scanLines() {
    int n = 0;
    for (auto& v : scanner->view()->subviews()) n += v->backgroundColor() == "green";
    return n;
  }

  AppHarness app;
  Inspector inspector;
  std::shared_ptr<SLBaseNavController> nav;
  std::shared_ptr<SLSaoyiSaoViewController> scanner;
};

TEST_F(ScannerTest, AScannedAddressOpensOutsideTheAppAQuarterSecondAfterLeaving) {
  openScanner();
  EXPECT_TRUE(inspector.hasText("请将二维码放到框框中"));
  ASSERT_NE(scanner->mySession(), nullptr);
  EXPECT_TRUE(scanner->mySession()->running());

  show(MetadataObjectType::QRCode, "https://example.test/p?id=1&x=y");
  auto shown = alert();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title(), "扫描结果");
  EXPECT_EQ(shown->message(), "https://example.test/p?id=1&x=y");
  EXPECT_EQ(shown->buttonTitleAtIndex(0), "重新扫描");
  EXPECT_EQ(shown->buttonTitleAtIndex(1), "进入");
  EXPECT_EQ(shown->buttonTitleAtIndex(2), "返回");
  EXPECT_FALSE(scanner->mySession()->running());
  EXPECT_FALSE(scanner->scanLineRunning());

  ASSERT_TRUE(inspector.pressAlertButton("进入"));
  app.advance(0.2);
  EXPECT_EQ(nav->topViewController(), nav->viewControllers().front()) << "left at once";
  EXPECT_THAT(UrlOpener::shared().openedUrls(), IsEmpty());
  app.advance(0.05);
  EXPECT_THAT(UrlOpener::shared().openedUrls(), ElementsAre("https://example.test/p?id=1&x=y"));
}

TEST_F(ScannerTest, WhatOpensIsTheTextAsItStandsOrNothing) {
  struct Case {
    MetadataObjectType type;
    std::string text;
    std::vector<std::string> opened;
  };
  const Case kCases[] = {
      {MetadataObjectType::QRCode, "http://example.test/a%20b", {"http://example.test/a%20b"}},
      {MetadataObjectType::QRCode, "HTTPS://EXAMPLE.TEST", {"HTTPS://EXAMPLE.TEST"}},
      {MetadataObjectType::QRCode, "weixin://dl/business/?t=x", {"weixin://dl/business/?t=x"}},
      {MetadataObjectType::QRCode, "tel:4000000000", {"tel:4000000000"}},
      {MetadataObjectType::QRCode, "mailto:help@example.test", {"mailto:help@example.test"}},
      {MetadataObjectType::QRCode, "coap+tcp://example.test", {"coap+tcp://example.test"}},
      {MetadataObjectType::QRCode, "com.example-app://p", {"com.example-app://p"}},
      // No scheme: a product number, a bare host or path, a relative reference.
      {MetadataObjectType::EAN13, "4006381333931", {}},
      {MetadataObjectType::EAN8, "96385074", {}},
      {MetadataObjectType::Code128, "ABC-123", {}},
      {MetadataObjectType::QRCode, "example.test/p?id=1", {}},
      {MetadataObjectType::QRCode, "//example.test/p", {}},
      {MetadataObjectType::QRCode, "/etc/passwd", {}},
      {MetadataObjectType::QRCode, "path/to:x", {}},
      {MetadataObjectType::QRCode, ":no-scheme", {}},
      {MetadataObjectType::QRCode, "1http://example.test", {}},
      {MetadataObjectType::QRCode, "ht_tp://example.test", {}},
      // A scheme, but characters no address holds.
      {MetadataObjectType::QRCode, "hello world; rm -rf /", {}},
      {MetadataObjectType::QRCode, "http://example.test/a b", {}},
      {MetadataObjectType::QRCode, "扫码", {}},
      {MetadataObjectType::QRCode, "http://例子.test", {}},
      {MetadataObjectType::QRCode, "http://example.test/%zz", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    UrlOpener::reset();
    openScanner();
    show(c.type, c.text);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), c.text);
    ASSERT_TRUE(inspector.pressAlertButton("进入"));
    app.advance(1);
    EXPECT_EQ(UrlOpener::shared().openedUrls(), c.opened);
  }
}

TEST_F(ScannerTest, RescanStartsAFreshCaptureAndScanLine) {
  openScanner();
  app.advance(1.0);
  show(MetadataObjectType::EAN13, "400638133393");
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "4006381333931");
  auto firstPreview = scanner->myPreviewLayer();

  ASSERT_TRUE(inspector.pressAlertButton("重新扫描"));
  app.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), scanner);
  ASSERT_NE(scanner->myPreviewLayer(), nullptr);
  EXPECT_NE(scanner->myPreviewLayer(), firstPreview);
  EXPECT_EQ(firstPreview->superview(), nullptr);
  EXPECT_TRUE(scanner->mySession()->running());
  auto rendering = inspector.render();
  EXPECT_EQ(rendering.find("请将二维码放到框框中"), rendering.rfind("请将二维码放到框框中")) << rendering;

  app.advance(1.9);
  EXPECT_EQ(scanLines(), 0) << "the first capture's timer stopped with its result";
  app.advance(0.1);
  EXPECT_EQ(scanLines(), 1);

  show(MetadataObjectType::QRCode, "second");
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "second");
  ASSERT_TRUE(inspector.pressAlertButton("返回"));
  app.advance(1);
  EXPECT_NE(nav->topViewController(), scanner);
  EXPECT_THAT(UrlOpener::shared().openedUrls(), IsEmpty());
}

TEST_F(ScannerTest, OnlyTheFirstOfSeveralCodesIsShown) {
  openScanner();
  scanner->captureOutputDidOutputMetadataObjects(
      *scanner->mySession(), {{MetadataObjectType::QRCode, "first"}, {MetadataObjectType::EAN8, "96385074"}});
  ASSERT_EQ(inspector.alerts().size(), 1u);
  EXPECT_EQ(alert()->message(), "first");
}

TEST_F(ScannerTest, AfterBackACodeShownToTheCameraDoesNothing) {
  openScanner();
  ASSERT_TRUE(inspector.tap("back"));
  app.runUntilIdle();
  EXPECT_NE(nav->topViewController(), scanner);
  EXPECT_EQ(CodeReader::runningCount(), 0u);
  EXPECT_FALSE(scanner->scanLineRunning());
  show(MetadataObjectType::QRCode, "http://example.test/");
  EXPECT_TRUE(inspector.alerts().empty());
}

TEST_F(ScannerTest, WithoutACameraOnlyTheScanLineAndBackRemain) {
  CodeReader::setCameraAvailable(false);
  openScanner();
  EXPECT_EQ(scanner->mySession(), nullptr);
  EXPECT_EQ(scanner->myPreviewLayer(), nullptr);
  EXPECT_FALSE(inspector.hasText("请将二维码放到框框中"));
  app.advance(1.9);
  EXPECT_EQ(scanLines(), 0);
  app.advance(0.1);
  EXPECT_EQ(scanLines(), 1) << "the first line 2.0 s after loading";
  app.advance(2.0);
  EXPECT_EQ(scanLines(), 1) << "each line goes as the next one comes";
  ASSERT_TRUE(inspector.tap("back"));
  app.runUntilIdle();
  EXPECT_NE(nav->topViewController(), scanner);
}

}  // namespace
}  // namespace selvaro
