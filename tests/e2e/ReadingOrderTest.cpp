// Every drawing of every road reads as the eye meets the screen: top to bottom, left to right within a line, what a
// view holds under it. The places are worked out here from the views alone, not from the renderer's own reckoning.
//
// An element's place is the part of it a person sees, in screen points: its frame in window coordinates, cut to
// the screen and to every scroll view around it, less the bars of a solid colour (opaque or dimmed) laid over it
// across its whole width from its top; a bar over all of it is a backdrop and moves nothing. A scroll view, and a
// view with no words of its own (a tap area around a form, a container), stands where the first thing drawn inside
// it stands; a view nobody sized has no place of its own. What a view holds is drawn under it, so the order is a
// matter between neighbours of one holder: each one's first placed line comes after the previous neighbour's. Two
// places lie on one line when each one's middle lies within the other's height; on one line the left comes first,
// else the upper. The window's layers (the screen, then alerts and the keyboard above it) stack, and are not
// compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RoadDrawings.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro::e2e {
namespace {

bool inside(const View& view, const View& holder) {
  for (const View* v = &view; v; v = v->superview())
    if (v == &holder) return true;
  return false;
}

std::string describe(const Rect& r) {
  std::ostringstream out;
  out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
  return out.str();
}

class ScreenPlaces {
 public:
  explicit ScreenPlaces(const Rendering& rendering) : elements_(rendering.elements) {
    if (elements_.empty()) return;
    const View* root = elements_.front().view.get();
    while (root->superview()) root = root->superview();
    walk(*root);
  }

  // Where the eye meets element i, or none when it has no place of its own and holds nothing placed.
  std::optional<Rect> of(size_t i) const {
    const View& view = *elements_[i].view;
    if (dynamic_cast<const ScrollView*>(&view) || view.renderLine().empty()) {
      for (size_t j = i + 1; j < elements_.size() && inside(*elements_[j].view, view); ++j) {
        if (elements_[j].line == 0) continue;
        if (auto held = of(j)) return held;
        break;
      }
    }
    if (!hasArea(view.frame())) return std::nullopt;
    return belowTheBars(view, visible(view));
  }

  // Where the first placed line drawn inside holder, from element `from` on, stands.
  std::optional<std::pair<size_t, Rect>> firstIn(const View& holder, size_t from) const {
    for (size_t j = from; j < elements_.size() && inside(*elements_[j].view, holder); ++j)
      if (elements_[j].line > 0)
        if (auto place = of(j)) return std::pair{j, *place};
    return std::nullopt;
  }

 private:
  struct Known {
    size_t end;  // one past the last view inside it, in tree order
    size_t order;
  };

  void walk(const View& view) {
    if (!view.shownSelf()) return;
    const size_t order = tree_.size();
    tree_.push_back(&view);
    known_[&view] = {0, order};
    for (const auto& child : view.subviews()) walk(*child);
    known_[&view].end = tree_.size();
  }

  // The frame in window coordinates; a view nobody sized stands on the view around it.
  static Rect inWindow(const View& view) {
    Rect f = view.frame();
    const View* holder = view.superview();
    if (!hasArea(f) && !view.frameGiven() && holder && holder->superview()) return inWindow(*holder);
    for (; holder && holder->superview(); holder = holder->superview()) {
      f.x += holder->frame().x - holder->boundsOrigin().x;
      f.y += holder->frame().y - holder->boundsOrigin().y;
    }
    return f;
  }

  static Rect visible(const View& view) {
    const Rect screen = Window::screenBounds();
    Rect r = intersection(inWindow(view), {0, 0, screen.width, screen.height});
    for (const View* holder = view.superview(); holder; holder = holder->superview())
      if (dynamic_cast<const ScrollView*>(holder) && holder->superview()) r = intersection(r, inWindow(*holder));
    return r;
  }

  Rect belowTheBars(const View& view, Rect r) const {
    auto at = known_.find(&view);
    if (at == known_.end()) return r;
    std::vector<Rect> bars;
    for (size_t k = at->second.end; k < tree_.size(); ++k) {
      const View& bar = *tree_[k];
      if (hasArea(bar.frame()) && (bar.opaque() || opaqueColor(bar.backgroundColor()))) bars.push_back(visible(bar));
    }
    for (bool moved = true; moved && r.height > 0;) {
      moved = false;
      for (const Rect& b : bars) {
        const double bottom = b.y + b.height;
        if (b.x <= r.x && b.x + b.width >= r.x + r.width && b.y <= r.y && bottom > r.y && bottom < r.y + r.height) {
          r.height -= bottom - r.y;
          r.y = bottom;
          moved = true;
        }
      }
    }
    return r;
  }

