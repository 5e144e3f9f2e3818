#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Writes every hook to a log; vetoes what it is told to.
class RecordingDelegate : public TextFieldDelegate {
 public:
  explicit RecordingDelegate(std::string name) : name_(std::move(name)) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    log.push_back(name_ + ".shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { log.push_back(name_ + ".didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    log.push_back(name_ + ".shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { log.push_back(name_ + ".didEnd"); }
  bool textFieldShouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
    changes.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" + replacement);
    return maxUnits == 0 || replacement.empty() || range.location < maxUnits;
  }
  bool textFieldShouldReturn(TextField&) override {
    log.push_back(name_ + ".return");
    return true;
  }

  bool allowBegin = true;
  bool allowEnd = true;
  size_t maxUnits = 0;  // 0: no limit
  std::vector<std::string> log;
  std::vector<std::string> changes;

 private:
  std::string name_;
};

class FormScreen : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("表单");
    phone = std::make_shared<TextField>("请输入手机号");
    phone->setKeyboardType(KeyboardType::NumberPad);
    phone->setDelegate(phoneDelegate);
    password = std::make_shared<TextField>("请输入密码");
    password->setSecureTextEntry(true);
    password->setDelegate(passwordDelegate);
    view()->addSubview(std::make_shared<Label>("登录"));
    view()->addSubview(phone);
    view()->addSubview(password);
  }
  std::shared_ptr<RecordingDelegate> phoneDelegate = std::make_shared<RecordingDelegate>("phone");
  std::shared_ptr<RecordingDelegate> passwordDelegate = std::make_shared<RecordingDelegate>("password");
  std::shared_ptr<TextField> phone;
  std::shared_ptr<TextField> password;
};

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetMain(std::make_shared<ManualClock>());
    Application::reset();
    screen_ = ViewController::create<FormScreen>();
    window_ = std::make_shared<Window>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    TextField::endEditing(*window_);
    Application::reset();
    RunLoop::resetMain(std::make_shared<ManualClock>());
  }
  std::shared_ptr<FormScreen> screen_;
  std::shared_ptr<Window> window_;
  Inspector inspector_;
};

TEST_F(TextFieldTest, ChangesCountUtf16UnitsAndTheDelegateMayRefuseThem) {
  auto field = std::make_shared<TextField>();
  auto d = std::make_shared<RecordingDelegate>("f");
  field->setDelegate(d);
  struct Step {
    const char* key;  // nullptr: the delete key
    const char* expected;
  };
  // "中" is one unit, "😀" two, as the phone counts them; a deletion removes a whole character.
  const Step kSteps[] = {{"a", "a"},        {"中", "a中"},    {"😀", "a中😀"}, {"b", "a中😀b"},
                         {nullptr, "a中😀"}, {nullptr, "a中"}, {nullptr, "a"}};
  for (const auto& step : kSteps) {
    if (step.key)
      EXPECT_TRUE(field->insertText(step.key));
    else
      EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), step.expected);
  }
  EXPECT_THAT(d->changes, ElementsAre("0,0:a", "1,0:中", "2,0:😀", "4,0:b", "4,1:", "2,2:", "1,1:"));
  EXPECT_EQ(TextField::utf16Length("a中😀"), 4u);

  d->maxUnits = 2;
  EXPECT_TRUE(field->insertText("x"));
  EXPECT_FALSE(field->insertText("y"));  // refused: the text stays
  EXPECT_EQ(field->text(), "ax");

  field->setText("");
  EXPECT_FALSE(field->deleteBackward());  // nothing to delete, nothing asked
  field->setDelegate({});
  EXPECT_TRUE(field->insertText("z"));  // without a delegate every change goes ahead
  EXPECT_EQ(field->text(), "z");
}

