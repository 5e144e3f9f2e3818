// What the drawing shows of views that lie over one another, as an eye on the phone reads them: what opaque views
// hide is left out, a view given no area shows nothing, and a control made of two views is one element.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace selvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(OpaqueColor, OnlyAColourWithoutTransparencyHidesWhatLiesBeneath) {
  struct Case {
    const char* color;
    bool opaque;
  };
  const Case kCases[] = {
      {"white", true},     {"lightGray", true},        {"#FFFFFF", true},          {"#fff", true},
      {"#4A4A4AFF", true}, {"rgba(74,74,74,1)", true}, {"rgb(1,2,3)", true},       {"", false},
      {"clear", false},    {"#000000B3", false},       {"rgba(0,0,0,0.4)", false}, {"#12345", false},
      {"#GGGGGG", false},  {"rgba(0,0,0)", false},     {"transparent", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(opaqueColor(c.color), c.opaque);
  }
}

class DrawingTest : public UiTest {
 public:  // the cases arrange the scene through a reference to the fixture
  void SetUp() override {
    UiTest::SetUp();
    screen = ViewController::create<ButtonScreen>();
    window = showWindow(screen);
  }
  // A view of the colour over the given part of the screen, above the button.
  std::shared_ptr<View> cover(Rect frame, const std::string& color = "white") {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(color);
    screen->view()->addSubview(v);
    return v;
  }

  std::shared_ptr<ButtonScreen> screen;
  std::shared_ptr<Window> window;
};

