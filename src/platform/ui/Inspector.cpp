#include "platform/ui/Inspector.h"

#include <algorithm>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {

std::optional<int> Inspector::numberIn(const std::string& words) {
  const size_t from = words.rfind('#', 0) == 0 ? 1 : 0;
  if (words.size() == from || words.find_first_not_of("0123456789", from) != std::string::npos) return std::nullopt;
  // No drawing numbers a million elements: more digits read as a number none is drawn with.
  constexpr int kBeyondAnyDrawing = 1000000;
  int n = 0;
  for (size_t i = from; i < words.size() && n < kBeyondAnyDrawing; ++i) n = n * 10 + (words[i] - '0');
  return std::min(n, kBeyondAnyDrawing);
}

std::string Inspector::headline(const std::string& text, size_t characters) {
  std::string line = text.substr(0, text.find('\n'));
  size_t counted = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (++counted > characters) return line.substr(0, i) + "...";
  }
  return line + (line.size() < text.size() ? "..." : "");
}

std::shared_ptr<Window> Inspector::window() const { return fixed_ ? window_ : Application::shared().keyWindow(); }

Rendering Inspector::rendering() const { return TextRenderer::render(window()); }

bool Inspector::tap(const std::string& textOrNumber) const {
  Rendering r = rendering();
  if (auto n = numberIn(textOrNumber)) {
    auto view = r.numbered(*n);
    return view && view->tap();
  }
  auto w = window();
  const Match found = matchIn(r, textOrNumber, Kind::Any);
  // The days of a calendar are drawn inside its grid rather than as views of their own: a date is their whole text.
  if ((found.views.empty() || found.byPart()) && Dates::parse(textOrNumber) && calendar()) return pickDay(textOrNumber);
  for (auto& candidate : found.views) {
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
  return false;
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

std::shared_ptr<TableView> Inspector::table() const { return tableIn(rendering()); }

std::shared_ptr<TableView> Inspector::tableIn(const Rendering& r) { return topmostReachable<TableView>(r); }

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
  auto w = window();
  // The newest alert, while a finger reaches it (not in a backgrounded app).
  return !shown.empty() && w && w->reach(*shown.back()) && shown.back()->pressButtonWithTitle(title);
}

std::shared_ptr<CalendarView> Inspector::calendar() const { return calendarIn(rendering()); }

std::shared_ptr<CalendarView> Inspector::calendarIn(const Rendering& r) { return topmostReachable<CalendarView>(r); }

std::optional<Day> Inspector::dayOf(const std::string& day) const {
  auto c = calendar();
  if (!c) return std::nullopt;
  if (auto parsed = Dates::parse(day)) return parsed;
  // "+N": N days from today, so a script written once picks the same relative day on any date.
  if (day.size() >= 2 && day.size() <= 4 && day[0] == '+') {
    int offset = 0;
    for (size_t i = 1; i < day.size(); ++i) {
      if (day[i] < '0' || day[i] > '9') return std::nullopt;
      offset = offset * 10 + (day[i] - '0');
    }
    return Dates::addDays(Dates::today(), offset);
  }
  if (day.empty() || day.size() > 2) return std::nullopt;
  int number = 0;
  for (char ch : day) {
    if (ch < '0' || ch > '9') return std::nullopt;
    number = number * 10 + (ch - '0');
  }
  const Day month = c->month();
  const Day picked{month.year, month.month, number};
  if (!Dates::isValid(picked)) return std::nullopt;
  return picked;
}

bool Inspector::pickDay(const std::string& day) const {
  auto c = calendar();
  auto picked = dayOf(day);
  if (!c || !picked) return false;
  // A finger reaches only the grid shown; another month's days lie behind its arrows.
  const Day month = c->month();
  if (picked->year != month.year || picked->month != month.month) return false;
  return c->pickDay(*picked);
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
