// The form screen of the login flow in its three modes: what it sends, what it stores, what it announces, and
// how it checks, counts down and reacts to typing.

#include <fstream>
#include <sstream>

#include "LoginFormFixture.h"
#include "app/api/SLCommon.h"
#include "app/session/SessionRecord.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/ShellHooks.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using Flow = LoginFlow<SLLoginByPhoneViewController>;

std::vector<std::string> heardNames(const NotificationRecorder& recorder) {
  std::vector<std::string> names;
  for (auto& e : recorder.entries()) names.push_back(e.name);
  return names;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the bubble says now, or "" when none is shown.
std::string bubbleText(Flow& f) {
  auto bubble = f.screen->viewError();
  if (!bubble || !bubble->superview() || bubble->subviews().empty()) return "";
  auto label = std::dynamic_pointer_cast<Label>(bubble->subviews().front());
  return label ? label->text() : "";
}

struct ModeCase {
  const char* name;
  int sdkType;
  const char* registrationId;
  bool toTravel;
  const char* title;
  const char* accountPlaceholder;
  const char* secretPlaceholder;
  const char* account;
  const char* secret;
  const char* path;
  // Expected fields besides devicetoken and signature; the signature array is the values in the form's order.
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::string> signed_;  // without device token and salt
};

const std::string kAuthkey = "5A0C3E9F1B7D4A6E8C2F0B1D3E5A7C9F";

const ModeCase kModes[] = {
    {"sms code",
     SLThirdSDKModel::kMobileLogin,
     "",
     true,
     "手机号码登录",
     "请输入手机号",
     "请输入验证码",
     "13800000000",
     "4321",
     "/user/mlogin",
     {{"mobile", "13800000000"}, {"mcode", "4321"}, {"type", "iOS"}},
     {"13800000000", "4321", "iOS"}},
    {"own account",
     SLThirdSDKModel::kAccountLogin,
     "1a2b3c",
     false,
     "青枞账号登录",
     "请输入用户名/手机/邮箱",
     "请输入密码",
     "traveller",
     "secret123",
     "/user/login",
     {{"username", "traveller"}, {"passwd", "secret123"}, {"type", "iOS"}},
     {"traveller", "secret123", "iOS"}},
    {"bind wechat",
     SLThirdSDKModel::kWeChatLogin,
     "",
     false,
     "手机号码登录",
     "请输入手机号",
     "请输入验证码",
     "13900000001",
     "777",
     "/user/mlogin",
     {{"mobile", "13900000001"}, {"mcode", "777"}, {"type", "iOS"}, {"authkey", kAuthkey}, {"authtype", "weixin"}},
     {"13900000001", "777", "iOS", kAuthkey, "weixin"}},
    // Binding checks no length.
    {"bind qq",
     SLThirdSDKModel::kQQLogin,
     "regid-9",
     true,
     "手机号码登录",
     "请输入手机号",
     "请输入验证码",
     "1390000000",
     "12",
     "/user/mlogin",
     {{"mobile", "1390000000"}, {"mcode", "12"}, {"type", "iOS"}, {"authkey", kAuthkey}, {"authtype", "qq"}},
     {"1390000000", "12", "iOS", kAuthkey, "qq"}},
    {"bind weibo",
     SLThirdSDKModel::kWeiboLogin,
     "",
     false,
     "手机号码登录",
     "请输入手机号",
     "请输入验证码",
     "13900000002",
     "5555",
     "/user/mlogin",
     {{"mobile", "13900000002"}, {"mcode", "5555"}, {"type", "iOS"}, {"authkey", kAuthkey}, {"authtype", "weibo"}},
     {"13900000002", "5555", "iOS", kAuthkey, "weibo"}},
};

TEST(LoginForm, EachModeSendsItsSignedRequestStoresTheSessionAndClosesTheFlow) {
  for (const auto& c : kModes) {
    SCOPED_TRACE(c.name);
    Flow f(c.sdkType);
    SLThirdSDKModel::sharedInstance().authkey = kAuthkey;
    SLThirdSDKModel::sharedInstance().isLoginToTravel = c.toTravel;
    setRegistrationId(c.registrationId);
    UserDefaults::standard().setString(keys::kRongToken, "previous-im-token");
    NotificationRecorder heard(
        {SLLoginByPhoneViewController::kLoginSucceed, SLLoginByPhoneViewController::kChangeToTravelList});

    // The account field has the keyboard from the start: the raised content carries the title above the screen.
    EXPECT_EQ(f.screen->labTitle()->text(), c.title);
    EXPECT_FALSE(f.ui.find(c.title));  // the screen is headed by it, but the label is out of sight
    EXPECT_TRUE(f.ui.type(c.accountPlaceholder, c.account));
    EXPECT_TRUE(f.ui.type(c.secretPlaceholder, c.secret));
    EXPECT_EQ(f.screen->textPwd()->secureTextEntry(), c.sdkType == SLThirdSDKModel::kAccountLogin);
    EXPECT_EQ(f.ui.hasText("+86"), c.sdkType != SLThirdSDKModel::kAccountLogin);
    ASSERT_TRUE(f.ui.tap("登录"));
    EXPECT_THAT(f.app.huds(), ElementsAre("spinner:登录中..."));

    ASSERT_EQ(f.app.fake().requestCount(), 1u);
    HttpRequest sent = f.app.fake().lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(pathOf(sent), c.path);
    std::string deviceToken = *c.registrationId ? std::string(c.registrationId) : std::string(c.account) + "default";
    auto expected = std::map<std::string, std::string>(c.fields.begin(), c.fields.end());
    expected["devicetoken"] = deviceToken;
    std::vector<std::string> array = c.signed_;
    array.push_back(deviceToken);
    array.push_back(salt());
    expected["signature"] = expectedSignature(array);
    EXPECT_EQ(fieldsOf(f.app.fake().lastForm()), expected);

    f.app.fake().respondJson(
        R"({"err_code":"0","err_msg":"成功","data":{"username":"u1","token":"t1","nonce":"n1","avatar":null,)"
        R"("rongtoken":"im-1"}})");
    f.app.runUntilIdle();
    f.app.advance(1);

    EXPECT_EQ(SessionRecord::username(), "u1");
    EXPECT_EQ(SessionRecord::token(), "t1");
    EXPECT_EQ(SessionRecord::nonce(), "n1");
    EXPECT_EQ(SessionRecord::rongToken(), "im-1");
    EXPECT_FALSE(UserDefaults::standard().hasKey(keys::kAvatar)) << "a null in the reply counts as absent";
    EXPECT_EQ(UserDefaults::standard().textForKey(keys::kUserPasswd), "");
    EXPECT_THAT(fileText(UserDefaults::standard().filePath()), Not(HasSubstr(c.secret)));
    EXPECT_THAT(fileText(UserDefaults::standard().filePath()), HasSubstr("n1"));
    EXPECT_TRUE(SLThirdSDKModel::sharedInstance().isRefresh);
    EXPECT_EQ(f.screen->textAccount()->text(), "");
    EXPECT_FALSE(f.flowShown());
    if (c.toTravel)
      EXPECT_THAT(heardNames(heard), ElementsAre("login_succeed", "CHANGETOTRAVELLIST"));
    else
      EXPECT_THAT(heardNames(heard), ElementsAre("login_succeed"));
  }
}

TEST(LoginForm, TravelListIsAskedForOnlyOnceTheFlowHasClosed) {
  Flow f(SLThirdSDKModel::kAccountLogin);
  SLThirdSDKModel::sharedInstance().isLoginToTravel = true;
  bool closedWhenAsked = false;
  auto token =
      NotificationCenter::defaultCenter().addObserver(SLLoginByPhoneViewController::kChangeToTravelList,
                                                      [&](const Notification&) { closedWhenAsked = !f.flowShown(); });
  f.ui.type("请输入用户名/手机/邮箱", "traveller");
  f.ui.type("请输入密码", "pw");
  f.ui.tap("登录");
  f.app.fake().respondJson(R"({"err_code":"0","data":{"username":"u","token":"t","nonce":"n"}})");
  f.app.advance(1);
  EXPECT_TRUE(closedWhenAsked);
}

TEST(LoginForm, ChecksRunInOrderAndTheFirstFailureShowsItsBubble) {
  struct Case {
    int sdkType;
    const char* account;
    const char* secret;
    const char* bubble;  // "" when the request goes out
  };
  const Case kCases[] = {
      {SLThirdSDKModel::kMobileLogin, "", "", "手机号码不正确，请重新输入!"},
      {SLThirdSDKModel::kMobileLogin, "1380000000", "1234", "手机号码不正确，请重新输入!"},
      {SLThirdSDKModel::kMobileLogin, "138000000001", "1234", "手机号码不正确，请重新输入!"},
      {SLThirdSDKModel::kMobileLogin, "13800000000", "", "请输入密码!"},
      {SLThirdSDKModel::kMobileLogin, "13800000000", "1234", ""},
      {SLThirdSDKModel::kAccountLogin, "", "", "请输入密码!"},
      {SLThirdSDKModel::kAccountLogin, "", "pw", "请输入青枞账号!"},
      {SLThirdSDKModel::kAccountLogin, "t", "pw", ""},
      {SLThirdSDKModel::kQQLogin, "", "", "请输入密码!"},
      {SLThirdSDKModel::kQQLogin, "", "12", "请输入青枞账号!"},
      {SLThirdSDKModel::kQQLogin, "1", "12", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sdkType) + " [" + c.account + "] [" + c.secret + "]");
    Flow f(c.sdkType);
    f.screen->textAccount()->setText(c.account);
    f.screen->textPwd()->setText(c.secret);
    f.ui.tap("登录");
    EXPECT_EQ(bubbleText(f), c.bubble);
    EXPECT_EQ(f.app.fake().requestCount(), *c.bubble ? 0u : 1u);
    if (*c.bubble) {
      EXPECT_TRUE(f.ui.hasText(c.bubble));
    }
  }
}

