#include "platform/ui/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/device/UrlOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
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

constexpr const char* kHex = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at s[i], or 0 for a byte that starts none.
size_t sequenceAt(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80                        ? 1
             : (c >> 5) == 0x6 && c >= 0xC2  ? 2
             : (c >> 4) == 0xE               ? 3
             : (c >> 3) == 0x1E && c <= 0xF4 ? 4
                                             : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

std::string escapedByte(unsigned char c) { return std::string("\\x") + kHex[c >> 4] + kHex[c & 15]; }

// The three-byte UTF-8 sequence at line[i] is a bidirectional embedding, override or isolate (U+202A to U+202E,
// U+2066 to U+2069): they reorder what follows on a terminal, so "abc" may read as "cba" or a file name may hide
// its real end.
bool bidiControlAt(std::string_view line, size_t i) {
  if (static_cast<unsigned char>(line[i]) != 0xE2) return false;
  const auto b1 = static_cast<unsigned char>(line[i + 1]);
  const auto b2 = static_cast<unsigned char>(line[i + 2]);
  return (b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9);
}

// "\u202e" for a three-byte sequence.
std::string escapedCodePoint(std::string_view sequence) {
  const unsigned code = (static_cast<unsigned char>(sequence[0]) & 0x0Fu) << 12 |
                        (static_cast<unsigned char>(sequence[1]) & 0x3Fu) << 6 |
                        (static_cast<unsigned char>(sequence[2]) & 0x3Fu);
  return std::string("\\u") + kHex[code >> 12] + kHex[(code >> 8) & 15] + kHex[(code >> 4) & 15] + kHex[code & 15];
}

// One line of a text as it may reach a terminal: control characters (C0, DEL, C1), bidirectional controls and
// bytes that are no UTF-8 as visible escapes, cut after kLongestText characters with a mark saying how much was
// left out.
void appendPrintableLine(std::string& out, std::string_view line) {
  size_t characters = 0;
  for (size_t i = 0; i < line.size();) {
    if (characters == TextRenderer::kLongestText) {
      size_t rest = 0;
      for (size_t k = i; k < line.size(); ++k)
        if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++rest;
      out += "... (cut: " + std::to_string(rest) + " more characters)";
      return;
    }
    ++characters;
    size_t n = sequenceAt(line, i);
    auto c = static_cast<unsigned char>(line[i]);
    if (n == 0) {
      out += escapedByte(c);
      i += 1;
    } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
      out += escapedByte(c);
      i += 1;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0) {
      out += "\\u00";  // C1 controls (U+0080 to U+009F) start escape sequences on some terminals
      auto low = static_cast<unsigned char>(line[i + 1]);
      out += kHex[low >> 4];
      out += kHex[low & 15];
      i += 2;
    } else if (n == 3 && bidiControlAt(line, i)) {
      out += escapedCodePoint(line.substr(i, 3));
      i += 3;
    } else {
      out.append(line.substr(i, n));
      i += n;
    }
  }
}

// What a scroll view (not a table: it draws its own) holds outside its visible rectangle, as the lines drawn
// before and after its content.
struct ScrollSummary {
  std::string before, after;
};

ScrollSummary summarise(const ScrollView& scroll) {
  Rect f = scroll.frame();
  ScrollSummary out;
  if (!hasArea(f)) return out;
  Size content = scroll.contentSize();
  if (scroll.pagingEnabled()) {
    bool sideways = content.width > f.width + 0.5 || content.height <= f.height + 0.5;
    double length = sideways ? content.width : content.height;
    double page = sideways ? f.width : f.height;
    int pages = std::max(1, static_cast<int>(std::ceil(length / page - 0.01)));
    int shown = std::clamp((sideways ? scroll.horizontalPage() : scroll.verticalPage()) + 1, 1, pages);
    if (pages > 1) out.before = "(page " + std::to_string(shown) + " of " + std::to_string(pages) + ")";
    return out;
  }
  Point o = scroll.contentOffset();
  Rect visible{o.x, o.y, f.width, f.height};
  int above = 0, below = 0, left = 0, right = 0;
  for (auto& child : scroll.subviews()) {
    Rect c = child->frame();
    if (!child->shownSelf() || !hasArea(c) || overlaps(c, visible)) continue;
    if (c.y + c.height <= visible.y)
      ++above;
    else if (c.y >= visible.y + visible.height)
      ++below;
    else if (c.x + c.width <= visible.x)
      ++left;
    else
      ++right;
  }
  auto more = [](int n, const char* where) { return "(" + std::to_string(n) + " more " + where + ")"; };
  std::vector<std::string> before, after;
  if (above) before.push_back(more(above, "above"));
  if (left) before.push_back(more(left, "left"));
  if (below) after.push_back(more(below, "below"));
  if (right) after.push_back(more(right, "right"));
  for (auto& s : before) out.before += (out.before.empty() ? "" : " ") + s;
  for (auto& s : after) out.after += (out.after.empty() ? "" : " ") + s;
  return out;
}

