// The shell's device commands: `scan` shows a picture to the camera, `locate` moves the simulated position.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "ShellTestSupport.h"
#include "catalogue/SLSaoyiSaoViewController.h"
#include "platform/device/CodeImageWriter.h"
#include "platform/device/CodeReader.h"
#include "platform/device/Location.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Inspector.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// TearDown resets the code reader, so a camera switched off in one test does not reach the next.
class ShellDeviceTest : public ShellTest {
 protected:
  void TearDown() override { CodeReader::reset(); }

  // The file name holds a space, so callers quote the path on the scan line. Without the quotes it
  // would split into two words and draw the usage error.
  std::string writeCode(MetadataObjectType type, const std::string& text) {
    std::string path = harness_.home() + "/sample code.png";
    std::string error;
    EXPECT_TRUE(CodeImageWriter::writePng(path, type, text, 0, 0, &error)) << error;
    return path;
  }
  // The scanner screen pushed over the home screen: its code reader runs.
  void openScanner() {
    auto nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(ViewController::create<SLSaoyiSaoViewController>(), false);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(CodeReader::runningCount(), 1u);
  }
};

TEST_F(ShellDeviceTest, ScanPrintsTheCodesTheOpenScannerReadAndNoneWithoutOne) {
  std::string path = writeCode(MetadataObjectType::QRCode, "https://example.test/a");
  std::string out = transcript("scan \"" + path + "\"\n");
  // With the scanner closed, scan refuses. No code text reaches the output, as the next
  // expectation checks.
  EXPECT_TRUE(inOrder(out, {"> scan", "error: no scanner is open: the camera shows the app nothing\n"}));
  EXPECT_THAT(out, Not(HasSubstr("example.test"))) << "nothing was read";

  openScanner();
  out = transcript("scan \"" + path + "\"\nalert 返回\n");
  // The first line of the transcript is the heading of the screen on top, printed before the echo
  // of `scan`.
  EXPECT_TRUE(out.starts_with("== 扫一扫 ==\n")) << out;  // named by the button that opens it
  // The decoded text prints once as "QR: <text>". It also shows in the result alert the screen
  // raises, whose 返回 button leads back home.
  EXPECT_TRUE(inOrder(out, {"> scan", "QR: https://example.test/a\n", "(alert)\n  扫描结果\n  https://example.test/a\n",
                            "[重新扫描]", "[进入]", "[返回]", "> alert 返回\n== 首页 =="}));
}

TEST_F(ShellDeviceTest, ScanRefusesWhatIsNoPictureAndWorksOnlyWithACamera) {
  std::string path = writeCode(MetadataObjectType::EAN13, "400638133393");
  // This file ends in .png but holds plain text, so decoding it must fail.
  ASSERT_TRUE(Files::writeAtomic(harness_.home() + "/note.png", "not a picture"));
  // A FIFO would block a reading open until some writer appears. The expected "not a file" shows
  // the shell refuses it without waiting.
  ASSERT_EQ(::mkfifo((harness_.home() + "/pipe.png").c_str(), 0600), 0);
  struct Case {
    std::string line;
    std::string message;
  };
  // For the missing file and the text file, only the prefix up to the colon is checked. The reason
  // after it is not fixed here.
  const Case kCases[] = {
      {"scan", "error: usage: scan <png file>"},
      {"scan a b", "error: usage: scan <png file>"},
      {"scan " + harness_.home() + "/missing.png", "error: cannot scan \"" + harness_.home() + "/missing.png\": "},
      {"scan " + harness_.home() + "/note.png", "error: cannot scan \"" + harness_.home() + "/note.png\": "},
      {"scan " + harness_.home() + "/pipe.png",
       "error: cannot scan \"" + harness_.home() + "/pipe.png\": not a file"},  // waits for no writer
  };
  openScanner();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out = transcript(c.line + "\n");
    EXPECT_THAT(out, HasSubstr(c.message));
  }
  // The writer got 12 digits and the scan shows 13: the last is the EAN-13 check digit. The odd
  // places give 4+0+3+1+3+9=20, and the even places give 3×(0+6+8+3+3+3)=69. The sum is 89, so the
  // check digit is (10−9)%10=1.
  EXPECT_THAT(transcript("scan \"" + path + "\"\n"), HasSubstr("EAN-13: 4006381333931\n"));
  // Answering the result alert with 返回 leaves the scanner before the camera is switched off.
  ASSERT_TRUE(Inspector().pressAlertButton("返回"));
  RunLoop::main().runUntilIdle();
  CodeReader::setCameraAvailable(false);
  // The reply names the missing camera rather than the closed scanner.
  EXPECT_THAT(transcript("scan \"" + path + "\"\n"), HasSubstr("error: cannot scan \"" + path + "\": no camera"));
}

TEST_F(ShellDeviceTest, LocateTakesTwoPlainNumbersOfDegrees) {
  // The short form `loc` and a leading plus sign are accepted. The second line's coordinates are
  // what remains simulated.
  std::string out = transcript("locate 35.6812 139.7671\nloc -33.8688 +151.2093\n");
  EXPECT_THAT(out, HasSubstr("the device is at 35.6812, 139.7671\n"));
  auto where = LocationManager::simulatedLocation();
  ASSERT_TRUE(where);
  EXPECT_DOUBLE_EQ(where->latitude, -33.8688);
  EXPECT_DOUBLE_EQ(where->longitude, 151.2093);

  // The rejected lines cover: a wrong count of numbers, words, a trailing letter, exponents, hex,
  // nan and inf, and a latitude past 90 or a longitude past −180. They also cover a doubled dot,
  // an empty argument and a leading space.
  for (const char* line : {"locate", "locate 35", "locate 35 139 0", "locate north 139", "locate 35 139e",
                           "locate 1e1 2", "locate 0x10 20", "locate nan 0", "locate inf 0", "locate 90.5 0",
                           "locate 0 -180.1", "locate 35..1 139", "locate \"\" 139", "locate ' 35' 139"}) {
    SCOPED_TRACE(line);
    EXPECT_THAT(transcript(std::string(line) + "\n"), HasSubstr("error: usage: locate <latitude> <longitude>"));
    where = LocationManager::simulatedLocation();
    ASSERT_TRUE(where);
    EXPECT_DOUBLE_EQ(where->latitude, -33.8688);
  }
  // The bounds are inclusive, so exactly 90 and −180 are accepted.
  EXPECT_THAT(transcript("locate 90 -180\n"), Not(HasSubstr("error")));
}

}  // namespace
}  // namespace selvaro::testing
