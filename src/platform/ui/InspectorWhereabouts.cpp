// Why words reach nothing: the Inspector names what covers the element they name, or finds where a scroll view
// holds it out of sight and how far its content must move to show it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr size_t kLongestName = 30;  // characters of a cover's text in its name

std::string titled(const std::string& what, const std::string& text) {
  std::string shown = Inspector::headline(text, kLongestName);
  return shown.empty() ? what : what + " \"" + shown + "\"";
}

// The first text shown in the view or inside it, in drawing order.
std::string firstText(const View& view) {
  if (!view.shownSelf()) return "";
  if (std::string text = view.displayText(); !text.empty()) return text;
  for (auto& child : view.subviews())
    if (std::string text = firstText(*child); !text.empty()) return text;
  return "";
}

// The words name the view: its whole text or name, or (part) a part of a text of it.
bool names(const View& v, const std::string& words, Inspector::Kind kind, bool part) {
  std::vector<std::string> texts{v.displayText()};
  if (kind == Inspector::Kind::Field) {
    auto* field = dynamic_cast<const TextField*>(&v);
    if (!field) return false;
    texts = {field->placeholder(), field->secureTextEntry() ? std::string() : field->text()};
  }
  if (words.empty()) return false;
  for (auto& text : texts) {
    if (text == words) return true;
    if (part && text.find(words) != std::string::npos) return true;
  }
  return !part && v.accessibilityName() == words;
}

// A scroll view named as such: by its accessibility name, its kind, or "" for one that moves sideways.
bool namesScrollView(const View& v, const std::string& words) {
  auto* s = dynamic_cast<const ScrollView*>(&v);
  if (!s) return false;
  if (words.empty()) return s->contentSize().width > s->frame().width + 0.5;
  return s->accessibilityName() == words || (words == "table" && dynamic_cast<const TableView*>(s)) ||
         (words == "scroll" && s->kind() == "scroll");
}

// Where the view lies in the content of the scroll view that holds it (directly, through other views, or as a
// table's header or footer that scrolled out of it), sized by the nearest view with a size; none without one.
std::optional<Rect> placeIn(const View& view, const ScrollView& scroller) {
  const View* sized = &view;
  while (sized && sized != &scroller && !hasArea(sized->frame())) sized = sized->superview();
  if (!sized || sized == &scroller) return std::nullopt;
  Rect at = sized->frame();
  for (const View* x = sized->superview(); x && x != &scroller; x = x->superview()) {
    at.x += x->frame().x - x->boundsOrigin().x;
    at.y += x->frame().y - x->boundsOrigin().y;
  }
  return at;
}

// What the scroll view shows of its content, in content coordinates: its frame at the offset, cut by the screen's
// edges where the frame reaches past them (a scroll view drawn on the screen has some of its frame there).
Rect sightOf(const ScrollView& scroller) {
  const Rect f = scroller.frame();
  const Point o = scroller.contentOffset();
  const Point at = scroller.superview()->convertToRoot({f.x, f.y});
  const Rect onScreen = intersection({at.x, at.y, f.width, f.height}, Window::screenBounds());
  return Rect{o.x + onScreen.x - at.x, o.y + onScreen.y - at.y, onScreen.width, onScreen.height};
}

// How far the content must move to bring the rectangle into the sight of the scroll view (drawn on the screen);
// none when it shows already.
std::optional<Point> moveToShow(Rect place, const ScrollView& scroller) {
  if (!hasArea(scroller.frame())) return std::nullopt;
  const Rect seen = sightOf(scroller);
  auto outward = [](double d) { return d < 0 ? std::floor(d) : std::ceil(d); };
  if (place.y + place.height <= seen.y + 0.5) return Point{0, outward(place.y - seen.y)};
  if (place.y >= seen.y + seen.height - 0.5)
    return Point{0, outward(std::min(place.y + place.height, place.y + seen.height) - (seen.y + seen.height))};
  if (place.x + place.width <= seen.x + 0.5) return Point{outward(place.x - seen.x), 0};
  if (place.x >= seen.x + seen.width - 0.5)
    return Point{outward(std::min(place.x + place.width, place.x + seen.width) - (seen.x + seen.width)), 0};
  return std::nullopt;
}

}  // namespace

