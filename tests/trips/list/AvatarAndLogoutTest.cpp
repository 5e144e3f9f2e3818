// The trip list's header: the avatar's compression, upload and address update, going back on a failure, the
// home shortcut, and logging out.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "app/api/Signature.h"
#include "catalogue/SLHomeViewController.h"
#include "platform/device/ImageCodec.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trips/list/AvatarCompression.h"
#include "trips/list/TripListFixture.h"

namespace selvaro {
namespace {

// Tests AvatarCompression on its own and SLCheckTravelMainViewController's header through
// TripListFixture. A pick goes from a tap on the avatar through the action sheet and the image
// picker. The controller shows the image, writes it to avatar.png in the temporary folder and
// uploads it to /upload/done. On success it sends the returned address to /user/avatar, storing it
// only after that reply. A failure at any step brings back the earlier image and leaves both
// stored values as they were. Logout blanks six session keys on disk, logs out of the chat client
// and returns to the start screen.
Image flat(int width, int height) {
  Image image{width, height, 3, {}};
  // Every byte has the same value, so the picture compresses small at the first try.
  image.pixels.assign(static_cast<size_t>(width) * height * 3, 0x80);
  return image;
}

// Noise no JPEG quality makes small.
Image noise(int width, int height) {
  Image image{width, height, 3, {}};
  image.pixels.resize(static_cast<size_t>(width) * height * 3);
  // The fixed seed gives the same noise on every run, so the count of re-encodings is stable.
  std::mt19937 random(7);
  for (auto& p : image.pixels) p = static_cast<uint8_t>(random());
  return image;
}

TEST(AvatarCompression, SmallPictureIsEncodedOnceAndNoisyOneExactlyAHundredTimesMore) {
  // The codec's count is global, so the test measures the difference from before the call.
  const auto before = ImageCodec::jpegEncodingCount();
  auto small = AvatarCompression::compress(flat(300, 300));
  ASSERT_TRUE(small);
  // It fits at once: zero re-encodings and a single encoding in all.
  EXPECT_EQ(small->reencodings, 0);
  EXPECT_EQ(ImageCodec::jpegEncodingCount() - before, 1u);
  EXPECT_EQ(small->image->width, 300);

  const auto start = ImageCodec::jpegEncodingCount();
  auto big = AvatarCompression::compress(noise(1400, 1400));
  ASSERT_TRUE(big);
  // Noise never fits: compression stops after 100 re-encodings, 101 encodings with the first, and
  // still returns a result over kTargetBytes.
  EXPECT_EQ(big->reencodings, 100);
  EXPECT_EQ(ImageCodec::jpegEncodingCount() - start, 101u);
  EXPECT_GT(big->jpeg.size(), AvatarCompression::kTargetBytes);
}

class Avatar : public TripListFixture {
 protected:
  void openAndPick(const Image& picture) {
    openWith(Value::array(), Value::array());
    ASSERT_TRUE(inspector.tap("头像"));
    auto sheets = inspector.actionSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "从相册获取");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "登出");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(2), "取消");
    ASSERT_TRUE(sheets[0]->pressButtonWithTitle("从相册获取"));
    app.runUntilIdle();
    auto picker = ImagePickerController::onScreen();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsEditing());
    picker->pickImage(std::make_shared<const Image>(picture));
    app.runUntilIdle();
  }
  void storeOldAvatar() {
    auto& defaults = UserDefaults::standard();
    // Port 1 on loopback never answers, so the old image never loads and the default image shows.
    defaults.setString(keys::kAvatar, "http://127.0.0.1:1/old.png");
    defaults.setString("AVATAR_PIC", "/old/path");
  }
  void expectStoredValuesUnchanged() {
    EXPECT_EQ(SessionRecord::avatar(), "http://127.0.0.1:1/old.png");
    EXPECT_EQ(UserDefaults::standard().textForKey("AVATAR_PIC"), "/old/path");
  }
};

