// `back` on every screen with a field and a way back of its own, while a field edits: it presses the way back where
// a finger reaches it; where the form raised over the keyboard takes it out of reach, it says where it lies and how
// the editing ends, and after that the way back is pressed.

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/session/SLThirdSDKModel.h"
#include "app/ui/login/SLLoginByPhoneViewController.h"
#include "app/ui/login/SLResgisterViewController.h"
#include "booking/SLReserveBlockViewController.h"
#include "booking/SLReserveCateAndTicketViewController.h"
#include "booking/SLReserveSpliceViewController.h"
#include "booking/SLReserveWifiViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextField.h"
#include "trips/chat/SLChatViewController.h"
#include "trips/review/SLPingjiaVC.h"

namespace selvaro::testing {
namespace {

// The booking information of a product of each form: open days, hours and the persons' limits.
constexpr const char* kDays = R"("open_date":["2026-12-20","2026-12-21"],"open_hour":["9","10"],"min_people":"1",)"
                              R"("max_people":"4")";

class ShellBackTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto& defaults = UserDefaults::standard();
    defaults.setString("username", "lin");
    defaults.setString("token", "tk");
    defaults.setString("nonce", "nc");
    nav = std::dynamic_pointer_cast<NavigationController>(Application::shared().keyWindow()->rootViewController());
    ASSERT_NE(nav, nullptr);
  }
  void TearDown() override { SLThirdSDKModel::sharedInstance().sdkType = SLThirdSDKModel::kNone; }
  // The transcript of the lines, from the echo of the first.
  std::string after(const std::string& lines) {
    std::string out = transcript(lines);
    return out.substr(out.find("> "));
  }
  template <class Form>
  std::function<void()> form(const std::string& info) {
    return [this, info] {
      auto f = ViewController::create<Form>();
      f->setId("7");
      nav->pushViewController(f, false);
      RunLoop::main().runUntilIdle();
      harness_.fake().respondJson(R"({"err_code":"0","err_msg":"","data":{"id":"7","title":"东京一日",)" + info + "}}");
      RunLoop::main().runUntilIdle();
    };
  }
  std::function<void()> login(int sdkType) {
    return [this, sdkType] {
      SLThirdSDKModel::sharedInstance().sdkType = sdkType;
      nav->pushViewController(ViewController::create<SLLoginByPhoneViewController>(), false);
      RunLoop::main().runUntilIdle();
    };
  }

  std::shared_ptr<NavigationController> nav;
};

