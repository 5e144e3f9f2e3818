// How the Inspector turns a person's words into the element they name: a number only the #n drawn, else whole texts
// and names first, a part of a text only when one element holds it.

#include <algorithm>
#include <limits>

#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace selvaro {

namespace {

// The texts by which a person names the element as an element of that kind; none when it is no such element.
std::vector<std::string> textsOf(const View& v, Inspector::Kind kind) {
  if (kind == Inspector::Kind::Button && !dynamic_cast<const Button*>(&v)) return {};
  if (kind != Inspector::Kind::Field) return {v.displayText()};
  auto* field = dynamic_cast<const TextField*>(&v);
  if (!field) return {};
  return {field->placeholder(), field->secureTextEntry() ? std::string() : field->text()};
}

// The texts a part of the words may come from: those above, and the name where the element's line shows it (a
// star row's "(stars 导游是否准时 星级)", a picture button's "[头像]").
std::vector<std::string> drawnTextsOf(const RenderedElement& e, Inspector::Kind kind) {
  auto texts = textsOf(*e.view, kind);
  const std::string& name = e.view->accessibilityName();
  if (texts.empty() || name.empty() || std::find(texts.begin(), texts.end(), name) != texts.end()) return texts;
  std::string line = e.view->renderLine();
  if (line.empty() && e.number) line = "(" + e.view->kind() + " " + name + ")";
  if (line.find(name) != std::string::npos) texts.push_back(name);
  return texts;
}

// Leaves out each item whose view lies around another item's view.
template <class T, class ViewOf>
std::vector<T> innermost(const std::vector<T>& items, ViewOf viewOf) {
  std::vector<T> out;
  for (const auto& item : items) {
    const View* v = viewOf(item);
    if (std::none_of(items.begin(), items.end(), [&](const T& other) {
          const View* o = viewOf(other);
          return o != v && o->isDescendantOf(v);
        }))
      out.push_back(item);
  }
  return out;
}

bool sideways(const ScrollView& s) { return s.contentSize().width > s.frame().width + 0.5; }

// The numbered views drawn right before and right after the view among the views beside it in its superview.
std::vector<std::shared_ptr<View>> besideOf(const Rendering& r, const View& v) {
  std::vector<const RenderedElement*> neighbours;
  for (auto& e : r.elements)
    if (e.view->superview() == v.superview()) neighbours.push_back(&e);
  std::vector<std::shared_ptr<View>> out;
  for (size_t i = 0; i < neighbours.size(); ++i) {
    if (neighbours[i]->view.get() != &v) continue;
    if (i > 0 && neighbours[i - 1]->number) out.push_back(neighbours[i - 1]->view);
    if (i + 1 < neighbours.size() && neighbours[i + 1]->number) out.push_back(neighbours[i + 1]->view);
  }
  return out;
}

}  // namespace

std::shared_ptr<View> Inspector::elementOf(const std::shared_ptr<View>& v) {
  View* control = v->partOf();
  return control && control->visible() ? control->shared_from_this() : v;
}

