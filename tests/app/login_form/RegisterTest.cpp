// Registration: its checks, the signed request, what it stores (and removes), and the way it leaves the flow.

#include <fstream>
#include <sstream>

#include "LoginFormFixture.h"
#include "app/api/SLbaseService.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/TextField.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Flow = LoginFlow<SLResgisterViewController>;

const std::vector<std::string> kLoginNotifications = {"login_succeed", "login_cancel", "CHANGETOTRAVELLIST",
                                                      "login_in_appdelgate", "login_phone_occur"};

void fill(Flow& f, const std::string& mobile, const std::string& password, const std::string& confirmation) {
  f.screen->textAccount()->setText(mobile);
  f.screen->textPwd1()->setText(password);
  f.screen->textPwd2()->setText(confirmation);
}

TEST(Register, ChecksRunInOrderAndTheFirstFailureIsToasted) {
  struct Case {
    const char* mobile;
    const char* password;
    const char* confirmation;
    const char* toast;
  };
  const Case kCases[] = {
      {"", "", "", "请输入手机号"},
      {"", "pw", "pw", "请输入手机号"},
      {"13800000000", "", "", "请输入密码"},
      {"13800000000", "", "pw", "请输入密码"},
      {"13800000000", "pw", "", "请输入密码"},
      {"13800000000", "pw", "pw2", "密码输入不一致!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mobile) + " [" + c.password + "] [" + c.confirmation + "]");
    Flow f;
    fill(f, c.mobile, c.password, c.confirmation);
    ASSERT_TRUE(f.ui.tap("注册"));
    EXPECT_THAT(f.app.huds(), ElementsAre(std::string("toast:") + c.toast));
    EXPECT_EQ(f.app.fake().requestCount(), 0u);
  }
}

TEST(Register, SendsTheSignedRequestAndSignsInWithoutTheOldImTokenOrAnnouncement) {
  struct Case {
    const char* registrationId;
    const char* deviceToken;
  };
  // No check of the number's length or form: five digits go out.
  const Case kCases[] = {{"", "13800default"}, {"rid-7", "rid-7"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.registrationId);
    Flow f;
    setRegistrationId(c.registrationId);
    SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kAccountLogin;
    UserDefaults::standard().setString(keys::kRongToken, "previous-user-im-token");
    NotificationRecorder heard(kLoginNotifications);

    EXPECT_TRUE(f.ui.type("请输入手机号", "13800"));
    EXPECT_TRUE(f.ui.type("请输入密码", "pass-word1"));
    EXPECT_TRUE(f.ui.type("请确认密码", "pass-word1"));
    EXPECT_FALSE(f.ui.hasText("pass-word1"));
    ASSERT_TRUE(f.ui.tap("注册"));
    EXPECT_THAT(f.app.huds(), ElementsAre("spinner:注册中..."));
    ASSERT_EQ(f.app.fake().requestCount(), 1u);
    EXPECT_EQ(pathOf(f.app.fake().lastRequest()), "/user/register");
    std::map<std::string, std::string> expected = {
        {"mobile", "13800"},
        {"type", "iOS"},
        {"passwd", "pass-word1"},
        {"devicetoken", c.deviceToken},
        {"signature", expectedSignature({"13800", "pass-word1", c.deviceToken, "iOS", salt()})}};
    EXPECT_EQ(fieldsOf(f.app.fake().lastForm()), expected);

    f.app.fake().respondJson(
        R"({"err_code":"0","err_msg":"成功","data":{"username":"13800","token":"t9","nonce":"n9","avatar":"",)"
        R"("rongtoken":"not-for-registration"}})");
    f.app.runUntilIdle();
    EXPECT_THAT(f.app.huds(), ElementsAre("toast:注册成功"));
    EXPECT_EQ(SessionRecord::username(), "13800");
    EXPECT_EQ(SessionRecord::token(), "t9");
    EXPECT_EQ(SessionRecord::nonce(), "n9");
    EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kRongToken));
    EXPECT_EQ(UserDefaults::standard().textForKey(keys::kUserPasswd), "");
    std::ifstream disk(UserDefaults::standard().filePath());
    std::stringstream text;
    text << disk.rdbuf();
    EXPECT_THAT(text.str(), Not(HasSubstr("pass-word1")));
    EXPECT_THAT(text.str(), Not(HasSubstr("im-token")));

    // The confirmation stays 1.5 s, then the whole flow closes without a word.
    f.app.advance(1.4);
    EXPECT_TRUE(f.flowShown());
    f.app.advance(0.2);
    f.app.advance(1);
    EXPECT_FALSE(f.flowShown());
    EXPECT_TRUE(heard.entries().empty());
    EXPECT_EQ(SLThirdSDKModel::sharedInstance().sdkType, SLThirdSDKModel::kAccountLogin);
    EXPECT_FALSE(SLThirdSDKModel::sharedInstance().isRefresh);
  }
}

