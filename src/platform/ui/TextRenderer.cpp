#include "platform/ui/TextRenderer.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace selvaro {

std::shared_ptr<View> Rendering::numbered(int n) const {
  if (n <= 0) return nullptr;
  for (auto& e : elements)
    if (e.number == n) return e.view;
  return nullptr;
}

namespace {

struct Walker {
  Rendering& out;
  std::ostringstream text;
  int counter = 0;

  void walk(const std::shared_ptr<View>& view, int layer, int depth, bool reachable, bool parentInteractive) {
    if (!view->shownSelf()) return;
    bool interactive = parentInteractive && view->userInteractionEnabled();
    RenderedElement e{view, layer, depth, 0, reachable, interactive};
    if (reachable && interactive && view->acceptsTap()) e.number = ++counter;
    out.elements.push_back(e);

    std::string line = view->renderLine();
    if (line.empty() && e.number) line = "(" + view->kind() + ")";
    int childDepth = depth;
    if (!line.empty()) {
      std::string indent(static_cast<size_t>(depth) * 2, ' ');
      std::istringstream lines(line);
      std::string part;
      bool first = true;
      while (std::getline(lines, part)) {
        text << indent;
        if (first && e.number) text << "#" << e.number << " ";
        text << part << "\n";
        first = false;
      }
      childDepth = depth + 1;
    }
    for (auto& child : view->subviews()) walk(child, layer, childDepth, reachable, interactive);
  }
};

}  // namespace

Rendering TextRenderer::render(const std::shared_ptr<Window>& window) {
  Rendering out;
  if (!window) {
    out.text = "(no key window)\n";
    return out;
  }
  if (!window->shownSelf()) {
    out.text = "(window hidden)\n";
    return out;
  }

  auto top = window->topScreen();
  auto screen = top;
  while (screen) {
    auto child = screen->childForAppearance();
    if (!child) break;
    screen = child;
  }
  out.screen = screen;
  out.title = screen ? screen->title() : "";

  // The top screen covers the window's views beneath it; views above it are drawn as their own layers.
  const auto& subs = window->subviews();
  size_t start = 0;
  if (auto topView = top ? top->viewIfLoaded() : nullptr) {
    auto it = std::find(subs.begin(), subs.end(), topView);
    if (it != subs.end()) start = static_cast<size_t>(it - subs.begin());
  }
  std::vector<std::shared_ptr<View>> layers;
  for (size_t i = start; i < subs.size(); ++i) {
    bool coveredScreen = window->isScreenView(subs[i].get()) && (!top || subs[i] != top->viewIfLoaded());
    if (!coveredScreen) layers.push_back(subs[i]);
  }
  size_t firstReachable = 0;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i]->shownSelf() && layers[i]->isModalOverlay()) firstReachable = i;

  Walker walker{out, {}, 0};
  walker.text << "== " << (out.title.empty() ? "(untitled)" : out.title) << " ==\n";
  bool windowInteractive = window->userInteractionEnabled();
  for (size_t i = 0; i < layers.size(); ++i)
    walker.walk(layers[i], static_cast<int>(i), 0, i >= firstReachable, windowInteractive);
  out.text = walker.text.str();
  return out;
}

Rendering TextRenderer::renderKeyWindow() { return render(Application::shared().keyWindow()); }

}  // namespace selvaro
