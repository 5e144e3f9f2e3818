// The session record as the next start of the app finds it on disk.

#include <gtest/gtest.h>

#include "app/session/SLThirdSDKModel.h"
#include "app/session/SessionRecord.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

// A fresh store on the same file: what the next launch reads.
UserDefaults reloaded() { return UserDefaults(UserDefaults::standard().filePath()); }

TEST(SessionRecord, LoginWritesWhatTheReplyHoldsAndRemovesWhatItLacks) {
  AppHarness app;
  auto& defaults = UserDefaults::standard();
  defaults.setString(keys::kRongToken, "old-im-token");
  defaults.setString(keys::kAvatar, "http://img.test/old.png");
  defaults.setString(keys::kUserPasswd, "typed-by-an-older-build");

  SessionRecord::writeLogin(Value::parse(R"({"username":"u1","token":7,"nonce":"n1","avatar":null})"), true);
  UserDefaults disk = reloaded();
  EXPECT_EQ(disk.stringForKey(keys::kUsername), "u1");
  EXPECT_EQ(disk.stringForKey(keys::kToken), "7");
  EXPECT_EQ(disk.stringForKey(keys::kNonce), "n1");
  EXPECT_FALSE(disk.hasKey(keys::kAvatar)) << "a null value counts as absent";
  EXPECT_FALSE(disk.hasKey(keys::kRongToken)) << "a reply without rongtoken removes the stored one";
  EXPECT_EQ(disk.stringForKey(keys::kUserPasswd), "") << "the typed secret is never kept";
  EXPECT_TRUE(SessionRecord::signedIn());

  // Registration keeps the IM token out of it.
  defaults.setString(keys::kRongToken, "im");
  SessionRecord::writeLogin(Value::parse(R"({"username":"u2","token":"t","nonce":"n2","rongtoken":"new"})"), false);
  EXPECT_EQ(reloaded().stringForKey(keys::kRongToken), "im");
}

TEST(SessionRecord, LogoutBlanksEveryKeyAndKeepsThem) {
  AppHarness app;
  SessionRecord::writeLogin(
      Value::parse(R"({"username":"u1","token":"t","nonce":"n","avatar":"a","rongtoken":"r"})"), true);
  SessionRecord::logout();
  UserDefaults disk = reloaded();
  for (const char* key : {keys::kUsername, keys::kToken, keys::kNonce, keys::kAvatar, keys::kRongToken,
                          keys::kUserPasswd}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(disk.hasKey(key));
    EXPECT_EQ(disk.stringForKey(key), "");
  }
  EXPECT_FALSE(SessionRecord::signedIn());
  EXPECT_EQ(SessionRecord::username(), "");
}

TEST(SessionRecord, FlowStateStartsEmptyAndKeepsItsCode) {
  AppHarness app;
  auto& flow = SLThirdSDKModel::sharedInstance();
  EXPECT_EQ(flow.sdkType, SLThirdSDKModel::kNone);
  EXPECT_FALSE(flow.isRefresh);
  EXPECT_FALSE(flow.isLoginToTravel);
  flow.sdkType = SLThirdSDKModel::kAlipay;
  EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, 7);
}

}  // namespace
}  // namespace selvaro