std::optional<Point> Inspector::offScreen(const View& view) {
  const View* sized = &view;
  while (sized->superview() && !hasArea(sized->frame())) sized = sized->superview();
  if (!sized->superview()) return std::nullopt;
  const Rect f = sized->frame();
  const Point at = sized->superview()->convertToRoot({f.x, f.y});
  const Rect place{at.x, at.y, f.width, f.height};
  const Rect screen = Window::screenBounds();
  if (overlaps(place, screen)) return std::nullopt;
  auto side = [](double start, double length, double from, double size) {
    return start + length <= from ? -1.0 : start >= from + size ? 1.0 : 0.0;
  };
  return Point{side(place.x, place.width, screen.x, screen.width), side(place.y, place.height, screen.y, screen.height)};
}

Inspector::Cover Inspector::coverOf(View& view) const {
  auto w = window();
  auto hit = w ? w->cover(view) : nullptr;
  if (!hit) return {};
  for (View* v = hit.get(); v; v = v->superview()) {
    if (auto* alert = dynamic_cast<AlertView*>(v))
      return {alert->shared_from_this(),
              titled("the alert", alert->title().empty() ? alert->message() : alert->title())};
    if (auto* sheet = dynamic_cast<ActionSheet*>(v))
      return {sheet->shared_from_this(), titled("the action sheet", sheet->title())};
  }
  // The cover as a whole: around the view hit, up to just below the nearest view that also holds the covered one.
  View* unit = hit.get();
  while (unit->superview() && !view.isDescendantOf(unit->superview())) unit = unit->superview();
  auto whole = unit->shared_from_this();
  if (w->isScreenView(unit)) {
    std::shared_ptr<ViewController> screen = w->rootViewController();
    for (auto& presented : w->presentedViewControllers())
      if (presented->viewIfLoaded().get() == unit) screen = presented;
    while (screen && screen->childForAppearance()) screen = screen->childForAppearance();
    return {whole, titled("the screen", screen ? screen->title() : "")};
  }
  const std::string kind = unit->kind();
  if (kind == "navigationbar") return {whole, "the navigation bar"};
  // Plain views laid over the screen's content: a pop-up, named by its first text.
  if (kind == "view" || kind == "blur" || kind == "scroll" || kind == "image")
    return {whole, titled("the pop-up", firstText(*unit))};
  return {whole, titled("the " + kind, unit->displayText())};
}

Inspector::Whereabouts Inspector::whereabouts(const std::string& words, Kind kind) const {
  // A number names what is drawn with it, never a text.
  if (numberIn(words)) return {};
  return locate(rendering(), words, kind, true);
}