TEST_F(Avatar, PickedPictureIsShownSavedPrivatelyUploadedAndItsAddressStored) {
  openAndPick(flat(200, 100));
  ASSERT_NE(list->avatarView()->image(), nullptr);
  EXPECT_EQ(list->avatarView()->image()->width, 200);
  // Loading stays on until the address update has replied.
  EXPECT_TRUE(list->isLoading());
  EXPECT_EQ(ImagePickerController::onScreen(), nullptr);

  const std::string path = list->documentsDirectoryPath();
  EXPECT_EQ(path, Files::temporaryDir() + "/avatar.png");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Only the owner may read and write the saved file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto saved = ImageCodec::readFile(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 200);

  auto uploads = requestsTo("/upload/done");
  ASSERT_EQ(uploads.size(), 1u);
  const HttpRequest upload = app.fake().request(uploads[0]);
  std::map<std::string, std::string> parts;
  for (const auto& p : upload.parts) parts[p.name] = p.data;
  EXPECT_EQ(parts["username"], "traveller");
  EXPECT_EQ(parts["token"], "tok-1");
  // The upload signs token, nonce and user in that order, unlike the address update, which signs
  // user, token, nonce and address.
  EXPECT_EQ(parts["signature"], signatureOf({"tok-1", "nonce-1", "traveller"}));
  // The avatar part is the exact bytes of the saved file.
  EXPECT_EQ(parts["avatar"], *Files::read(path));

  reply("/upload/done", Value{{"err_code", "0"}, {"data", {{"avatar", "http://img/new.png"}}}});
  auto edits = requestsTo("/user/avatar");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(formOf(edits[0]),
            (std::map<std::string, std::string>{
                {"username", "traveller"},
                {"token", "tok-1"},
                {"avatar", "http://img/new.png"},
                {"signature", signatureOf({"traveller", "tok-1", "nonce-1", "http://img/new.png"})}}));
  answer("/user/avatar", Value::object());
  EXPECT_TRUE(hasToast("头像更新成功！"));
  EXPECT_FALSE(list->isLoading());
  EXPECT_EQ(SessionRecord::avatar(), "http://img/new.png");
  // AVATAR_PIC is set to the saved file's path only after success.
  EXPECT_EQ(UserDefaults::standard().textForKey("AVATAR_PIC"), path);
  EXPECT_EQ(list->avatarView()->image()->width, 200);
}

// The temporary folder swapped for a link to a folder every user may write to: the picture is not saved there, nor
// anywhere, and nothing goes up.
TEST_F(Avatar, APictureIsNeverSavedWhereALinkLeads) {
  const std::string tmp = Files::temporaryDir(), open = Files::privateDataDir() + "-open";
  ASSERT_TRUE(Files::ensureDir(open));
  // 01777 makes the folder writable by anyone, with the sticky bit; the temporary folder is then
  // replaced by a link to it.
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
  ASSERT_TRUE(Files::remove(tmp));
  std::filesystem::create_directory_symlink(open, tmp);
  storeOldAvatar();
  openAndPick(flat(64, 64));
  // Nothing was written through the link, the target's mode is unchanged, no upload went out and
  // the shown image was reverted.
  EXPECT_TRUE(std::filesystem::is_empty(open));
  struct stat st {};
  ASSERT_EQ(::stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 01777u);
  EXPECT_TRUE(requestsTo("/upload/done").empty());
  EXPECT_TRUE(hasToast("头像上传失败"));
  EXPECT_EQ(list->avatarView()->image(), nullptr);
  expectStoredValuesUnchanged();
  std::filesystem::remove_all(open);
}