TEST_F(ShellBackTest, WhileAFieldEditsBackPressesTheWayBackOrSaysWhereItLiesAndHowEditingEnds) {
  struct Case {
    const char* screen;
    std::function<void()> open;
    std::string edit;     // the lines that leave a field editing
    std::string refusal;  // what `back` says then; "" when it presses the way back
    std::string end;      // the command the refusal names
  };
  const std::string raised =
      "error: the screen's way back \"返回\" lies off the screen, above it, while the form is raised over the "
      "keyboard: "
      "editing ends with a scroll of the form (`scroll table 1`)\n";
  const std::string booking = "scroll table 400\ntype 请输入联系人姓名 林\n";
  const std::string covered =
      "error: the screen's way back \"返回\" is covered by the raised form: editing ends with a tap on the form (`tap "
      "#";
  const Case kCases[] = {
      {"chartered car", form<SLReserveBlockViewController>(std::string(R"("price":"800",)") + kDays), booking, raised,
       "scroll table 1"},
      {"transfer", form<SLReserveSpliceViewController>(std::string(R"("price":"300","type":"接送机",)") + kDays),
       booking, raised, "scroll table 1"},
      {"ticket",
       form<SLReserveCateAndTicketViewController>(
           std::string(
               R"j("price":"480","stype":"门票(普通票券)","type":"门票","min_people2":"0","max_people2":"4",)j") +
           kDays),
       booking, raised, "scroll table 1"},
      {"service",
       form<SLReserveWifiViewController>(std::string(R"("price":"30","stype":"租用型WIFI","type":"WIFI",)") + kDays),
       booking, raised, "scroll table 1"},
      {"account login", login(SLThirdSDKModel::kAccountLogin), "type 请输入用户名/手机/邮箱 traveller\n",
       covered + "1`)\n", "tap #1"},
      {"mobile login", login(SLThirdSDKModel::kMobileLogin), "type 请输入手机号 138\n", covered + "1`)\n", "tap #1"},
      {"registration",
       [this] {
         // Presented over the stack, as the login chooser presents it.
         nav->presentViewController(ViewController::create<SLResgisterViewController>(), false);
         RunLoop::main().runUntilIdle();
       },
       "type 请输入手机号 138\n", covered + "1`)\n", "tap #1"},
      {"review",
       [this] {
         auto review = ViewController::create<SLPingjiaVC>();
         review->strOrderId = "42";
         review->strType = "包车畅游";
         review->strTitle = "京都一日包车";
         nav->pushViewController(review, false);
         RunLoop::main().runUntilIdle();
       },
       "type 评价内容 很好\n", "", ""},
      {"chat",
       [this] {
         nav->pushViewController(ViewController::create<SLChatViewController>(ImConversationType::Private, "g7"),
                                 false);
         RunLoop::main().runUntilIdle();
       },
       "type 消息 你好\n", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.screen);
    // The forms come with their own top bar, as the app's stacks show them; the review and the chat use the bar's.
    nav->setNavigationBarHidden(!c.refusal.empty());
    c.open();
    auto shown = [] { return Inspector().topViewController(); };
    const auto screen = shown();
    ASSERT_NE(screen, nullptr);
    std::string out = after(c.edit + "back\n");
    // Refused, the field goes on editing; pressed, the screen left takes its editing with it.
    ASSERT_EQ(TextField::firstResponder() != nullptr, !c.refusal.empty()) << out;
    if (c.refusal.empty()) {
      EXPECT_NE(shown(), screen) << out;
      while (nav->viewControllers().size() > 1) nav->popViewControllerAnimated(false);
      continue;
    }
    EXPECT_TRUE(inOrder(out, {"> back\n" + c.refusal})) << out;
    EXPECT_EQ(shown(), screen) << "still on the form";
    if (!c.end.empty()) {
      out = after(c.end + "\nback\n");
      EXPECT_EQ(TextField::firstResponder(), nullptr) << out;
      EXPECT_NE(shown(), screen) << out;
    }
    TextField::endEditing(*Application::shared().keyWindow());
    nav->dismissViewControllerAnimated(false);
    while (nav->viewControllers().size() > 1) nav->popViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(ShellBackTest, UnderAnAlertBackNamesTheAlertAloneEvenWhileAFieldEdits) {
  login(SLThirdSDKModel::kAccountLogin)();
  nav->setNavigationBarHidden(true);
  std::string out = after("type 请输入用户名/手机/邮箱 traveller\n");
  ASSERT_NE(TextField::firstResponder(), nullptr) << out;
  AlertView::create("提示", "网络不给力", {}, "好", {})->show();
  RunLoop::main().runUntilIdle();
  out = after("back\n");
  EXPECT_TRUE(inOrder(out, {"> back\nerror: the screen's way back \"返回\" is covered by the alert \"提示\": answer it "
                            "with `alert <button>`\n"}))
      << out;
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("editing ends")));
  for (auto& alert : Inspector().alerts()) alert->dismiss();
  TextField::endEditing(*Application::shared().keyWindow());
}

// A screen whose way back floats on the window beneath it (put there as the screen loaded, before it came up): the
// screen covers it, and is named as the screen even while a field of it edits, not as a form raised over the keyboard.
TEST_F(ShellBackTest, AScreenCoveringItsOwnWayBackIsNamedAsTheScreenWhileItsFieldEdits) {
  class Floating : public ViewController {
   public:
    void viewDidLoad() override {
      setTitle("浮层");
      view()->setBackgroundColor("white");
      auto field = std::make_shared<TextField>("姓名");
      field->setFrame({20, 100, 300, 30});
      view()->addSubview(field);
      back = std::make_shared<Button>("返回");
      back->setFrame({10, 20, 60, 30});
      Application::shared().keyWindow()->addSubview(back);
      setBackControl(back);
    }
    std::shared_ptr<Button> back;
  };
  auto floating = ViewController::create<Floating>();
  nav->presentViewController(floating, false);
  RunLoop::main().runUntilIdle();
  std::string out = after("type 姓名 林\nback\n");
  ASSERT_NE(TextField::firstResponder(), nullptr) << out;
  EXPECT_TRUE(inOrder(out, {"> back\nerror: the screen's way back \"返回\" is covered by the screen \"浮层\""})) << out;
  TextField::endEditing(*Application::shared().keyWindow());
  floating->back->removeFromSuperview();
  nav->dismissViewControllerAnimated(false);
  RunLoop::main().runUntilIdle();
}

TEST_F(ShellBackTest, AWayBackOnTheScreenThatTakesNoTapDoesNotRespondRatherThanLyingOffTheScreen) {
  class Dimmed : public ViewController {
   public:
    void viewDidLoad() override {
      setTitle("暂停");
      auto back = std::make_shared<Button>("返回");
      back->setFrame({10, 80, 60, 30});
      back->setEnabled(false);
      view()->addSubview(back);
      setBackControl(back);
    }
  };
  nav->setNavigationBarHidden(true);
  nav->pushViewController(ViewController::create<Dimmed>(), false);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(inOrder(after("back\n"), {"> back\nerror: the screen's way back does not respond now\n"}));
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace selvaro::testing
