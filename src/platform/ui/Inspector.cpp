#include "platform/ui/Inspector.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

// "#12" -> 12; 0 for anything else.
int numberOf(const std::string& s) {
  if (s.size() < 2 || s.size() > 7 || s[0] != '#') return 0;
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

}  // namespace

std::shared_ptr<Window> Inspector::window() const { return fixed_ ? window_ : Application::shared().keyWindow(); }

Rendering Inspector::rendering() const { return TextRenderer::render(window()); }

std::vector<std::shared_ptr<View>> Inspector::matches(const Rendering& r, const std::string& text,
                                                      bool reachableOnly) const {
  std::vector<const RenderedElement*> order;
  for (auto& e : r.elements)
    if (!reachableOnly || e.reachable) order.push_back(&e);
  // Topmost layer first; the sort is stable, so tree order holds within a layer.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });

  std::vector<std::shared_ptr<View>> out;
  auto pass = [&](auto&& pred) {
    for (auto* e : order)
      if (pred(*e->view) && std::find(out.begin(), out.end(), e->view) == out.end()) out.push_back(e->view);
  };
  if (text.empty()) return out;
  pass([&](const View& v) { return v.displayText() == text; });
  pass([&](const View& v) { return v.accessibilityName() == text; });
  pass([&](const View& v) { return v.displayText().find(text) != std::string::npos; });
  return out;
}

std::shared_ptr<View> Inspector::find(const std::string& text) const {
  auto found = matches(rendering(), text, false);
  return found.empty() ? nullptr : found.front();
}

bool Inspector::tap(const std::string& textOrNumber) const {
  Rendering r = rendering();
  if (int n = numberOf(textOrNumber)) {
    auto view = r.numbered(n);
    return view && view->tap();
  }
  auto w = window();
  for (auto& candidate : matches(r, textOrNumber, true)) {
    bool numbered = std::any_of(r.elements.begin(), r.elements.end(),
                                [&](const RenderedElement& e) { return e.view == candidate && e.number; });
    if (numbered && candidate->tap()) return true;
    if (numbered) continue;
    // A finger on the text: the view hit there takes the tap, or the nearest view around it that takes one (a
    // label inside a tappable row, a caption over a button).
    auto reach = w ? w->reach(*candidate) : std::nullopt;
    for (View* v = reach ? reach->hit.get() : nullptr; v && v != w.get(); v = v->superview()) {
      if (v->visible() && v->interactionEnabledInTree() && v->acceptsTap()) {
        auto keep = v->shared_from_this();
        if (v->tap()) return true;
      }
    }
  }
  // The days of a calendar are drawn inside its grid rather than as views of their own.
  return Dates::parse(textOrNumber) && pickDay(textOrNumber);
}

std::shared_ptr<View> Inspector::reachable(const std::string& textOrNumber) const {
  Rendering r = rendering();
  if (int n = numberOf(textOrNumber)) return r.numbered(n);
  for (auto& view : matches(r, textOrNumber, true))
    if (view->displayText() == textOrNumber || view->accessibilityName() == textOrNumber) return view;
  return nullptr;
}

bool Inspector::touch(const std::string& textOrNumber, Point at) const {
  auto target = reachable(textOrNumber);
  auto w = window();
  auto reach = target && w ? w->reachAt(*target, at) : std::nullopt;
  // The view hit there gets the touch at that point in its own coordinates, or the nearest view around it that
  // takes touches.
  for (View* v = reach ? reach->hit.get() : nullptr; v && v != w.get(); v = v->superview()) {
    if (v->acceptsTap() && v->visible() && v->interactionEnabledInTree()) {
      auto keep = v->shared_from_this();
      Point origin = v->convertToRoot({0, 0});
      if (v->touchAt({reach->at.x - origin.x, reach->at.y - origin.y}) || v->tap()) return true;
    }
  }
  return false;
}