TEST_F(Avatar, AFailureOnTheWayPutsThePreviousAvatarBackAndStoresNothing) {
  struct Case {
    const char* name;
    std::function<void(Avatar&)> fail;
  };
  // Each case fails a different step: the upload, its reply, the missing address, the address
  // update or that update's reply.
  const Case kCases[] = {
      {"upload unreachable", [](Avatar& t) { t.app.fake().fail(t.requestsTo("/upload/done").back(), "down"); }},
      {"upload error reply",
       [](Avatar& t) {
         t.reply("/upload/done", Value{{"err_code", "5"}, {"err_msg", "上传失败"}});
       }},
      {"upload reply without address",
       [](Avatar& t) {
         t.reply("/upload/done", Value{{"err_code", "0"}});
       }},
      {"address update unreachable",
       [](Avatar& t) {
         t.reply("/upload/done", Value{{"err_code", "0"}, {"data", {{"avatar", "http://img/new.png"}}}});
         t.app.fake().fail(t.requestsTo("/user/avatar").back(), "down");
       }},
      {"address update error reply",
       [](Avatar& t) {
         t.reply("/upload/done", Value{{"err_code", "0"}, {"data", {{"avatar", "http://img/new.png"}}}});
         t.reply("/user/avatar", Value{{"err_code", "7"}, {"err_msg", "头像地址错误"}});
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    storeOldAvatar();
    openAndPick(flat(64, 64));
    ASSERT_NE(list->avatarView()->image(), nullptr);
    // The old address's image never loaded here, so the default image was what showed before.
    c.fail(*this);
    app.runUntilIdle();
    EXPECT_EQ(list->avatarView()->image(), nullptr);
    EXPECT_EQ(list->avatarView()->imageName(), SLCheckTravelMainViewController::kDefaultAvatar);
    EXPECT_FALSE(list->isLoading());
    expectStoredValuesUnchanged();
    nav->popToRootViewControllerAnimated(false);
    while (app.fake().pendingCount() > 0) app.fake().fail("next case");
    app.runUntilIdle();
  }
}

TEST_F(Avatar, StoredAddressIsDownloadedAndAnEmptyOneAsksNothing) {
  openWith(Value::array(), Value::array());
  // With no stored address no image request goes out, and the default image name is shown.
  EXPECT_TRUE(requestsTo(".png").empty());
  EXPECT_EQ(list->avatarView()->imageName(), SLCheckTravelMainViewController::kDefaultAvatar);
  EXPECT_EQ(list->nameLabel()->text(), "traveller");
  nav->popToRootViewControllerAnimated(false);
  app.runUntilIdle();

  UserDefaults::standard().setString(keys::kAvatar, "http://img/me.png");
  openWith(Value::array(), Value::array());
  auto downloads = requestsTo("/me.png");
  ASSERT_EQ(downloads.size(), 1u);
  // A 10-by-20 PNG, so the height of 20 shows that the downloaded picture was used.
  app.fake().respond(downloads[0], HttpResponse{200, "image/png", *ImageCodec::pngRepresentation(flat(10, 20)), ""});
  app.runUntilIdle();
  ASSERT_NE(list->avatarView()->image(), nullptr);
  EXPECT_EQ(list->avatarView()->image()->height, 20);
}

TEST_F(Avatar, LogoutBlanksTheSixSessionKeysLogsTheChatOutAndLeaves) {
  UserDefaults::standard().setString("AVATAR_PIC", "/kept");
  UserDefaults::standard().setString(keys::kUserPasswd, "pw");
  openWith(Value::array(), Value::array());
  ASSERT_TRUE(im().completeConnect(SimulatedImClient::ConnectOutcome::kSuccess));
  app.runUntilIdle();
  // The chat login status is 1 after the connection, so its reset to 0 below shows the logout did
  // it.
  ASSERT_EQ(UserDefaults::standard().integerForKey(keys::kChatLoginStatus), 1);
  ASSERT_TRUE(inspector.tap("头像"));
  ASSERT_TRUE(inspector.actionSheets().at(0)->pressButtonWithTitle("登出"));
  app.runUntilIdle();

  // What is on disk, not only in memory.
  UserDefaults stored(UserDefaults::standard().filePath());
  for (const char* key :
       {keys::kUsername, keys::kNonce, keys::kUserPasswd, keys::kToken, keys::kAvatar, keys::kRongToken}) {
    // Each of the six keys is kept with an empty value rather than removed.
    EXPECT_TRUE(stored.hasKey(key)) << key;
    EXPECT_EQ(stored.textForKey(key), "") << key;
  }
  EXPECT_EQ(stored.integerForKey(keys::kChatLoginStatus), 0);
  // AVATAR_PIC is not among the six and keeps its value.
  EXPECT_EQ(stored.textForKey("AVATAR_PIC"), "/kept");
  EXPECT_FALSE(im().isConnected());
  EXPECT_GE(im().log().count("logout"), 1u);
  EXPECT_EQ(nav->topViewController(), main);
}

TEST_F(Avatar, HomeShortcutByTheScreenBelow) {
  // Over the start screen: back to it, which goes on to the city selection.
  openWith(Value::array(), Value::array());
  ASSERT_TRUE(inspector.tap("首页"));
  app.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 2u);  // the start screen and the city selection it opened
  EXPECT_EQ(nav->viewControllers().front(), main);
  EXPECT_FALSE(main->isGotoSelectedCity());

  // As the only screen: nothing.
  auto alone = ViewController::create<SLCheckTravelMainViewController>();
  // As the only controller on the stack, homeAction leaves the stack unchanged.
  nav->setViewControllers({alone}, false);
  app.runUntilIdle();
  alone->homeAction();
  app.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace selvaro