Inspector::Whereabouts Inspector::locate(const Rendering& r, const std::string& words, Kind kind, bool parts) const {
  // What lies beneath an opaque view is not drawn, yet a person may name it: the cover is what to say.
  std::vector<const RenderedElement*> order;
  for (auto* list : {&r.elements, &r.beneath})
    for (auto& e : *list) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });
  std::unordered_set<const View*> drawn;
  for (auto* e : order) drawn.insert(e->view.get());
  // Innermost first: the scroll view that moves the element into sight.
  std::vector<const RenderedElement*> scrollers;
  for (auto* e : order)
    if (std::dynamic_pointer_cast<ScrollView>(e->view)) scrollers.push_back(e);
  std::stable_sort(scrollers.begin(), scrollers.end(), [](auto* a, auto* b) { return a->depth > b->depth; });

  // The element a scroll view's words name: one that scrolls itself, or one inside a scroll view.
  auto inScrollView = [](const View& v) {
    for (const View* p = &v; p; p = p->superview())
      if (dynamic_cast<const ScrollView*>(p)) return true;
    return false;
  };
  auto named = [&](const View& v, bool part) {
    if (kind == Kind::ScrollView && !part && namesScrollView(v, words)) return true;
    if (kind == Kind::ScrollView && !inScrollView(v)) return false;
    return names(v, words, kind, part);
  };
  // The first view, in v or inside it, not drawn and named, for which at(view) tells where it lies.
  using Where = std::function<bool(const std::shared_ptr<View>&)>;
  std::function<bool(const std::shared_ptr<View>&, bool, const Where&)> search = [&](const std::shared_ptr<View>& v,
                                                                                     bool part, const Where& at) {
    if (!v->shownSelf()) return false;
    if (!drawn.count(v.get()) && named(*v, part) && at(v)) return true;
    for (auto& child : v->subviews())
      if (search(child, part, at)) return true;
    return false;
  };

  auto w = window();
  Whereabouts out;
  // Held by a scroll view out of its sight.
  auto inScroller = [&](const std::shared_ptr<ScrollView>& scroller, const std::shared_ptr<View>& v) {
    auto place = placeIn(*v, *scroller);
    auto move = place ? moveToShow(*place, *scroller) : std::nullopt;
    if (!move) return false;
    // Where the frame shows it and only the screen's edge hides it, the content must be able to move that far.
    const Rect f = scroller->frame();
    const Point o = scroller->contentOffset();
    const bool edge = overlaps(*place, {o.x, o.y, f.width, f.height});
    if (edge) {
      const Point to{o.x + move->x, o.y + move->y};
      const Point least = scroller->minimumOffset(), most = scroller->maximumOffset();
      if (to.x < least.x - 0.5 || to.x > most.x + 0.5 || to.y < least.y - 0.5 || to.y > most.y + 0.5) return false;
    }
    out = {v, {}, scroller, *move, edge};
    return true;
  };
  // Moved off the screen by other means (a header the screen slid away).
  auto offScreen = [&](const std::shared_ptr<View>& v) {
    auto side = Inspector::offScreen(*v);
    if (side) out = {v, {}, nullptr, *side};
    return side.has_value();
  };
  // Where a view that is not drawn lies: in a scroll view around it out of its sight, or off the screen.
  auto away = [&](const std::shared_ptr<View>& v) {
    for (auto* e : scrollers)
      if (v->isDescendantOf(e->view.get()) && inScroller(std::static_pointer_cast<ScrollView>(e->view), v)) return true;
    return offScreen(v);
  };

  // Whole texts and names wherever they are, before any part of a text.
  for (bool part : {false, true}) {
    if (part && !parts) break;
    // Drawn, but out of a finger's reach; a part of a control lies where its control does.
    for (auto* e : order) {
      if (!named(*e->view, part)) continue;
      auto element = elementOf(e->view);
      if (!drawn.count(element.get())) {
        if (away(element)) return out;
        continue;
      }
      out = {element, coverOf(*element), nullptr, {}};
      return out;
    }
    for (auto* e : scrollers) {
      auto scroller = std::static_pointer_cast<ScrollView>(e->view);
      std::vector<std::shared_ptr<View>> roots = scroller->subviews();
      // A table's header and footer leave its tree while they are out of sight.
      if (auto table = std::dynamic_pointer_cast<TableView>(scroller)) {
        for (auto& end : {table->tableHeaderView(), table->tableFooterView()})
          if (end && end->superview() != table.get()) roots.push_back(end);
      }
      auto held = [&](const std::shared_ptr<View>& v) { return inScroller(scroller, v); };
      for (auto& root : roots)
        if (search(root, part, held)) return out;
    }
    for (auto& e : r.elements)
      if (w && e.view->superview() == w.get() && search(e.view, part, offScreen)) return out;
  }
  return {};
}

}  // namespace selvaro
