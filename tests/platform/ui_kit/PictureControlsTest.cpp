// Controls drawn only as pictures: the drawing names them by the accessibility name that taps them, then the
// picture they show; a control with a text to read is drawn by it, and a picture or a button nobody can tap as
// what it shows.

#include <gtest/gtest.h>

#include <functional>

#include "../ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

std::shared_ptr<Button> button(const std::string& title, const std::string& image, const std::string& name) {
  auto b = std::make_shared<Button>(title);
  b->setImage(image);
  b->setAccessibilityName(name);
  return b;
}

std::shared_ptr<ImageView> image(const std::string& picture, const std::string& name, bool tappable) {
  auto v = std::make_shared<ImageView>(picture);
  v->setAccessibilityName(name);
  v->setUserInteractionEnabled(true);
  if (tappable) v->addTapAction(v, [] {});
  return v;
}

class PictureControlsTest : public UiTest {};

TEST_F(PictureControlsTest, AreDrawnByTheNameThatTapsThem) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<View>()> make;
    const char* line;
  };
  const Case kCases[] = {
      {"an image button", [] { return button("", "guanbi", "关闭"); }, "[关闭] <guanbi>"},
      {"a blank title is nothing to read", [] { return button(" ", "", "进入"); }, "[进入]"},
      {"a background picture",
       [] {
         auto b = button("", "", "精品线路");
         b->setBackgroundImage("icon_cheyou");
         return b;
       },
       "[精品线路] <icon_cheyou>"},
      {"marks follow",
       [] {
         auto b = button("", "icon-im", "聊天");
         b->setImage("icon-im2", ControlState::Selected);
         b->setSelected(true);
         return b;
       },
       "[聊天] <icon-im2> (selected)"},
      {"a name that is the picture's name", [] { return button("", "weixin", "weixin"); }, "[weixin]"},
      {"a mark that takes no touches is only a picture",
       [] {
         auto b = button("", "xuan1", "");
         b->setUserInteractionEnabled(false);
         return b;
       },
       "<xuan1>"},
      {"a title that takes no touches is only a text",
       [] {
         auto b = button("GPS定位", "", "");
         b->setUserInteractionEnabled(false);
         return b;
       },
       "GPS定位"},
      {"a title to read", [] { return button("登录", "anniu", "loginButton"); }, "[登录]"},
      {"no name", [] { return button("", "guanbi", ""); }, "[<guanbi>]"},
      {"a tappable image", [] { return image("faxian1", "首页", true); }, "[首页] <faxian1>"},
      {"a tappable picture in memory",
       [] {
         auto v = image("", "头像", true);
         v->setImage(std::make_shared<const Image>(Image{64, 4, 3, std::vector<uint8_t>(64 * 4 * 3)}));
         return v;
       },
       "[头像] <picture 64x4>"},
      {"an image nobody can tap", [] { return image("faxian1", "首页", false); }, "<faxian1>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.make()->renderLine(), c.line);
  }
}

// A picture that only tells whether something is chosen reads as that state; one that only decorates reads as
// nothing, while a control it is the face of keeps its name.
TEST_F(PictureControlsTest, MarksReadAsTheChoiceAndDecorationsAsNothing) {
  auto mark = [](bool selected, bool touches) {
    auto b = button("", "xuan2", "");
    b->setImage("xuan1", ControlState::Selected);
    b->setSelected(selected);
    b->setUserInteractionEnabled(touches);
    return b;
  };
  auto highlightable = [](bool on) {
    auto v = std::make_shared<ImageView>("ping2");
    v->setHighlightedImageName("ping1");
    v->setHighlighted(on);
    return v;
  };
  auto decoration = [](const std::string& name) {
    auto v = image("Rectangle 529", name, !name.empty());
    v->setDecorative(true);
    return v;
  };
  struct Case {
    const char* what;
    std::function<std::shared_ptr<View>()> make;
    const char* line;
  };
  const Case kCases[] = {
      {"a mark of a choice made", [&] { return mark(true, false); }, "(selected)"},
      {"a mark of a choice not made", [&] { return mark(false, false); }, ""},
      {"a mark a finger reaches only by its picture", [&] { return mark(true, true); }, "[<xuan1>] (selected)"},
      {"a highlighted mark", [&] { return highlightable(true); }, "(selected)"},
      {"a mark not highlighted", [&] { return highlightable(false); }, ""},
      {"a highlighted picture that is the normal one is no mark",
       [] {
         auto v = std::make_shared<ImageView>("ping2");
         v->setHighlightedImageName("ping2");
         v->setHighlighted(true);
         return v;
       },
       "<ping2>"},
      {"a named picture button is no mark, even taking no touches",
       [] {
         auto b = button("", "icon-im", "聊天");
         b->setImage("icon-im2", ControlState::Selected);
         b->setSelected(true);
         b->setUserInteractionEnabled(false);
         return b;
       },
       "<icon-im2>"},
      {"a decoration", [&] { return decoration(""); }, ""},
      {"a decoration that is a control's face", [&] { return decoration("头像"); }, "[头像]"},
      {"a photo put in a decorated control",
       [&] {
         auto v = decoration("头像");
         v->setImage(std::make_shared<const Image>(Image{64, 4, 3, std::vector<uint8_t>(64 * 4 * 3)}));
         return v;
       },
       "[头像] <picture 64x4>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.make()->renderLine(), c.line);
  }

  // On a screen: a word and its mark under one touch read as one choice, reached by the word; the background
  // under a text leaves only the text.
  auto screen = ViewController::create<ViewController>();
  auto window = showWindow(screen);
  int taps = 0;
  auto level = std::make_shared<View>(Rect{0, 100, 60, 30});
  level->addTapAction(level, [&taps] { ++taps; });
  auto picture = highlightable(true);
  level->addSubview(picture);
  auto word = std::make_shared<Label>("好评");
  level->addSubview(word);
  level->addPart(word);
  level->addPart(picture);
  screen->view()->addSubview(level);
  screen->view()->addSubview(decoration(""));
  screen->view()->addSubview(std::make_shared<Label>("请准时集合"));
  EXPECT_EQ(TextRenderer::keyWindowText(), "== (untitled) ==\n#1 好评 (selected)\n请准时集合\n");
  EXPECT_TRUE(Inspector().tap("好评"));
  EXPECT_EQ(taps, 1);
}

TEST_F(PictureControlsTest, TheDrawnNameTaps) {
  auto screen = ViewController::create<ViewController>();
  auto window = showWindow(screen);
  int taps = 0;
  auto home = image("faxian1", "首页", false);
  home->addTapAction(home, [&taps] { ++taps; });
  screen->view()->addSubview(home);
  EXPECT_NE(TextRenderer::keyWindowText().find("#1 [首页] <faxian1>\n"), std::string::npos)
      << TextRenderer::keyWindowText();
  EXPECT_TRUE(Inspector().tap("首页"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace selvaro::testing