TEST(LoginForm, ANewBubbleReplacesTheShownOneAndStaysItsFullTime) {
  Flow f(SLThirdSDKModel::kAccountLogin);
  f.ui.tap("登录");
  EXPECT_EQ(bubbleText(f), "请输入密码!");
  f.app.advance(2);
  f.screen->textPwd()->setText("pw");
  f.ui.tap("登录");
  EXPECT_EQ(bubbleText(f), "请输入青枞账号!");
  EXPECT_FALSE(f.ui.hasText("请输入密码!"));
  f.app.advance(2.9);  // the first bubble's close would have come at 3.0
  EXPECT_EQ(bubbleText(f), "请输入青枞账号!");
  f.app.advance(0.2);
  EXPECT_EQ(bubbleText(f), "");
  EXPECT_EQ(f.screen->viewError(), nullptr);
}

TEST(LoginForm, SmsCodeRequestCountsDownSixtySecondsOnTheTimer) {
  Flow f(SLThirdSDKModel::kMobileLogin);
  // Ten digits: nothing sent, nothing counted.
  f.ui.type("请输入手机号", "1380000000");
  f.ui.tap("立即获取");
  f.app.advance(1);
  EXPECT_EQ(f.app.fake().requestCount(), 0u);
  EXPECT_EQ(f.screen->labRandom(), nullptr);

  f.ui.type("请输入手机号", "0");
  auto before = std::stoll(SLCommon::getTimeStamp());
  ASSERT_TRUE(f.ui.tap("立即获取"));
  f.app.runUntilIdle();
  ASSERT_EQ(f.app.fake().requestCount(), 1u);
  EXPECT_EQ(pathOf(f.app.fake().lastRequest()), "/user/mcode");
  auto form = fieldsOf(f.app.fake().lastForm());
  EXPECT_EQ(form["mobile"], "13800000000");
  auto stamp = std::stoll(form["timestamp"]);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, before + 5);
  EXPECT_EQ(form["signature"], expectedSignature({"13800000000", form["timestamp"], salt()}));
  EXPECT_THAT(f.app.huds(), ElementsAre("spinner:获取中.."));

  // The first tick comes at once; the label counts 60 down to 1, one step a second.
  std::vector<std::string> shown;
  for (int second = 0; second < 60; ++second) {
    ASSERT_NE(f.screen->labRandom(), nullptr) << second;
    shown.push_back(f.screen->labRandom()->text());
    EXPECT_FALSE(f.ui.find("立即获取"));
    f.app.advance(1);
  }
  std::vector<std::string> expected;
  for (int n = 60; n >= 1; --n) expected.push_back(std::to_string(n) + "秒后重新发送");
  EXPECT_THAT(shown, ElementsAreArray(expected));
  EXPECT_EQ(f.screen->labRandom(), nullptr);
  EXPECT_TRUE(f.ui.find("立即获取"));
  EXPECT_FALSE(f.ui.hasText("秒后重新发送"));

  // The reply neither stops nor restarts it; an error reply shows its message and the entries stay.
  f.app.fake().respondJson(R"({"err_code":"1005","err_msg":"手机号码格式不正确"})");
  f.app.runUntilIdle();
  EXPECT_THAT(f.app.huds(), ElementsAre("toast:手机号码格式不正确"));
  EXPECT_EQ(f.screen->textAccount()->text(), "13800000000");
}