// Draws in two steps: the walk gathers what shows, laying tables out as it meets them; then, with the whole tree in
// place, what opaque views drawn later hide is left out, the window's hit test decides what a finger reaches, and
// the numbers follow in drawing order.
struct Walker {
  Rendering& out;
  Window& window;
  std::ostringstream text;

  struct Node {
    size_t element = 0;  // into out.elements
    std::string own;     // the view's line; may be empty
    ScrollSummary summary;
    std::vector<size_t> children;  // into nodes
    Rect shown;                    // the part of the screen it stands on and a person may see
    size_t end = 0;                // one past its last descendant in nodes (drawing order)
    bool part = false;             // drawn in the line of the control it is part of
    bool hidden = false;           // wholly beneath opaque views drawn after it
  };
  std::vector<Node> nodes;
  // What opaque views hide, in screen points, each with the node it belongs to.
  std::vector<std::pair<size_t, Rect>> covers;

  void line(int depth, const std::string& content, int number) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::istringstream lines(TextRenderer::printable(content));
    std::string part;
    bool first = true;
    while (std::getline(lines, part)) {
      text << indent;
      if (first && number) text << "#" << number << " ";
      text << part << "\n";
      first = false;
    }
  }

  // Where the view lies, from its superview's: clip is the part of the screen and of the enclosing scroll views a
  // person sees, in the superview's coordinates, whose origin lies at `base` on the screen; `area` is the part of
  // the screen the superview stands on; `solid` says no view around it lets what lies beneath show through.
  struct Place {
    Rect clip;
    Point base;
    Rect area;
    bool solid = true;
  };

  // What lies outside the clip is not drawn, nor a view given a frame of no area (an invisible web view placing a
  // call); views whose frame nobody set stand on the area of the nearest sized view around them. Returns the node
  // drawn for view, if any.
  std::optional<size_t> gather(const std::shared_ptr<View>& view, int layer, bool parentInteractive, const Place& at) {
    if (!view->shownSelf()) return std::nullopt;
    Rect f = view->frame();
    const bool sized = hasArea(f);
    if (!sized && view->frameGiven()) return std::nullopt;
    if (sized && !overlaps(f, at.clip)) return std::nullopt;
    bool interactive = parentInteractive && view->userInteractionEnabled();
    out.elements.push_back(RenderedElement{view, layer, 0, 0, false, interactive});
    size_t index = nodes.size();
    nodes.push_back(Node{out.elements.size() - 1, view->renderLine(), {}, {}, {}, 0, false, false});
    const Rect screenClip{at.clip.x + at.base.x, at.clip.y + at.base.y, at.clip.width, at.clip.height};
    const Rect shown =
        sized ? intersection({at.base.x + f.x, at.base.y + f.y, f.width, f.height}, screenClip) : at.area;
    nodes[index].shown = shown;
    const bool solid = at.solid && view->alpha() >= 1;
    if (sized && solid && view->opaque()) covers.emplace_back(index, shown);
    if (View* control = view->partOf(); control && control->visible()) {
      nodes[index].part = true;
      nodes[index].own.clear();
    }

    Point origin = view->boundsOrigin();
    Place inner{{at.clip.x - f.x + origin.x, at.clip.y - f.y + origin.y, at.clip.width, at.clip.height},
                {at.base.x + f.x - origin.x, at.base.y + f.y - origin.y},
                shown,
                solid};
    if (auto* scroll = dynamic_cast<const ScrollView*>(view.get())) {
      if (sized) inner.clip = intersection(inner.clip, Rect{origin.x, origin.y, f.width, f.height});
      if (!dynamic_cast<const TableView*>(scroll)) nodes[index].summary = summarise(*scroll);
    }
    for (auto& child : view->subviews())
      if (auto drawn = gather(child, layer, interactive, inner)) nodes[index].children.push_back(*drawn);
    nodes[index].end = nodes.size();
    return index;
  }

  // A view whose whole shown area lies beneath opaque views drawn after it (not inside it) is left out; what a dimmed
  // or see-through cover lies over stays.
  void hide() {
    std::vector<Rect> above;
    for (size_t n = 0; n < nodes.size(); ++n) {
      above.clear();
      for (const auto& [owner, rect] : covers)
        if (owner >= nodes[n].end) above.push_back(rect);
      nodes[n].hidden = !above.empty() && coveredBy(nodes[n].shown, above);
    }
  }

  // What a tap can reach now gets a number; a part is reached as its control.
  void number() {
    int counter = 0;
    for (const Node& node : nodes) {
      RenderedElement& e = out.elements[node.element];
      if (node.hidden) continue;
      e.reachable = window.reach(*e.view).has_value();
      if (e.reachable && e.interactive && !node.part && e.view->acceptsTap()) e.number = ++counter;
    }
  }

  // A row the table's edge cuts so that nothing of it reads or takes a tap: the blank strip of a row all but
  // scrolled away is no row to the eye.
  bool blankStrip(size_t n) const {
    const Node& node = nodes[n];
    const RenderedElement& e = out.elements[node.element];
    auto* cell = dynamic_cast<const TableViewCell*>(e.view.get());
    auto path = cell ? cell->indexPath() : std::nullopt;
    if (!path || e.number || node.own != "(row " + path->text() + ")") return false;
    if (node.shown.height >= e.view->frame().height - 0.5) return false;
    for (size_t k = n + 1; k < node.end; ++k) {
      const Node& inner = nodes[k];
      if (out.elements[inner.element].number || !inner.summary.before.empty() || !inner.summary.after.empty() ||
          (!inner.hidden && !inner.own.empty()))
        return false;
    }
    return true;
  }

  void emit(size_t n, int depth) {
    const Node& node = nodes[n];
    RenderedElement& e = out.elements[node.element];
    if (blankStrip(n)) return;
    e.depth = depth;
    std::string own = node.hidden ? "" : node.own;
    // A control with nothing to read on it is drawn by its kind and the name that reaches it.
    if (own.empty() && e.number) {
      const std::string& name = e.view->accessibilityName();
      own = "(" + e.view->kind() + (name.empty() ? "" : " " + name) + ")";
    }
    int childDepth = depth;
    if (!own.empty()) {
      line(depth, own, e.number);
      childDepth = depth + 1;
    }
    if (!node.hidden && !node.summary.before.empty()) line(childDepth, node.summary.before, 0);
    for (size_t child : node.children) emit(child, childDepth);
    if (!node.hidden && !node.summary.after.empty()) line(childDepth, node.summary.after, 0);
  }

  // Only what is drawn stays an element; what lies beneath opaque views is set apart.
  void dropHidden() {
    std::vector<RenderedElement> shown;
    shown.reserve(out.elements.size());
    for (const Node& node : nodes) (node.hidden ? out.beneath : shown).push_back(std::move(out.elements[node.element]));
    out.elements = std::move(shown);
  }
};

}  // namespace