TEST_F(TextFieldTest, TheLengthFollowsEveryEditEvenWhereStrayBytesJoin) {
  auto field = std::make_shared<TextField>();
  auto d = std::make_shared<RecordingDelegate>("f");
  field->setDelegate(d);
  std::string expected;
  for (int i = 0; i <= 2000; ++i) {  // ends with 😀, 中, a
    const char* key = i % 3 == 0 ? "😀" : i % 3 == 1 ? "中" : "a";
    ASSERT_TRUE(field->insertText(key));
    expected += key;
  }
  EXPECT_EQ(field->text(), expected);
  EXPECT_EQ(field->length(), TextField::utf16Length(expected));
  ASSERT_FALSE(d->changes.empty());
  EXPECT_EQ(d->changes.back(), std::to_string(TextField::utf16Length(expected) - 1) + ",0:a");
  ASSERT_TRUE(field->deleteBackward());
  ASSERT_TRUE(field->deleteBackward());
  ASSERT_TRUE(field->deleteBackward());  // the last 😀: two units at once
  EXPECT_EQ(d->changes.back(), std::to_string(field->length()) + ",2:");
  EXPECT_EQ(field->length(), TextField::utf16Length(field->text()));

  struct Case {
    std::string name;
    std::vector<std::string> keys;  // "" is the delete key
    std::string text;
    size_t length;
  };
  const Case kCases[] = {
      // A lone lead byte counts as a character until the bytes after it complete it.
      {"stray lead completed", {"\xe4", "\xb8", "\xad"}, "中", 1},
      {"stray lead then deleted", {"a", "\xe4", ""}, "a", 1},
      {"stray continuation", {"中", "\xad", ""}, "中", 1},
      {"set text then type", {"x"}, "ab😀x", 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    field->setText(c.name == "set text then type" ? "ab😀" : "");
    for (const auto& key : c.keys) {
      if (key.empty())
        field->deleteBackward();
      else
        field->insertText(key);
    }
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->length(), c.length);
    EXPECT_EQ(field->length(), TextField::utf16Length(field->text()));
  }
}

TEST_F(TextFieldTest, OneFieldHoldsTheFocusAndEitherDelegateMayKeepIt) {
  auto& phoneLog = screen_->phoneDelegate->log;
  auto& passwordLog = screen_->passwordDelegate->log;
  EXPECT_TRUE(screen_->phone->becomeFirstResponder());
  EXPECT_TRUE(screen_->password->becomeFirstResponder());
  EXPECT_FALSE(screen_->phone->isFirstResponder());
  EXPECT_TRUE(screen_->password->isFirstResponder());
  EXPECT_THAT(phoneLog, ElementsAre("phone.shouldBegin", "phone.didBegin", "phone.shouldEnd", "phone.didEnd"));
  EXPECT_THAT(passwordLog, ElementsAre("password.shouldBegin", "password.didBegin"));

  // The holder refuses to let go: the other field does not get the focus.
  screen_->passwordDelegate->allowEnd = false;
  EXPECT_FALSE(screen_->phone->becomeFirstResponder());
  EXPECT_TRUE(screen_->password->isFirstResponder());
  // Ending editing on the screen forces it; on an unrelated view it leaves the focus alone.
  auto elsewhere = std::make_shared<View>();
  EXPECT_TRUE(TextField::endEditing(*elsewhere));
  EXPECT_TRUE(screen_->password->isFirstResponder());
  EXPECT_FALSE(TextField::endEditing(*screen_->view(), false));
  EXPECT_TRUE(TextField::endEditing(*screen_->view()));
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  ASSERT_FALSE(passwordLog.empty());
  EXPECT_EQ(passwordLog.back(), "password.didEnd");

  screen_->phoneDelegate->allowBegin = false;
  EXPECT_FALSE(screen_->phone->becomeFirstResponder());
  EXPECT_FALSE(inspector_.type("请输入手机号", "1"));  // typing needs the focus
  EXPECT_EQ(screen_->phone->text(), "");

  // A field taken off the screen gives the focus up.
  screen_->phoneDelegate->allowBegin = true;
  screen_->phone->becomeFirstResponder();
  screen_->phone->removeFromSuperview();
  EXPECT_EQ(TextField::firstResponder(), nullptr);
  ASSERT_FALSE(phoneLog.empty());
  EXPECT_EQ(phoneLog.back(), "phone.didEnd");
}