Inspector::Match Inspector::matchIn(const Rendering& r, const std::string& words, Kind kind) const {
  Match out;
  // What a finger can reach, the topmost layer first; the sort is stable, so tree order holds within a layer.
  std::vector<const RenderedElement*> order;
  for (auto& e : r.elements) {
    if (!e.reachable) continue;
    if (kind == Kind::Field && (!e.interactive || !std::dynamic_pointer_cast<TextField>(e.view))) continue;
    order.push_back(&e);
  }
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });
  auto drawnAs = [&](const View* v) -> const RenderedElement* {
    auto at = std::find_if(r.elements.begin(), r.elements.end(), [v](auto& e) { return e.view.get() == v; });
    return at == r.elements.end() ? nullptr : &*at;
  };
  // A scroll view moves under a finger that reaches it, where it and the views around it take touches.
  auto reached = [&](const View* v) {
    return std::any_of(order.begin(), order.end(), [v](auto* e) { return e->view.get() == v && e->interactive; });
  };
  // A part of a control (a caption under an icon) is reached where a finger reaches its control: a finger on its
  // text takes it then, while a control out of reach leaves its part out of reach too.
  auto withControl = [&](const std::shared_ptr<View>& v) -> std::shared_ptr<View> {
    auto control = elementOf(v);
    if (control == v) return v;
    const RenderedElement* drawn = drawnAs(control.get());
    return drawn && drawn->reachable ? v : nullptr;
  };
  auto isNumbered = [&](const View* v) {
    const RenderedElement* drawn = drawnAs(v);
    return drawn && drawn->number;
  };
  // What an element named by the words leads to: itself, or for a scroll view the innermost one a finger can reach
  // at or around it.
  auto target = [&](const std::shared_ptr<View>& v) -> std::shared_ptr<View> {
    if (kind != Kind::ScrollView) return v;
    for (View* p = v.get(); p; p = p->superview())
      if (dynamic_cast<ScrollView*>(p) && reached(p)) return p->shared_from_this();
    return nullptr;
  };
  auto add = [&](const std::shared_ptr<View>& v) {
    if (v && std::find(out.views.begin(), out.views.end(), v) == out.views.end()) out.views.push_back(v);
  };

  // A number is the element the drawing shows with it, where it is one the words may name, and nothing else.
  const auto number = numberIn(words);
  if (number) {
    out.byNumber = true;
    auto v = *number ? r.numbered(*number) : nullptr;
    if (v && !textsOf(*v, kind).empty()) add(target(v));
    if (!out.views.empty()) return out;
  } else if (kind == Kind::ScrollView) {
    // The names that stand for a scroll view itself. No words: the first that moves sideways, a pager first.
    auto scrollAt = [](const RenderedElement* e) {
      return e->interactive ? std::dynamic_pointer_cast<ScrollView>(e->view) : nullptr;
    };
    if (words.empty()) {
      for (auto* e : order)
        if (auto s = scrollAt(e); s && sideways(*s) && s->pagingEnabled()) add(s);
      for (auto* e : order)
        if (auto s = scrollAt(e); s && sideways(*s)) add(s);
      return out;
    }
    for (auto* e : order)
      if (auto s = scrollAt(e); s && s->accessibilityName() == words) add(s);
    if (!out.views.empty()) return out;
    if (words == "table") {
      add(tableIn(r));
      return out;
    }
    if (words == "scroll") {
      for (auto* e : order)
        if (auto s = scrollAt(e); s && s->kind() == "scroll") add(s);
      return out;
    }
  }
  if (words.empty()) return out;

  if (!number) {
    for (auto* e : order) {
      auto texts = textsOf(*e->view, kind);
      if (std::find(texts.begin(), texts.end(), words) != texts.end()) add(target(withControl(e->view)));
    }
    for (auto* e : order)
      if (e->view->accessibilityName() == words) add(target(withControl(e->view)));
    if (!out.views.empty() || locate(r, words, kind, false).view) return out;
  }

  // A part of a text: the views that hold it, leaving out a label inside a numbered control that holds it too (the
  // control's title: the person means the control) and a view around another that holds it (the finger lands on
  // the inner one). They are counted and listed as the elements the drawing numbers (a label in a row, a caption
  // under an icon: the row, the icon), in the order of their numbers.
  // For a number, they are only told: what holds its digits, whole or part.
  const std::string part = number ? words.substr(words.front() == '#' ? 1 : 0) : words;
  std::vector<Match::Holder> holders;
  for (auto* e : order) {
    auto v = withControl(e->view);
    if (!v || !target(v)) continue;
    for (auto& text : drawnTextsOf(*e, kind)) {
      if (text.find(part) == std::string::npos) continue;
      holders.push_back({v, text});
      break;
    }
  }
  std::vector<Match::Holder> meant;
  for (auto& h : holders)
    if (std::none_of(holders.begin(), holders.end(), [&](const Match::Holder& around) {
          return around.view != h.view && isNumbered(around.view.get()) && h.view->isDescendantOf(around.view.get());
        }))
      meant.push_back(h);
  // Each element once, with the view inside it a finger on the text touches: the one whose text is the words whole
  // where there is one (a row's count "0" rather than its caption "婴儿(0-2岁)").
  std::vector<std::pair<Match::Holder, std::shared_ptr<View>>> elements;
  for (auto& h : innermost(meant, [](const Match::Holder& h) { return h.view.get(); })) {
    auto element = elementOf(h.view);
    for (View* p = element.get(); p; p = p->superview())
      if (isNumbered(p)) {
        element = p->shared_from_this();
        break;
      }
    auto known = std::find_if(elements.begin(), elements.end(), [&](auto& e) { return e.first.view == element; });
    if (known == elements.end())
      elements.push_back({{element, h.text}, h.view});
    else if (h.text == part && known->first.text != part)
      *known = {{element, h.text}, h.view};
  }
  auto numberOfView = [&](const std::shared_ptr<View>& v) {
    const RenderedElement* drawn = drawnAs(v.get());
    return drawn && drawn->number ? drawn->number : std::numeric_limits<int>::max();
  };
  std::stable_sort(elements.begin(), elements.end(),
                   [&](auto& a, auto& b) { return numberOfView(a.first.view) < numberOfView(b.first.view); });

  if (number) {
    for (auto& [holder, touched] : elements) {
      out.numberHeldBy.push_back(holder);
      if (holder.text == part && !isNumbered(touched.get())) out.numberHeldBy.back().beside = besideOf(r, *touched);
    }
    return out;
  }
  for (auto& [holder, touched] : elements) out.holders.push_back(holder);
  if (elements.size() == 1) add(target(elements.front().second));
  return out;
}

Inspector::Match Inspector::match(const std::string& words, Kind kind) const {
  return matchIn(rendering(), words, kind);
}

std::shared_ptr<View> Inspector::find(const std::string& text) const {
  Rendering r = rendering();
  if (text.empty()) return nullptr;
  std::vector<const RenderedElement*> order;
  for (auto& e : r.elements) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer > b->layer; });
  for (auto* e : order)
    if (e->view->displayText() == text) return e->view;
  for (auto* e : order)
    if (e->view->accessibilityName() == text) return e->view;
  std::vector<std::shared_ptr<View>> holders;
  for (auto* e : order)
    if (e->view->displayText().find(text) != std::string::npos) holders.push_back(e->view);
  holders = innermost(holders, [](const std::shared_ptr<View>& v) { return v.get(); });
  return holders.size() == 1 ? holders.front() : nullptr;
}

std::shared_ptr<View> Inspector::reachable(const std::string& textOrNumber) const {
  return match(textOrNumber).first();
}

std::shared_ptr<TextField> Inspector::findField(const std::string& field) const {
  return std::dynamic_pointer_cast<TextField>(match(field, Kind::Field).first());
}

std::shared_ptr<ScrollView> Inspector::scrollView(const std::string& name) const {
  return std::dynamic_pointer_cast<ScrollView>(match(name, Kind::ScrollView).first());
}

}  // namespace selvaro
