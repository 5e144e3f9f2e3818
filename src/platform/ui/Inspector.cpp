#include "platform/ui/Inspector.h"

#include <algorithm>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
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
  for (auto& candidate : matches(r, textOrNumber, true)) {
    // The touch goes to the innermost view that takes it, as hit-testing does.
    for (View* v = candidate.get(); v; v = v->superview()) {
      if (dynamic_cast<Window*>(v)) break;
      if (v->visible() && v->interactionEnabledInTree() && v->acceptsTap()) {
        auto keep = v->shared_from_this();
        if (v->tap()) return true;
      }
    }
  }
  return false;
}

bool Inspector::pressAlertButton(const std::string& title) const {
  auto shown = alerts();
  return !shown.empty() && shown.back()->pressButtonWithTitle(title);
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

std::vector<std::shared_ptr<ProgressHud>> Inspector::huds() const {
  std::vector<std::shared_ptr<ProgressHud>> out;
  for (auto& e : rendering().elements)
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(e.view)) out.push_back(hud);
  return out;
}

}  // namespace selvaro
