// Controls drawn only as pictures: the drawing names them by the accessibility name that taps them, then the
// picture they show; a control with a text to read is drawn by it, and a picture or a button nobody can tap as
// what it shows.

#include <gtest/gtest.h>

#include <functional>

#include "../ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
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