TEST(LoginForm, TheCountdownKeepsAClosedScreenUntilItEnds) {
  Flow f(SLThirdSDKModel::kMobileLogin);
  f.ui.type("请输入手机号", "13800000000");
  f.ui.tap("立即获取");
  f.app.advance(10);
  std::weak_ptr<SLLoginByPhoneViewController> weak = f.screen;
  f.screen->pressBack();
  f.screen.reset();
  f.app.advance(1);
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(weak.lock()->labRandom()->text(), "49秒后重新发送");
  f.app.advance(50);
  EXPECT_TRUE(weak.expired());
}

TEST(LoginForm, DeletingWhileTheAccountHoldsOneCharacterEmptiesTheCode) {
  struct Case {
    const char* account;
    const char* deleteIn;  // placeholder of the field where the delete key is pressed
    const char* codeAfter;
  };
  const Case kCases[] = {
      {"1", "请输入手机号", ""},
      {"1", "请输入验证码", ""},
      {"12", "请输入验证码", "123"},
      {"12", "请输入手机号", "1234"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.account) + " / " + c.deleteIn);
    Flow f(SLThirdSDKModel::kMobileLogin);
    f.screen->textAccount()->setText(c.account);
    f.screen->textPwd()->setText("1234");
    ASSERT_TRUE(f.ui.backspace(c.deleteIn));
    EXPECT_EQ(f.screen->textPwd()->text(), c.codeAfter);
  }
  // Typing is no deletion.
  Flow f(SLThirdSDKModel::kMobileLogin);
  f.ui.type("请输入手机号", "1");
  f.ui.type("请输入验证码", "99");
  EXPECT_EQ(f.screen->textPwd()->text(), "99");
}