TEST_F(DrawingTest, WhatOpaqueViewsAboveHideWhollyIsLeftOut) {
  struct Case {
    const char* name;
    std::function<void(DrawingTest&)> arrange;
    const char* drawn;  // how the button is drawn, or "" when it is left out
  };
  const Case kCases[] = {
      {"alone", [](DrawingTest&) {}, "#1 [go]"},
      {"under a white view",
       [](DrawingTest& t) {
         t.cover({0, 80, 375, 100});
       },
       ""},
      {"under a white view but for its right end",
       [](DrawingTest& t) {
         t.cover({0, 0, 110, 667});
       },
       "#1 [go]"},
      {"under two views that cover it together",
       [](DrawingTest& t) {
         t.cover({0, 90, 375, 30});
         t.cover({0, 110, 80, 40}, "#4A4A4A");
         t.cover({70, 120, 305, 40}, "black");
       },
       ""},
      {"over a white view",
       [](DrawingTest& t) {
         t.screen->view()->insertSubview(t.cover({0, 0, 375, 667}), 0);
       },
       "#1 [go]"},
      {"under a hidden white view",
       [](DrawingTest& t) {
         t.cover({0, 0, 375, 667})->setHidden(true);
       },
       "#1 [go]"},
      {"under a dimmed black view",
       [](DrawingTest& t) {
         t.cover({0, 0, 375, 667}, "black")->setAlpha(0.5);
       },
       "[go]"},
      {"under a see-through colour",
       [](DrawingTest& t) {
         t.cover({0, 0, 375, 667}, "#000000B3");
       },
       "[go]"},
      {"under a clear view",
       [](DrawingTest& t) {
         t.cover({0, 0, 375, 667}, "clear");
       },
       "[go]"},
      {"under a white view in a dimmed one",
       [](DrawingTest& t) {
         auto dim = t.cover({0, 0, 375, 667}, "");
         dim->setAlpha(0.5);
         dim->addSubview(std::make_shared<View>(Rect{0, 0, 375, 667}));
         dim->subviews().back()->setBackgroundColor("white");
       },
       "[go]"},
      {"under a picture named by its colour",
       [](DrawingTest& t) {
         auto swatch = std::make_shared<ImageView>("#F18434");
         swatch->setFrame({0, 0, 375, 200});
         t.screen->view()->addSubview(swatch);
       },
       ""},
      {"under a picture",
       [](DrawingTest& t) {
         auto photo = std::make_shared<ImageView>("banner");
         photo->setFrame({0, 0, 375, 200});
         t.screen->view()->addSubview(photo);
       },
       "#1 [go]"},
      {"scrolled half under a bar",
       [](DrawingTest& t) {
         // In a list from y 64 scrolled by 130, the button's frame lies from y 34 to 74; only its part below 64
         // shows, and the bar covers that.
         auto list = std::make_shared<ScrollView>(Rect{0, 64, 375, 500});
         list->setContentSize({375, 2000});
         list->addSubview(t.screen->button);
         list->setContentOffset({0, 130});
         t.screen->view()->addSubview(list);
         t.cover({0, 60, 375, 20});
       },
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange(*this);
    const std::string text = Inspector().render();
    if (*c.drawn) {
      EXPECT_THAT(text, HasSubstr(std::string("\n") + c.drawn + "\n"));
    } else {
      EXPECT_THAT(text, Not(HasSubstr("[go]")));
      EXPECT_EQ(Inspector().find("go"), nullptr) << "left out of the drawing, it is not there to find";
    }
    TearDown();
  }
}

TEST_F(DrawingTest, AnOpaqueViewDrawsWhatItHolds) {
  auto bar = cover({0, 0, 375, 200});
  auto title = std::make_shared<Label>("行程详情");
  title->setFrame({0, 20, 375, 44});
  bar->addSubview(title);
  auto back = std::make_shared<Button>("返回");
  back->setFrame({0, 20, 80, 44});
  back->addAction([] {});
  bar->addSubview(back);
  EXPECT_EQ(Inspector().render(), "== (untitled) ==\n行程详情\n#1 [返回]\n");
}

TEST_F(DrawingTest, AViewGivenNoAreaShowsNothingWhileOneNobodySizedStandsOnItsParent) {
  auto web = std::make_shared<WebView>();
  web->setFrame({0, 0, 0, 0});
  screen->view()->addSubview(web);
  auto flat = std::make_shared<Label>("零高");
  flat->setFrame({0, 300, 200, 0});
  screen->view()->addSubview(flat);
  auto box = std::make_shared<View>(Rect{0, 400, 0, 0});
  box->addSubview(std::make_shared<Label>("盒内"));
  screen->view()->addSubview(box);
  screen->view()->addSubview(std::make_shared<Label>("无框"));
  EXPECT_EQ(Inspector().render(), "== (untitled) ==\n#1 [go]\n无框\n");
}

TEST_F(DrawingTest, AControlAndItsPartsAreOneElementDrawnWithTheWordThatReachesIt) {
  // A small picture under a larger transparent touch area, as a counter's minus.
  auto picture = std::make_shared<Button>();
  picture->setImage("jian1");
  picture->setFrame({250, 212, 25, 25});
  picture->setUserInteractionEnabled(false);
  screen->view()->addSubview(picture);
  auto area = std::make_shared<Button>();
  area->setAccessibilityName("-");
  area->setFrame({240, 200, 45, 50});
  int downs = 0;
  area->addAction([&downs] { ++downs; });
  screen->view()->addSubview(area);
  area->addPart(picture);
  // An icon with its caption under it, both taking the tap.
  auto icon = std::make_shared<Button>();
  icon->setImage("weixin");
  icon->setAccessibilityName("微信登录");
  icon->setFrame({40, 300, 60, 60});
  int chosen = 0;
  icon->addAction([&chosen] { ++chosen; });
  screen->view()->addSubview(icon);
  auto caption = std::make_shared<Label>("微信登录");
  caption->setFrame({30, 365, 80, 20});
  caption->setUserInteractionEnabled(true);
  caption->addTapAction(caption, [&chosen] { ++chosen; });
  screen->view()->addSubview(caption);
  icon->addPart(caption);

  Inspector inspector;
  const std::string text = inspector.render();
  EXPECT_EQ(text, "== (untitled) ==\n#1 [go]\n#2 [-] <jian1>\n#3 [微信登录] <weixin>\n");
  EXPECT_TRUE(inspector.tap("-"));
  EXPECT_TRUE(inspector.tap("#2"));
  EXPECT_EQ(downs, 2);
  EXPECT_TRUE(inspector.tap("微信登录"));
  EXPECT_TRUE(inspector.tap("#3"));
  EXPECT_EQ(chosen, 2);

  // While its control is hidden the part shows on its own line.
  area->setHidden(true);
  EXPECT_THAT(inspector.render(), HasSubstr("\n<jian1>\n"));
  area->setHidden(false);

  // The part follows its control's state and shows on its own once the control is gone.
  area->setEnabled(false);
  picture->setImage("jian2");
  EXPECT_THAT(inspector.render(), HasSubstr("\n[-] <jian2> (disabled)\n"));
  area->removeFromSuperview();
  area.reset();
  EXPECT_EQ(picture->partOf(), nullptr);
  EXPECT_THAT(inspector.render(), HasSubstr("\n<jian2>\n"));
}

// The eye meets a screen from its top bar down, left to right within a line, whatever order the views were added
// in; the numbers, and so every command's "#n", follow the same order.
TEST_F(DrawingTest, ReadsTopToBottomAndLeftToRightAndNumbersInThatOrder) {
  std::vector<std::string> taps;
  auto add = [](View& parent, std::shared_ptr<View> v, Rect frame) {
    v->setFrame(frame);
    parent.addSubview(v);
    return v;
  };
  auto tappable = [&taps](std::shared_ptr<View> v, const std::string& name) {
    v->addTapAction(v, [&taps, name] { taps.push_back(name); });
    return v;
  };
  View& root = *screen->view();
  // A list spread over the whole screen beneath the rest, its rows below the bar added last.
  auto list = std::make_shared<View>(Rect{0, 0, 375, 667});
  root.insertSubview(list, 0);
  auto book = std::make_shared<Button>("立即预定");
  book->addAction([&taps] { taps.push_back("book"); });
  add(root, book, {0, 617, 375, 50});
  for (const auto& [city, y] : {std::pair{"富士山", 260.0}, {"东京", 200.0}}) {
    auto row = add(*list, tappable(std::make_shared<View>(), city), {0, y, 375, 50});
    row->addSubview(std::make_shared<Label>(city));
  }
  // A product row: a tall picture, a title with its price on the same line, a second line under the title.
  add(*list, std::make_shared<Label>("温泉一日"), {120, 360, 150, 20});
  add(*list, std::make_shared<Label>("￥520"), {300, 330, 60, 20});
  add(*list, std::make_shared<ImageView>("photo"), {10, 330, 100, 80});
  add(*list, std::make_shared<Label>("箱根"), {120, 330, 150, 20});
  auto bar = add(root, std::make_shared<View>(), {0, 0, 375, 64});
  add(*bar, std::make_shared<Label>("车游路线"), {127, 30, 120, 20});
  auto back = std::make_shared<Button>("返回");
  back->addAction([&taps] { taps.push_back("back"); });
  add(*bar, back, {20, 27, 50, 30});
  add(*bar, std::make_shared<ImageView>("back"), {10, 32, 12, 20});  // centred beside the taller word

  Inspector inspector;
  const Rendering drawn = inspector.rendering();
  EXPECT_EQ(drawn.text,
            "== (untitled) ==\n"
            "<back>\n"
            "#1 [返回]\n"
            "车游路线\n"
            "#2 [go]\n"
            "#3 (view)\n"
            "  东京\n"
            "#4 (view)\n"
            "  富士山\n"
            "<photo>\n"
            "箱根\n"
            "￥520\n"
            "温泉一日\n"
            "#5 [立即预定]\n");
  std::vector<int> numbers;
  for (const auto& e : drawn.elements)
    if (e.number) numbers.push_back(e.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5})) << "the elements are listed as drawn";
  for (const char* number : {"#1", "#3", "#4", "#5"}) EXPECT_TRUE(inspector.tap(number)) << number;
  EXPECT_EQ(taps, (std::vector<std::string>{"back", "东京", "富士山", "book"}));
}