TEST_F(TextFieldTest, DrawsPlaceholderOrTextAndASecureTextOnlyAsDots) {
  EXPECT_TRUE(inspector_.type("请输入手机号", "13800000000"));
  EXPECT_TRUE(inspector_.type("请输入密码", "s3cret中"));
  std::string text = TextRenderer::keyWindowText();
  EXPECT_EQ(text,
            "== 表单 ==\n"
            "登录\n"
            "#1 (field: 请输入手机号) 13800000000\n"
            "#2 (field: 请输入密码) ••••••• (editing)\n"
            "(keyboard)\n");
  EXPECT_THAT(text, Not(HasSubstr("s3cret")));
  EXPECT_FALSE(inspector_.hasText("s3cret"));
  EXPECT_EQ(screen_->password->text(), "s3cret中");

  // Found by its placeholder, a part of it, or its number; digits are always a number, never the text that shows
  // them.
  EXPECT_EQ(inspector_.findField("13800000000"), nullptr);
  EXPECT_EQ(inspector_.findField("手机"), screen_->phone);
  EXPECT_EQ(inspector_.findField("#2"), screen_->password);
  EXPECT_EQ(inspector_.findField("1"), screen_->phone);
  EXPECT_EQ(inspector_.findField("s3cret中"), nullptr);
  EXPECT_EQ(inspector_.findField("登录"), nullptr);  // a label is no field
  EXPECT_EQ(inspector_.findField("#3"), nullptr);

  // A tap gives the focus.
  EXPECT_TRUE(inspector_.tap("#1"));
  EXPECT_TRUE(screen_->phone->isFirstResponder());
  EXPECT_THAT(TextRenderer::keyWindowText(), HasSubstr("#1 (field: 请输入手机号) 13800000000 (editing)\n"));
}

TEST_F(TextFieldTest, InspectorTypesKeyByKeyThroughTheDelegateAndClears) {
  screen_->phoneDelegate->maxUnits = 11;
  EXPECT_TRUE(inspector_.type("请输入手机号", "138000000001234"));
  EXPECT_EQ(screen_->phone->text(), "13800000000");
  EXPECT_EQ(screen_->phoneDelegate->changes.size(), 15u);

  // A number pad has no letters: nothing at all is typed.
  EXPECT_FALSE(inspector_.type("请输入手机号", "12a"));
  EXPECT_EQ(screen_->phone->text(), "13800000000");

  EXPECT_TRUE(inspector_.backspace("请输入手机号", 3));
  EXPECT_EQ(screen_->phone->text(), "13800000");
  EXPECT_TRUE(inspector_.clear("手机"));
  EXPECT_EQ(screen_->phone->text(), "");
  EXPECT_EQ(screen_->phoneDelegate->changes.back(), "0,1:");

  EXPECT_FALSE(inspector_.type("没有这个", "1"));
  screen_->phone->setEnabled(false);
  EXPECT_FALSE(inspector_.type("请输入手机号", "1"));
  EXPECT_THAT(TextRenderer::keyWindowText(), HasSubstr("(field: 请输入手机号) (disabled)\n"));
}

TEST_F(TextFieldTest, FieldsBeneathAnAlertCannotBeReached) {
  auto alert = AlertView::create("提示", "请稍候", {}, "确定");
  alert->show();
  EXPECT_EQ(inspector_.findField("请输入手机号"), nullptr);
  EXPECT_FALSE(inspector_.type("请输入手机号", "1"));
  EXPECT_FALSE(screen_->phone->isFirstResponder());
}

TEST_F(TextFieldTest, TheReturnKeyAsksTheDelegate) {
  EXPECT_TRUE(screen_->phone->pressReturn());
  ASSERT_FALSE(screen_->phoneDelegate->log.empty());
  EXPECT_EQ(screen_->phoneDelegate->log.back(), "phone.return");
}

}  // namespace
}  // namespace selvaro::testing
