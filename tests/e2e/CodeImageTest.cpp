// selvaro-codeimage as a person uses it: a picture of a code written from the command line, then shown to the
// shell's camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/ScriptRun.h"
#include "platform/device/CodeReader.h"
#include "support/ChildProcess.h"

namespace selvaro {
namespace {

class CodeImage : public e2e::ScriptRun {
 protected:
  // The exit code and what the command printed.
  std::pair<int, std::string> codeimage(const std::vector<std::string>& args) {
    ChildProcess run(SELVARO_CODEIMAGE_BIN, args);
    int code = run.waitForExit(30);
    return {code, run.output()};
  }
};

TEST_F(CodeImage, WritesEachTypeAsThePictureTheReaderReadsBack) {
  struct Case {
    std::vector<std::string> options;
    std::string text;
    MetadataObjectType type;
    std::string read;  // EAN codes gain their check digit
  };
  const Case kCases[] = {
      {{}, "https://example.test/tour?id=7", MetadataObjectType::QRCode, "https://example.test/tour?id=7"},
      {{"--type", "qr", "--size", "500x500"}, "东京经典", MetadataObjectType::QRCode, "东京经典"},
      {{"--type", "EAN-13"}, "400638133393", MetadataObjectType::EAN13, "4006381333931"},
      {{"--type", "ean-8"}, "9638507", MetadataObjectType::EAN8, "96385074"},
      {{"--type", "Code128"}, "SL2026900019", MetadataObjectType::Code128, "SL2026900019"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string path = home + "/code.png";
    std::vector<std::string> args = c.options;
    args.push_back(c.text);
    args.push_back(path);
    auto [code, out] = codeimage(args);
    ASSERT_EQ(code, 0) << out;
    std::string error;
    auto codes = CodeReader::readCodes(path, {c.type}, &error);
    ASSERT_TRUE(codes) << error;
    ASSERT_EQ(codes->size(), 1u);
    EXPECT_EQ((*codes)[0].stringValue, c.read);
    std::filesystem::remove(path);
  }
}

TEST_F(CodeImage, WrongInputSaysWhyAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const std::string path = home + "/code.png";
  const Case kCases[] = {
      {{"--type", "EAN-13", "ABC", path}, 1, "cannot encode as EAN-13"},
      {{"--type", "PDF417", "text", path}, 2, "no code type PDF417"},
      {{"--size", "0x100", "text", path}, 2, "the size is WIDTHxHEIGHT"},
      {{"text"}, 2, "usage: selvaro-codeimage"},
      {{"text", home + "/missing/code.png"}, 1, "cannot write"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.says);
    auto [code, out] = codeimage(c.args);
    EXPECT_EQ(code, c.code) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// The code's text, the file's name and a type name are outside text: printed, they reach a terminal escaped, as the
// shell writes them, and cannot steer it.
TEST_F(CodeImage, WhatItPrintsReachesTheTerminalEscaped) {
  const std::string steer = "\x1b]0;owned\x07", shown = "\\x1b]0;owned\\x07";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case kCases[] = {
      {{"tour" + steer, home + "/code" + steer + ".png"},
       home + "/code" + shown + ".png: QR code of \"tour" + shown + "\"\n"},
      {{"--type", "QR" + steer, "text", home + "/code.png"}, "selvaro-codeimage: no code type QR" + shown + "\n"},
      {{"text", home + "/missing" + steer + "/code.png"}, "cannot write " + home + "/missing" + shown + "/code.png"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.says);
    const std::string out = codeimage(c.args).second;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(out.find_first_of("\x1b\x07"), std::string::npos) << out;
  }
}

TEST_F(CodeImage, TheShellsCameraReadsThePicture) {
  ChildProcess standin(SELVARO_STANDIN_BIN, {"--port", "0", "--quiet"});
  const std::string base = e2e::startStandin(standin);
  ASSERT_FALSE(base.empty()) << standin.output();
  const std::string qr = home + "/tour code.png", ean = home + "/ean.png";
  ASSERT_EQ(codeimage({"https://example.test/tour", qr}).first, 0);
  ASSERT_EQ(codeimage({"--type", "EAN-13", "400638133393", ean}).first, 0);

  std::map<std::string, std::string> env = {{"SELVARO_USER_API_BASE", base},
                                            {"SELVARO_OPS_API_BASE", base},
                                            {"SELVARO_MOBILE_WEB_BASE", base},
                                            {"SELVARO_WECHAT_OAUTH_BASE", base},
                                            {"SELVARO_HOME", home}};
  // Shown to the camera before any scanner is open, the picture reaches nothing; the city home's scanner reads both.
  const std::string openScanner =
      "swipe left\nswipe left\ntap #1\nlocate 35.6812 139.7671\ntap 我在旅行中\nwait 2\ntap 扫一扫\n";
  const std::string script =
      "scan " + ean + "\n" + openScanner + "scan \"" + qr + "\"\nalert 重新扫描\nscan " + ean + "\nquit\n";
  ChildProcess shell(SELVARO_SHELL_BIN, {}, env, script);
  ASSERT_EQ(shell.waitForExit(60), 0) << shell.output();
  const std::string& out = shell.output();
  EXPECT_NE(out.find("error: no scanner is open: the camera shows the app nothing\n"), std::string::npos) << out;
  EXPECT_NE(out.find("QR: https://example.test/tour\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("EAN-13: 4006381333931\n"), out.rfind("EAN-13: 4006381333931\n")) << "read once, by the scanner";
  EXPECT_NE(out.find("EAN-13: 4006381333931\n", out.find("> tap 扫一扫")), std::string::npos) << out;
}

}  // namespace
}  // namespace selvaro