std::shared_ptr<TextField> Inspector::findField(const std::string& field) const {
  Rendering r = rendering();
  if (int n = numberOf(field)) return std::dynamic_pointer_cast<TextField>(r.numbered(n));
  if (field.empty()) return nullptr;
  std::vector<std::pair<int, std::shared_ptr<TextField>>> fields;
  for (auto& e : r.elements) {
    if (!e.reachable || !e.interactive) continue;
    if (auto f = std::dynamic_pointer_cast<TextField>(e.view)) fields.emplace_back(e.layer, f);
  }
  std::stable_sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first > b.first; });
  auto shownText = [](const TextField& f) { return f.secureTextEntry() ? std::string() : f.text(); };
  auto contains = [](const std::string& s, const std::string& part) {
    return !s.empty() && s.find(part) != std::string::npos;
  };
  for (auto&& pred : std::initializer_list<std::function<bool(const TextField&)>>{
           [&](const TextField& f) { return f.placeholder() == field || shownText(f) == field; },
           [&](const TextField& f) { return f.accessibilityName() == field; },
           [&](const TextField& f) { return contains(f.placeholder(), field) || contains(shownText(f), field); }}) {
    for (auto& [layer, f] : fields)
      if (pred(*f)) return f;
  }
  return nullptr;
}

namespace {

// The field with the focus a tap gives it; null when it has none.
std::shared_ptr<TextField> focused(const std::shared_ptr<TextField>& field) {
  if (!field || !field->enabled() || !field->visible()) return nullptr;
  if (!field->isFirstResponder()) field->tap();
  return field->isFirstResponder() ? field : nullptr;
}

// One UTF-8 character at a time.
std::vector<std::string> keystrokes(const std::string& text) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    n = std::min(n, text.size() - i);
    keys.push_back(text.substr(i, n));
    i += n;
  }
  return keys;
}

}  // namespace

bool Inspector::type(const std::string& field, const std::string& text) const {
  auto target = findField(field);
  if (!target) return false;
  auto keys = keystrokes(text);
  for (auto& key : keys)
    if (!target->keyboardOffers(key)) return false;
  if (!focused(target)) return false;
  // A refused key does nothing, as on the phone; the person goes on typing.
  for (auto& key : keys) target->insertText(key);
  return true;
}

bool Inspector::backspace(const std::string& field, int count) const {
  auto target = focused(findField(field));
  if (!target) return false;
  for (int i = 0; i < count; ++i) target->deleteBackward();
  return true;
}

bool Inspector::clear(const std::string& field) const {
  auto target = focused(findField(field));
  if (!target) return false;
  // Stops when a key no longer shortens the text (the screen refused it).
  for (size_t before = target->text().size(); !target->text().empty(); before = target->text().size()) {
    target->deleteBackward();
    if (target->text().size() >= before) break;
  }
  return true;
}

namespace {

// The first view of kind T in drawing order on the topmost layer that has one, where a tap reaches it: what a
// person sees and may touch (the hit test leaves out a pager's other page and whatever covers it).
template <class T>
std::shared_ptr<T> topmostReachable(const Rendering& r) {
  std::shared_ptr<T> found;
  int foundLayer = -1;
  for (auto& e : r.elements) {
    if (!e.reachable || !e.interactive || e.layer <= foundLayer) continue;
    if (auto view = std::dynamic_pointer_cast<T>(e.view)) {
      found = view;
      foundLayer = e.layer;
    }
  }
  return found;
}

}  // namespace

std::shared_ptr<TableView> Inspector::table() const { return topmostReachable<TableView>(rendering()); }

std::shared_ptr<ScrollView> Inspector::scrollView(const std::string& name) const {
  Rendering r = rendering();
  std::vector<const RenderedElement*> order;
  for (auto& e : r.elements)
    if (e.reachable && e.interactive) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });
  auto reachable = [&](const View* v) {
    return std::any_of(order.begin(), order.end(), [v](auto* e) { return e->view.get() == v; });
  };
  auto asScroll = [](const std::shared_ptr<View>& v) { return std::dynamic_pointer_cast<ScrollView>(v); };
  // The innermost scroll view at or around v that a finger can reach.
  auto around = [&](const std::shared_ptr<View>& v) -> std::shared_ptr<ScrollView> {
    for (View* p = v.get(); p; p = p->superview())
      if (auto* s = dynamic_cast<ScrollView*>(p); s && reachable(s))
        return std::static_pointer_cast<ScrollView>(s->shared_from_this());
    return nullptr;
  };

  if (name.empty()) {
    std::shared_ptr<ScrollView> sideways;
    for (auto* e : order) {
      auto s = asScroll(e->view);
      if (!s || s->contentSize().width <= s->frame().width + 0.5) continue;
      if (s->pagingEnabled()) return s;
      if (!sideways) sideways = s;
    }
    return sideways;
  }
  if (numberOf(name)) {
    auto v = r.numbered(numberOf(name));
    return v ? around(v) : nullptr;
  }
  for (auto* e : order)
    if (auto s = asScroll(e->view); s && s->accessibilityName() == name) return s;
  if (name == "table") return table();
  if (name == "scroll") {
    for (auto* e : order)
      if (auto s = asScroll(e->view); s && s->kind() == "scroll") return s;
  }
  for (auto& candidate : matches(r, name, true))
    if (auto s = around(candidate)) return s;
  return nullptr;
}