TEST(Register, BackLeavesTheWholeFlowAtOnceAndDropsWhatIsPending) {
  // During the confirmation: the flow closes at once and the delayed close finds nothing to do.
  {
    Flow f;
    NotificationRecorder heard(kLoginNotifications);
    fill(f, "13800000000", "pw", "pw");
    f.ui.tap("注册");
    f.app.fake().respondJson(R"({"err_code":"0","data":{"username":"u","token":"t","nonce":"n"}})");
    f.app.advance(0.5);
    ASSERT_TRUE(f.ui.tap("返回"));
    f.app.advance(0.1);
    EXPECT_FALSE(f.flowShown());
    // A new flow shown afterwards is not closed by the cancelled one.
    auto next = ViewController::create<NavigationController>(ViewController::create<ViewController>());
    ASSERT_TRUE(f.root->presentViewController(next, false));
    f.app.advance(2);
    EXPECT_TRUE(f.flowShown());
    EXPECT_TRUE(heard.entries().empty());
  }
  // Before the reply: the reply is dropped.
  {
    Flow f;
    fill(f, "13800000000", "pw", "pw");
    f.ui.tap("注册");
    f.ui.tap("返回");
    f.app.fake().respondJson(R"({"err_code":"0","data":{"username":"u","token":"t","nonce":"n"}})");
    f.app.advance(2);
    EXPECT_FALSE(f.flowShown());
    EXPECT_FALSE(SessionRecord::signedIn());
    EXPECT_THAT(f.app.huds(), Not(::testing::Contains("toast:注册成功")));
  }
}

TEST(Register, FailuresKeepTheEntries) {
  struct Case {
    const char* reply;
    const char* toast;
  };
  const Case kCases[] = {
      {R"({"err_code":"1004","err_msg":"该手机号已注册"})", "toast:该手机号已注册"},
      {R"({"err_msg":"该手机号已注册"})", "toast:该手机号已注册"},
      {"\n", "toast:请求错误,请检查您的网络!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reply);
    Flow f;
    fill(f, "13800000000", "pw", "pw");
    f.ui.tap("注册");
    f.app.fake().respondJson(c.reply);
    f.app.runUntilIdle();
    EXPECT_THAT(f.app.huds(), ElementsAre(c.toast));
    EXPECT_FALSE(SessionRecord::signedIn());
    EXPECT_EQ(f.screen->textAccount()->text(), "13800000000");
    EXPECT_EQ(f.screen->textPwd2()->text(), "pw");
    f.app.advance(3);
    EXPECT_TRUE(f.flowShown());
  }
}

// The server created the account: whatever the payload, the keys are written (each one missing removes its key),
// the success is shown and the flow closes.
TEST(Register, AccountCreatedWithoutADictionaryStillSucceeds) {
  for (const char* data : {R"("ok")", "null", "[1]", "5"}) {
    SCOPED_TRACE(data);
    Flow f;
    for (const char* key : {keys::kUsername, keys::kToken, keys::kNonce, keys::kAvatar})
      UserDefaults::standard().setString(key, "earlier");
    fill(f, "13800000000", "pw", "pw");
    f.ui.tap("注册");
    f.app.fake().respondJson(std::string(R"({"err_code":"0","data":)") + data + "}");
    f.app.runUntilIdle();
    EXPECT_THAT(f.app.huds(), ElementsAre("toast:注册成功"));
    UserDefaults disk(UserDefaults::standard().filePath());
    for (const char* key : {keys::kUsername, keys::kToken, keys::kNonce, keys::kAvatar})
      EXPECT_FALSE(disk.hasKey(key)) << key;
    f.app.advance(1.6);
    f.app.advance(1);
    EXPECT_FALSE(f.flowShown());
  }
}

TEST(Register, WhileAFieldEditsTheRaisedFormKeepsItsControlsReachableAndATapOnTheScreenEndsEditing) {
  Flow f;
  ASSERT_TRUE(f.ui.type("请输入手机号", "138"));
  ASSERT_NE(f.app.window()->keyboardView(), nullptr);
  EXPECT_NE(f.ui.findField("请输入手机号"), nullptr);
  for (const char* control : {"请输入密码", "请确认密码", "注册"})
    EXPECT_NE(f.ui.reachable(control), nullptr) << control;
  ASSERT_TRUE(f.ui.tap("注册"));
  EXPECT_THAT(f.app.huds(), ElementsAre("toast:请输入密码"));

  // The screen, drawn first, takes a tap anywhere off its controls; not where the keyboard lies over it.
  EXPECT_FALSE(f.ui.touch("#1", {187, 600}));
  EXPECT_TRUE(f.screen->textAccount()->isFirstResponder());
  ASSERT_TRUE(f.ui.touch("#1", {187, 420}));
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  EXPECT_EQ(f.app.window()->keyboardView(), nullptr);
}

TEST(Register, DeletingWhileTheNumberHoldsOneCharacterEmptiesBothPasswords) {
  struct Case {
    const char* mobile;
    const char* deleteIn;
    const char* password1;
    const char* password2;
  };
  const Case kCases[] = {
      {"1", "请输入手机号", "", ""},
      {"1", "请确认密码", "", ""},
      {"12", "请确认密码", "abc", "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mobile) + " / " + c.deleteIn);
    Flow f;
    fill(f, c.mobile, "abc", "abc");
    ASSERT_TRUE(f.ui.backspace(c.deleteIn));
    EXPECT_EQ(f.screen->textPwd1()->text(), c.password1);
    EXPECT_EQ(f.screen->textPwd2()->text(), c.password2);
  }
}

}  // namespace
}  // namespace selvaro::testing