// A scroll view whose frame reaches under a see-through header (a city home's pages under its header) reads where
// its content shows, after the header.
TEST_F(DrawingTest, AScrollViewReadsWhereItsContentShows) {
  auto pages = std::make_shared<ScrollView>(Rect{0, 0, 375, 667});
  pages->setContentSize({750, 667});
  pages->setPagingEnabled(true);
  auto row = std::make_shared<Label>("东京");
  row->setFrame({0, 300, 375, 40});
  pages->addSubview(row);
  screen->view()->insertSubview(pages, 0);
  auto header = std::make_shared<View>(Rect{0, 0, 375, 80});
  auto scan = std::make_shared<Button>("扫一扫");
  scan->setFrame({20, 35, 60, 23});
  scan->addAction([] {});
  header->addSubview(scan);
  screen->view()->addSubview(header);
  EXPECT_EQ(Inspector().render(), "== (untitled) ==\n#1 [扫一扫]\n#2 [go]\n(page 1 of 2)\n东京\n");
}

// A view reaching under the opaque bars across the top of the screen (an open chat under a detail's bar and its
// status strip) reads from where the bars end.
TEST_F(DrawingTest, AViewUnderTheBarsAcrossItsTopReadsFromWhereTheyEnd) {
  auto chat = std::make_shared<Label>("聊天记录");
  chat->setFrame({0, 0, 375, 667});
  screen->view()->insertSubview(chat, 0);
  auto bar = cover({0, 20, 375, 44});
  auto back = std::make_shared<Button>("返回");
  back->setFrame({20, 7, 50, 30});
  back->addAction([] {});
  bar->addSubview(back);
  cover({0, 0, 375, 20});  // the status strip, laid over after the bar
  EXPECT_EQ(Inspector().render(), "== (untitled) ==\n#1 [返回]\n聊天记录\n#2 [go]\n");
}