bool Inspector::selectRow(int section, int row) const {
  auto t = table();
  auto w = window();
  if (!t || !w) return false;
  const IndexPath path{section, row};
  t->layoutIfNeeded();
  if (!t->contains(path)) return false;
  // The finger needs the row in sight and uncovered where it shows.
  t->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
  auto cell = t->cellForRowAtIndexPath(path);
  if (cell && !w->reach(*cell)) return false;
  return t->selectRow(path);
}

bool Inspector::pressAlertButton(const std::string& title) const {
  auto shown = alerts();
  return !shown.empty() && shown.back()->pressButtonWithTitle(title);
}

std::shared_ptr<CalendarView> Inspector::calendar() const { return topmostReachable<CalendarView>(rendering()); }

bool Inspector::pickDay(const std::string& day) const {
  auto c = calendar();
  if (!c) return false;
  if (auto parsed = Dates::parse(day)) return c->pickDay(*parsed);
  // "+N": N days from today, so a script written once picks the same relative day on any date.
  if (day.size() >= 2 && day.size() <= 4 && day[0] == '+') {
    int offset = 0;
    for (size_t i = 1; i < day.size(); ++i) {
      if (day[i] < '0' || day[i] > '9') return false;
      offset = offset * 10 + (day[i] - '0');
    }
    return c->pickDay(Dates::addDays(Dates::today(), offset));
  }
  if (day.empty() || day.size() > 2) return false;
  int number = 0;
  for (char ch : day) {
    if (ch < '0' || ch > '9') return false;
    number = number * 10 + (ch - '0');
  }
  const Day month = c->month();
  const Day picked{month.year, month.month, number};
  return Dates::isValid(picked) && c->pickDay(picked);
}

std::vector<std::string> Inspector::visibleTexts() const {
  Rendering r = rendering();
  std::vector<std::string> texts;
  if (!r.title.empty()) texts.push_back(r.title);
  for (auto& e : r.elements) {
    std::string t = e.view->displayText();
    if (!t.empty()) texts.push_back(std::move(t));
  }
  return texts;
}

bool Inspector::hasText(const std::string& text) const {
  for (auto& t : visibleTexts())
    if (t.find(text) != std::string::npos) return true;
  return false;
}

std::shared_ptr<ViewController> Inspector::topViewController() const { return rendering().screen; }

std::vector<std::shared_ptr<AlertView>> Inspector::alerts() const {
  std::vector<std::shared_ptr<AlertView>> out;
  auto w = window();
  if (!w) return out;
  for (auto& v : w->subviews())
    if (auto alert = std::dynamic_pointer_cast<AlertView>(v); alert && alert->visible()) out.push_back(alert);
  return out;
}

std::vector<std::shared_ptr<ActionSheet>> Inspector::actionSheets() const {
  std::vector<std::shared_ptr<ActionSheet>> out;
  auto w = window();
  if (!w) return out;
  for (auto& v : w->subviews())
    if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(v); sheet && sheet->visible()) out.push_back(sheet);
  return out;
}

std::vector<std::shared_ptr<ProgressHud>> Inspector::huds() const {
  std::vector<std::shared_ptr<ProgressHud>> out;
  for (auto& e : rendering().elements)
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(e.view)) out.push_back(hud);
  return out;
}

}  // namespace selvaro