TEST(LoginForm, ContentRisesWhileAFieldIsEditedAndTheAccountHasTheFocusOnAppearing) {
  Flow f(SLThirdSDKModel::kAccountLogin);
  EXPECT_TRUE(f.screen->textAccount()->isFirstResponder());
  EXPECT_EQ(f.screen->viewBackGround()->frame().y, 64 - 115);
  f.ui.tap("请输入密码");  // from one field to the other: the view stays
  EXPECT_TRUE(f.screen->textPwd()->isFirstResponder());
  EXPECT_EQ(f.screen->viewBackGround()->frame().y, 64 - 115);
  f.screen->textPwd()->pressReturn();
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  EXPECT_EQ(f.screen->viewBackGround()->frame().y, 64);
  EXPECT_EQ(f.screen->viewBackGround()->frame().x, 0);
}

TEST(LoginForm, WithTheKeyboardUpTheRaisedFormKeepsItsControlsReachableAndATapOnItEndsEditing) {
  struct Case {
    int sdkType;
    std::vector<std::string> controls;
    const char* offTheControls;  // a text on the form that takes no tap of its own, if the raised form shows one
    const char* bubble;          // what 登录 says with both fields empty
  };
  const Case kCases[] = {
      {SLThirdSDKModel::kMobileLogin,
       {"请输入手机号", "请输入验证码", "立即获取", "登录"},
       "+86",
       "手机号码不正确，请重新输入!"},
      {SLThirdSDKModel::kAccountLogin, {"请输入用户名/手机/邮箱", "请输入密码", "登录"}, nullptr, "请输入密码!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sdkType);
    Flow f(c.sdkType);
    ASSERT_NE(f.app.window()->keyboardView(), nullptr) << "the account field has the keyboard from the start";
    for (const auto& control : c.controls) EXPECT_NE(f.ui.reachable(control), nullptr) << control;
    ASSERT_TRUE(f.ui.tap("登录"));
    EXPECT_EQ(bubbleText(f), c.bubble);
    EXPECT_TRUE(f.screen->textAccount()->isFirstResponder());

    if (!c.offTheControls) continue;
    ASSERT_TRUE(f.ui.tap(c.offTheControls));
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    EXPECT_EQ(f.app.window()->keyboardView(), nullptr);
    EXPECT_EQ(f.screen->viewBackGround()->frame().y, 64);
  }
}

TEST(LoginForm, ARepliesThatIsNoLoginRecordChangesNothing) {
  Flow f(SLThirdSDKModel::kAccountLogin);
  NotificationRecorder heard({SLLoginByPhoneViewController::kLoginSucceed});
  f.ui.type("请输入用户名/手机/邮箱", "traveller");
  f.ui.type("请输入密码", "pw");
  f.ui.tap("登录");
  f.app.fake().respondJson(R"({"err_code":"0","data":"请绑定手机号"})");
  f.app.advance(1);
  EXPECT_TRUE(f.flowShown());
  EXPECT_TRUE(heard.entries().empty());
  EXPECT_FALSE(SessionRecord::signedIn());

  // A wrong password: the service shows the message; a second press sends a second request.
  f.ui.tap("登录");
  f.app.fake().respondJson(R"({"err_code":"1002","err_msg":"用户名或密码错误"})");
  f.app.runUntilIdle();
  EXPECT_THAT(f.app.huds(), ElementsAre("toast:用户名或密码错误"));
  EXPECT_EQ(f.screen->textAccount()->text(), "traveller");
  EXPECT_EQ(f.app.fake().requestCount(), 2u);
  EXPECT_TRUE(f.flowShown());
}

TEST(LoginForm, TheShellTypesThroughTheFieldsAndKeepsPasswordsSecret) {
  ShellHooks hooks = ShellHooks::defaults();
  {
    Flow f(SLThirdSDKModel::kAccountLogin);
    EXPECT_TRUE(hooks.typeText("请输入用户名/手机/邮箱", "traveller").ok());
    // The content view, then the two fields: raised for the keyboard, the content covers the back arrow.
    EXPECT_TRUE(hooks.typeText("#3", "pw").ok());
    EXPECT_EQ(f.screen->textAccount()->text(), "traveller");
    EXPECT_EQ(f.screen->textPwd()->text(), "pw");
    EXPECT_TRUE(hooks.isSecureField("请输入密码"));
    EXPECT_FALSE(hooks.isSecureField("traveller"));
    EXPECT_EQ(hooks.typeText("登录", "x").message, "\"登录\" is not a text field");
    EXPECT_EQ(hooks.typeText("邮编", "x").message, "no such field: \"邮编\"");
  }
  Flow sms(SLThirdSDKModel::kMobileLogin);
  auto refused = hooks.typeText("请输入手机号", "138abc");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.message, "\"请输入手机号\" takes digits only");
  EXPECT_EQ(sms.screen->textAccount()->text(), "");
}

}  // namespace
}  // namespace selvaro::testing
