// The client's own trip and avatar services against the stand-in over loopback: what they sign and send is what
// the stand-in checks, and what it answers is what they hand to the screens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandinClient.h"
#include "app/api/services/TripServices.h"
#include "platform/foundation/Files.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

class Heard : public BaseServiceDelegate,
              public OnResponseSuccess,
              public OnResponseListOrderSuccess,
              public OnResponseFailed,
              public OnResponseUpdatePicSuccess,
              public OnResponseDownloadPicSuccess,
              public OnResponseEditPicAvatarSuccess,
              public OnResponseDownPingjiaSuccess,
              public OnResponsePayVerifySuccess {
 public:
  void onResponseSuccess(const ServiceResult& r) override { add("success", r.payload); }
  void onResponseListOrderSuccess(const ServiceResult& r) override { add("older", r.payload); }
  void onResponseFailed(const ServiceError& e) override { add("failed", e.message); }
  void onResponseUpdatePicSuccess(const ServiceResult& r) override { add("uploaded", r.payload); }
  void onResponseDownloadPicSuccess(const std::string& bytes) override { add("downloaded", bytes); }
  void onResponseEditPicAvatarSuccess(const ServiceResult& r) override { add("avatar set", r.payload); }
  void onResponseDownPingjiaSuccess(const ServiceResult& r) override { add("reviewed", r.payload); }
  void onResponsePayVerifySuccess(const ServiceResult& r) override { add("confirmed", r.payload); }

  struct Entry {
    std::string callback;
    Value value;
  };
  std::vector<Entry> entries;

 private:
  void add(const char* callback, Value value) { entries.push_back({callback, std::move(value)}); }
};

class TripServicesRoad : public StandinClientTest {
 protected:
  void SetUp() override {
    StandinClientTest::SetUp();
    app = std::make_unique<AppHarness>(AppHarness::Transport::Curl);
    Settings::shared().set("user_api_base", server_->baseUrl());
    s = login();
  }
  void TearDown() override { app.reset(); }

  template <typename S>
  std::shared_ptr<S> service() {
    auto service = std::make_shared<S>();
    service->setDelegate(heard);
    return service;
  }
  // The next callback the delegate hears.
  Heard::Entry next() {
    const size_t before = heard->entries.size();
    EXPECT_TRUE(app->runUntil([&] { return heard->entries.size() > before; }));
    return heard->entries.size() > before ? heard->entries.back() : Heard::Entry{"none", nullptr};
  }

  std::unique_ptr<AppHarness> app;
  std::shared_ptr<Heard> heard = std::make_shared<Heard>();
  StandinLogin s;
};

TEST_F(TripServicesRoad, ListsDetailConfirmAndAReviewOfAnyLength) {
  auto list = service<SLTravelListService>();
  list->TravelListPost({{"username", s.username}, {"token", s.token}}, {s.username, s.token, s.nonce});
  Heard::Entry e = next();
  ASSERT_EQ(e.callback, "success") << e.value.dump();
  ASSERT_TRUE(e.value.is_array());
  EXPECT_FALSE(e.value.empty());

  auto older = service<SLTravelListOldService>();
  older->TravelListOldPost({{"username", s.username}, {"token", s.token}}, {s.username, s.token, s.nonce});
  e = next();
  ASSERT_EQ(e.callback, "older") << e.value.dump();
  EXPECT_FALSE(e.value.empty());

  auto detail = service<SLTravelDetailsService>();
  detail->getTravelDetails({{"username", s.username}, {"token", s.token}, {"id", "900005"}},
                           {s.username, s.token, "900005", s.nonce});
  e = next();
  ASSERT_EQ(e.callback, "success") << e.value.dump();
  EXPECT_EQ(getString(e.value, "status"), "21");

  auto confirm = service<SLPayVerifyService>();
  confirm->payVerify({s.username, s.token, s.nonce, "900005"},
                     {{"username", s.username}, {"token", s.token}, {"id", "900005"}});
  EXPECT_EQ(next().callback, "confirmed");

  std::string text;
  for (int i = 0; i < 1000; ++i) text += "服务";
  const Params review = {{"username", s.username}, {"token", s.token}, {"id", "900005"}, {"level", "1"}, {"star", "5"},
                         {"star2", "4"},           {"star3", "5"},     {"content", text}};
  auto pingjia = service<SLPingjiaService>();
  pingjia->postPingjia(review, {s.username, s.token, s.nonce, "900005", "1", "5", "4", "5", text});
  EXPECT_EQ(next().callback, "reviewed");
  EXPECT_EQ(getString(call(s, "/order/detail", {{"id", "900005"}})["data"], "status"), "4");
}

TEST_F(TripServicesRoad, AvatarIsUploadedDownloadedAndStored) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2048, '\x07');
  const std::string path = app->home() + "/avatar.png";
  ASSERT_TRUE(Files::writeAtomic(path, png));

  auto upload = service<SLupdatePicService>();
  upload->updateAndGetUrl(path, server_->baseUrl() + "/upload/done", {{"username", s.username}, {"token", s.token}},
                          {s.token, s.nonce, s.username});
  Heard::Entry e = next();
  ASSERT_EQ(e.callback, "uploaded") << e.value.dump();
  EXPECT_EQ(getString(e.value, "err_code"), "0") << "the whole reply";
  const std::string url = getString(e.value["data"], "avatar");
  ASSERT_FALSE(url.empty());

  auto download = service<SLupdatePicService>();
  download->getAvatarPic(url);
  e = next();
  ASSERT_EQ(e.callback, "downloaded");
  EXPECT_EQ(e.value, png);

  auto edit = service<SLUpdateAvatarService>();
  edit->editAvatar({s.username, s.token, s.nonce, url},
                   {{"username", s.username}, {"token", s.token}, {"avatar", url}});
  EXPECT_EQ(next().callback, "avatar set");
  EXPECT_EQ(server_->state().findAccount("traveller")->avatar, url);
}

}  // namespace
}  // namespace selvaro