  const std::vector<RenderedElement>& elements_;
  std::vector<const View*> tree_;
  std::map<const View*, Known> known_;
};

bool oneLine(const Rect& a, const Rect& b) {
  auto within = [](double y, const Rect& r) { return y >= r.y && y <= r.y + r.height; };
  return within(a.y + a.height / 2, b) && within(b.y + b.height / 2, a);
}

// The child of holder on the way to view.
const View* towards(const View& view, const View* holder) {
  const View* v = &view;
  while (v->superview() != holder) v = v->superview();
  return v;
}

const View* commonHolder(const View& a, const View& b) {
  for (const View* v = a.superview(); v; v = v->superview())
    if (inside(b, *v)) return v;
  return nullptr;
}

// What reads out of order in the drawing: one message for each pair of neighbours drawn the wrong way round.
std::vector<std::string> outOfOrder(const Rendering& rendering) {
  std::vector<std::string> lines;
  std::istringstream text(rendering.text);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  auto quoted = [&](size_t element) {
    const size_t n = rendering.elements[element].line;
    std::string line = n >= 1 && n <= lines.size() ? lines[n - 1] : "";
    line.erase(0, line.find_first_not_of(' '));
    return "line " + std::to_string(n) + " `" + line + "`";
  };

  const ScreenPlaces places(rendering);
  const auto& elements = rendering.elements;
  std::vector<std::string> found;
  std::optional<size_t> before;
  for (size_t b = 0; b < elements.size(); ++b) {
    if (elements[b].line == 0) continue;
    // What a view holds is read after all its lines, though it stands among them: a view drawn as several lines
    // holds nothing drawn (a calendar's arrows on its month's line, not after its weeks).
    if (elements[b].view->renderLine().find('\n') != std::string::npos) {
      for (size_t j = b + 1; j < elements.size() && inside(*elements[j].view, *elements[b].view); ++j) {
        if (elements[j].line == 0) continue;
        found.push_back(quoted(j) + " is drawn after all the lines of " + quoted(b) + ", which holds it");
        break;
      }
    }
    const std::optional<size_t> a = before;
    before = b;
    // The first thing a view holds comes under it, wherever it stands.
    if (!a || inside(*elements[b].view, *elements[*a].view)) continue;
    if (inside(*elements[*a].view, *elements[b].view)) {
      found.push_back(quoted(b) + " is drawn after " + quoted(*a) + ", which it holds");
      continue;
    }
    const View* holder = commonHolder(*elements[*a].view, *elements[b].view);
    if (!holder || !holder->superview()) continue;  // the window's layers stack
    const View* earlier = towards(*elements[*a].view, holder);
    const View* later = towards(*elements[b].view, holder);
    size_t start = *a;
    while (start > 0 && inside(*elements[start - 1].view, *earlier)) --start;
    const auto first = places.firstIn(*earlier, start);
    const auto next = places.firstIn(*later, b);
    if (!first || !next) continue;
    const Rect &p = first->second, &q = next->second;
    const bool sameLine = oneLine(p, q);
    if (sameLine ? q.x < p.x : q.y < p.y) {
      found.push_back(quoted(first->first) + " at " + describe(p) + " is drawn before " + quoted(next->first) + " at " +
                      describe(q) + ", which lies " + (sameLine ? "left of it on its line" : "above it"));
    }
  }
  return found;
}

// The check itself tells two texts drawn the wrong way round, and lets what a view holds come under it.
TEST(ReadingOrderCheck, FindsNeighboursDrawnTheWrongWayRoundOnly) {
  RunLoop::resetMain(std::make_shared<ManualClock>());
  Application::reset();
  auto screen = ViewController::create<ViewController>();
  auto window = std::make_shared<Window>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  auto label = [&](View& holder, const char* text, Rect frame) {
    auto l = std::make_shared<Label>(text);
    l->setFrame(frame);
    holder.addSubview(l);
    return l;
  };
  auto row = label(*screen->view(), "东京", {0, 100, 375, 50});
  label(*row, "经典一日", {200, 60, 100, 20});  // held by the row, though it stands lower than its neighbour
  label(*screen->view(), "富士山", {0, 150, 375, 50});
  Rendering drawn = TextRenderer::render(window);
  EXPECT_EQ(outOfOrder(drawn), std::vector<std::string>{}) << drawn.text;

  // The row and what it holds listed after its neighbour below (as a renderer comparing the wrong way would).
  ASSERT_EQ(drawn.elements.size(), 4u);
  std::rotate(drawn.elements.begin() + 1, drawn.elements.begin() + 3, drawn.elements.end());
  EXPECT_EQ(outOfOrder(drawn),
            std::vector<std::string>{"line 4 `富士山` at (0,150 375x50) is drawn before line 2 `东京` "
                                     "at (0,100 375x50), which lies above it"});

  // A text of two lines holding a view: what it holds is read after both lines, wherever it stands.
  auto two = label(*screen->view(), "三月\n四月", {0, 300, 375, 40});
  label(*two, "‹", {0, 0, 40, 20});
  EXPECT_EQ(outOfOrder(TextRenderer::render(window)),
            std::vector<std::string>{"line 7 `‹` is drawn after all the lines of line 5 `三月`, which holds it"});
  Application::reset();
}

class ReadingOrderTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReadingOrderTest, EveryDrawingReadsTopToBottomAndLeftToRight) {
  replayRoad(GetParam(), [](const RoadDrawing& d) {
    for (const auto& wrong : outOfOrder(d.rendering))
      ADD_FAILURE() << d.road << ".script:" << d.line << " (" << (d.command.empty() ? "start" : d.command)
                    << "): " << wrong << "\n"
                    << d.rendering.text;
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, ReadingOrderTest, ::testing::ValuesIn(roadNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return roadTestName(info.param); });

}  // namespace
}  // namespace selvaro::e2e
