// The avatar calls of the stand-in over loopback, as the trip list header meets them: the multipart upload, the
// download of the uploaded image, and the address update that the next login answers.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "StandinClient.h"
#include "platform/foundation/Files.h"

namespace selvaro {
namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) + std::string(64, '\x2a');
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(64, '\x11') + "\xff\xd9";

class AvatarEndpointsTest : public StandinClientTest {
 protected:
  // A private data folder of the test's own, so that the stand-in's temporary folder can be looked into.
  void SetUp() override {
    char pattern[] = "/tmp/selvaro-avatars-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    root_ = pattern;
    Files::setRootForTesting(root_);
    StandinClientTest::SetUp();
  }
  void TearDown() override {
    server_.reset();
    Files::setRootForTesting("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The stand-in's folders of uploaded images under the temporary folder.
  std::vector<std::filesystem::path> avatarFolders() const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Files::temporaryDir(), ec))
      if (entry.path().filename().string().starts_with("standin-avatars-")) found.push_back(entry.path());
    return found;
  }

  std::string root_;

  // As the client uploads: the file part first, then username, signature and token; signed over token, nonce
  // and username.
  httplib::Result upload(const StandinLogin& s, const std::string& bytes,
                         const std::vector<std::string>& signedValues = {}) {
    const auto values = signedValues.empty() ? std::vector<std::string>{s.token, s.nonce, s.username} : signedValues;
    httplib::MultipartFormDataItems parts = {
        {"avatar", bytes, "avatar.png", "image/png/jpg"},
        {"username", s.username, "", ""},
        {"signature", signatureOf(values), "", ""},
        {"token", s.token, "", ""},
    };
    return client_->Post("/upload/done", parts);
  }
  Value uploadReply(const StandinLogin& s, const std::string& bytes,
                    const std::vector<std::string>& signedValues = {}) {
    auto res = upload(s, bytes, signedValues);
    return res && res->status == 200 ? parseJson(res->body).value_or(nullptr) : Value(nullptr);
  }
};

TEST_F(AvatarEndpointsTest, AnUploadedImageIsServedAtItsNewAddressAndTheAccountKeepsIt) {
  const StandinLogin s = login();
  struct Case {
    const char* name;
    std::string bytes, type, suffix;
  };
  const std::vector<Case> cases = {{"PNG", kPng, "image/png", ".png"}, {"JPEG", kJpeg, "image/jpeg", ".jpg"}};
  std::vector<std::string> addresses;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole reply reaches the client: the envelope with the address in its data.
    const Value reply = uploadReply(s, c.bytes);
    ASSERT_EQ(codeOf(reply), "0") << reply.dump();
    const std::string url = getString(reply["data"], "avatar");
    ASSERT_EQ(url.rfind(server_->baseUrl() + "/avatar/", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - c.suffix.size()), c.suffix);
    auto image = client_->Get(url.substr(server_->baseUrl().size()).c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, c.bytes) << "the bytes as uploaded";
    EXPECT_EQ(image->get_header_value("Content-Type"), c.type);
    addresses.push_back(url);
  }
  EXPECT_NE(addresses[0], addresses[1]) << "every upload a new address, so no cache shows an old image";

  // Uploading alone does not change the account; the address update does, and the next login answers it.
  auto avatarAtLogin = [this] {
    const FormFields fields = {
        {"username", "traveller"}, {"passwd", "secret123"}, {"devicetoken", "d"}, {"type", "iOS"}};
    return getString(post("/user/login", fields,
                          {"traveller", "secret123", "d", "iOS", Settings::shared().get("signing_salt")})["data"],
                     "avatar");
  };
  EXPECT_EQ(avatarAtLogin(), "");
  const Value set = call(s, "/user/avatar", {{"avatar", addresses[1]}});
  ASSERT_EQ(codeOf(set), "0") << set.dump();
  EXPECT_EQ(getString(set["data"], "avatar"), addresses[1]);
  EXPECT_EQ(server_->state().findAccount("traveller")->avatar, addresses[1]);
  EXPECT_EQ(avatarAtLogin(), addresses[1]);

  auto unknown = client_->Get("/avatar/0000.png");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

TEST_F(AvatarEndpointsTest, UploadsAreKeptInPrivateFilesThatGoWithTheStandin) {
  const StandinLogin s = login();
  std::vector<std::string> names;
  for (const std::string& bytes : {kPng, kJpeg}) {
    const Value reply = uploadReply(s, bytes);
    ASSERT_EQ(codeOf(reply), "0") << reply.dump();
    const std::string url = getString(reply["data"], "avatar");
    names.push_back(url.substr(url.rfind('/') + 1));
  }

  const auto folders = avatarFolders();
  ASSERT_EQ(folders.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(folders[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string file = (folders[0] / names[i]).string();
    EXPECT_EQ(Files::read(file), i == 0 ? kPng : kJpeg);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }

  // Only names it gave out are served: no path reaches another file.
  for (const char* path : {"/avatar/..%2F..%2Fsecret", "/avatar/", "/avatar/../tmp"}) {
    auto res = client_->Get(path);
    EXPECT_TRUE(!res || res->status == 404) << path;
  }

  server_.reset();
  EXPECT_TRUE(avatarFolders().empty()) << "removed when the stand-in ends";
}

TEST_F(AvatarEndpointsTest, AnUploadThatIsNoImageOrNotSignedIsRefusedAndNothingIsKept) {
  const StandinLogin s = login();
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> signedValues;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"a text file", "hello, I am no picture", {}, "1013"},
      {"an empty file", "", {}, "1000"},
      {"signed with the salt", kPng, {s.token, Settings::shared().get("signing_salt"), s.username}, "1001"},
      {"nonce left out", kPng, {s.token, s.username}, "1001"},
      {"a field more in the signature", kPng, {s.token, s.nonce, s.username, "avatar.png"}, "1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Value reply = uploadReply(s, c.bytes, c.signedValues);
    EXPECT_EQ(codeOf(reply), c.code) << reply.dump();
    EXPECT_TRUE(reply["data"].is_null());
  }

  // A session that is no longer valid: the login flow, whatever the file.
  StandinLogin stale = s;
  stale.token = "0000";
  EXPECT_EQ(codeOf(uploadReply(stale, kPng, {stale.token, s.nonce, s.username})), "102");

  // The upload's fields without any file.
  httplib::MultipartFormDataItems noFile = {
      {"username", s.username, "", ""},
      {"signature", signatureOf({s.token, s.nonce, s.username}), "", ""},
      {"token", s.token, "", ""},
  };
  auto res = client_->Post("/upload/done", noFile);
  ASSERT_TRUE(res);
  EXPECT_EQ(codeOf(parseJson(res->body).value_or(nullptr)), "1000");

  // An address update without an address changes nothing.
  EXPECT_EQ(codeOf(call(s, "/user/avatar", {{"avatar", ""}})), "1000");
  EXPECT_EQ(server_->state().findAccount("traveller")->avatar, "");
}

}  // namespace
}  // namespace selvaro