// What decides where a view reads among its neighbours: the bars over it, what it holds, the pages it shows, and
// at one x the order it was added in. Each case places a view whose frame alone would read elsewhere.
TEST_F(DrawingTest, AViewReadsWhereTheEyeMeetsIt) {
  auto label = [](View& holder, const char* text, Rect frame) {
    auto l = std::make_shared<Label>(text);
    l->setFrame(frame);
    holder.addSubview(l);
    return l;
  };
  auto list = [&label](DrawingTest& t) {
    auto rows = std::make_shared<View>(Rect{0, 0, 375, 667});
    label(*rows, "东京", {0, 300, 375, 50});
    label(*rows, "富士山", {0, 400, 375, 50});
    t.screen->view()->insertSubview(rows, 0);
  };
  // A strip of two pages, 70 high, its top at y on the screen, holding one caption.
  auto pager = [&label](DrawingTest& t, double y, Rect caption) {
    auto strip = std::make_shared<ScrollView>(Rect{0, y, 375, 70});
    strip->setContentSize({750, 70});
    strip->setPagingEnabled(true);
    label(*strip, "精品线路", caption);
    t.screen->view()->addSubview(strip);
  };
  struct Case {
    const char* name;
    std::function<void(DrawingTest&)> arrange;
    const char* drawn;
  };
  const Case kCases[] = {
      {"beside a narrow opaque badge over its top left corner",
       [&](DrawingTest& t) {
         list(t);
         label(*t.screen->view(), "箱根", {200, 320, 100, 20});  // on the line of the list's first row
         t.cover({0, 300, 40, 40});
       },
       "#1 [go]\n东京\n富士山\n箱根\n"},
      {"beside a see-through view across its top",
       [&](DrawingTest& t) {
         list(t);
         label(*t.screen->view(), "箱根", {200, 320, 100, 20});
         t.cover({0, 300, 375, 40}, "clear");
       },
       "#1 [go]\n东京\n富士山\n箱根\n"},
      {"under a dimmed bar across its top",
       [&](DrawingTest& t) {
         list(t);
         // As a city home's pinned bar over the rows scrolled under it: on the line of the row's top, it reads first.
         auto bar = t.cover({0, 280, 375, 55}, "#E1017E");
         bar->setAlpha(0.97);
         label(*bar, "热卖车游", {23, 19, 160, 29});
       },
       "#1 [go]\n热卖车游\n东京\n富士山\n"},
      {"under a dimmed backdrop over all of it",
       [&](DrawingTest& t) {
         list(t);
         label(*t.screen->view(), "箱根", {0, 50, 375, 20});
         t.cover({0, 0, 375, 667}, "black")->setAlpha(0.4);
       },
       "箱根\n[go]\n东京\n富士山\n"},
      {"a tap area with no words of its own, raised above the bar",
       [&](DrawingTest& t) {
         auto back = std::make_shared<Button>("返回");
         back->setFrame({0, 20, 125, 44});
         back->addAction([] {});
         t.screen->view()->addSubview(back);
         auto form = std::make_shared<View>(Rect{0, -51, 375, 400});
         form->addTapAction(form, [] {});
         label(*form, "请输入密码", {30, 100, 315, 40});
         t.screen->view()->addSubview(form);
       },
       "[返回]\n#1 (view)\n  请输入密码\n[go]\n"},
      {"a pager the screen's top edge cuts to a sliver where nothing reads",
       [&](DrawingTest& t) {
         pager(t, -52, {0, 0, 375, 45});
       },
       "#1 [go]\n"},
      {"a pager the screen's top edge cuts where a text still reads",
       [&](DrawingTest& t) {
         pager(t, -20, {0, 30, 375, 20});
       },
       "(page 1 of 2)\n精品线路\n#1 [go]\n"},
      {"a view nobody sized, holding a text nobody sized, added after a text",
       [&](DrawingTest& t) {
         label(*t.screen->view(), "箱根", {0, 300, 375, 20});
         auto box = std::make_shared<View>();
         box->addSubview(std::make_shared<Label>("无框"));
         t.screen->view()->addSubview(box);
       },
       "#1 [go]\n箱根\n无框\n"},
      {"a picture at the x of its word, added first",
       [&](DrawingTest& t) {
         auto arrow = std::make_shared<ImageView>("back");
         arrow->setFrame({20, 110, 12, 20});
         t.screen->view()->insertSubview(arrow, 0);
       },
       "<back>\n#1 [go]\n"},
      {"a picture at the x of its word, added after it",
       [&](DrawingTest& t) {
         auto arrow = std::make_shared<ImageView>("back");
         arrow->setFrame({20, 110, 12, 20});
         t.screen->view()->addSubview(arrow);
       },
       "#1 [go]\n<back>\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange(*this);
    EXPECT_EQ(Inspector().render(), std::string("== (untitled) ==\n") + c.drawn);
    TearDown();
  }
}

// Each element says where its first line stands in the text, so that a check can find the views behind a line: a
// view's own line, else a scroll view's summary, before or after what it holds; 0 for a view that draws none.
TEST_F(DrawingTest, EachElementSaysTheLineItStartsOn) {
  auto scroller = [this](Rect frame, Size content, bool paging) {
    auto s = std::make_shared<ScrollView>(frame);
    s->setContentSize(content);
    s->setPagingEnabled(paging);
    screen->view()->addSubview(s);
    return s;
  };
  auto label = [](View& holder, const char* text, Rect frame) {
    auto l = std::make_shared<Label>(text);
    l->setFrame(frame);
    holder.addSubview(l);
    return l;
  };
  auto pager = scroller({0, 200, 375, 100}, {750, 100}, true);
  auto tokyo = label(*pager, "东京", {0, 0, 375, 20});
  auto list = scroller({0, 400, 375, 100}, {375, 400}, false);
  auto fuji = label(*list, "富士山", {0, 0, 375, 20});
  label(*list, "箱根", {0, 300, 375, 20});
  const Rendering drawn = Inspector().rendering();
  ASSERT_EQ(drawn.text, "== (untitled) ==\n#1 [go]\n(page 1 of 2)\n东京\n富士山\n(1 more below)\n");
  std::map<const View*, size_t> lines;
  for (const auto& e : drawn.elements) lines[e.view.get()] = e.line;
  const std::map<const View*, size_t> expected = {
      {screen->view().get(), 0}, {screen->button.get(), 2}, {pager.get(), 3},
      {tokyo.get(), 4},          {list.get(), 6},           {fuji.get(), 5},
  };
  EXPECT_EQ(lines, expected);
}

// A view an edge cuts is no blank strip unless it is a row or a pager: what lies in it beneath an opaque view is
// still known, so that a command aimed at it can say what covers it.
TEST_F(DrawingTest, AViewTheEdgeCutsKeepsWhatLiesBeneathACover) {
  auto box = std::make_shared<View>(Rect{0, -20, 375, 70});
  auto inner = std::make_shared<Label>("内部");
  inner->setFrame({0, 30, 375, 20});
  box->addSubview(inner);
  screen->view()->addSubview(box);
  cover({0, 0, 375, 40});
  const Rendering drawn = Inspector().rendering();
  EXPECT_EQ(drawn.text, "== (untitled) ==\n#1 [go]\n");
  EXPECT_TRUE(std::any_of(drawn.beneath.begin(), drawn.beneath.end(), [&](const auto& e) { return e.view == inner; }));
}

TEST_F(DrawingTest, AControlOfTwoLinesCarriesItsNumberOnItsFirstLine) {
  screen->button->setTitle("上午\n下午");
  EXPECT_EQ(Inspector().render(), "== (untitled) ==\n#1 [上午\n下午]\n");
}

// A picture says what it shows once: the same one side by side is one line with its count, one drawn twice at one
// place (a blurred copy behind the photo) is one line, and a swatch named by its colour says nothing.
TEST_F(DrawingTest, RepeatedPicturesReadOnceWithTheirCountAndSwatchesAsNothing) {
  View& root = *screen->view();
  auto picture = [&root](const std::string& name, Rect frame) {
    auto v = std::make_shared<ImageView>(name);
    v->setFrame(frame);
    root.addSubview(v);
  };
  for (const auto& [name, x] :
       {std::pair{"icon-person-1x", 10.0}, {"icon-person-grey-1x", 85.0}, {"icon-person-1x", 35.0},
        {"icon-person-grey-1x", 60.0}})
    picture(name, {x, 300, 18, 18});
  picture("photo", {0, 400, 375, 130});
  picture("photo", {0, 400, 265, 130});
  picture("#E1E1E1", {0, 540, 375, 1});
  for (int k = 0; k < 5; ++k) picture("star1", {20.0 * k, 560, 15, 15});
  // Side by side with a text between them, each picture stays beside its text.
  for (const auto& [label, x] : {std::pair{"拼车截止时间", 10.0}, {"拼车价格", 140.0}}) {
    picture("icon-shijian-1x", {x, 600, 12, 12});
    auto text = std::make_shared<Label>(label);
    text->setFrame({x + 16, 600, 100, 14});
    root.addSubview(text);
  }
  EXPECT_EQ(Inspector().render(),
            "== (untitled) ==\n"
            "#1 [go]\n"
            "<icon-person-1x> x2\n"
            "<icon-person-grey-1x> x2\n"
            "<photo>\n"
            "<star1> x5\n"
            "<icon-shijian-1x>\n"
            "拼车截止时间\n"
            "<icon-shijian-1x>\n"
            "拼车价格\n");
}

TEST_F(DrawingTest, APartAddedTwiceIsDrawnOnce) {
  auto cell = std::make_shared<TableViewCell>();
  cell->textLabel()->setText("行");
  auto mark = std::make_shared<Label>("已选");
  cell->contentView()->addSubview(mark);
  cell->addPart(mark);
  cell->addPart(mark);
  EXPECT_EQ(cell->renderLine(), "行 已选");
}

}  // namespace
}  // namespace selvaro::testing