std::string TextRenderer::printable(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kLongestText * 4) + 16);
  size_t lines = 0;
  for (size_t start = 0;;) {
    // A text of countless short lines floods the screen as surely as one endless line.
    if (lines == kMostLines && start < text.size()) {
      const std::string_view left = text.substr(start);
      const auto rest = std::count(left.begin(), left.end(), '\n') + (left.back() == '\n' ? 0 : 1);
      out += "... (cut: " + std::to_string(rest) + " more lines)";
      break;
    }
    ++lines;
    size_t end = text.find('\n', start);
    appendPrintableLine(out, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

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
  if (window->backgrounded()) {
    // The phone shows its home screen: of this app only the icon, with the badge when it has one.
    out.text = "== home screen ==\n(app icon";
    if (long badge = Application::shared().applicationIconBadgeNumber()) out.text += " badge " + std::to_string(badge);
    out.text += ")\n";
    for (const auto& url : UrlOpener::shared().openedSinceShown()) out.text += printable("(opened) " + url) + "\n";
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
  Walker walker{out, *window, {}, {}, {}};
  walker.text << "== " << (out.title.empty() ? "(untitled)" : printable(out.title)) << " ==\n";
  bool windowInteractive = window->userInteractionEnabled();
  Rect bounds{0, 0, window->frame().width, window->frame().height};
  std::vector<size_t> drawn;
  for (size_t i = 0; i < layers.size(); ++i)
    if (auto node = walker.gather(layers[i], static_cast<int>(i), windowInteractive, {bounds, {}, bounds, true}))
      drawn.push_back(*node);
  walker.hide();
  walker.number();
  for (size_t node : drawn) walker.emit(node, 0);
  walker.dropHidden();
  // The other app an address opens comes up over this one until the next drawing.
  for (const auto& url : UrlOpener::shared().openedSinceShown()) walker.text << printable("(opened) " + url) << "\n";
  out.text = walker.text.str();
  return out;
}

Rendering TextRenderer::renderKeyWindow() { return render(Application::shared().keyWindow()); }

}  // namespace selvaro
