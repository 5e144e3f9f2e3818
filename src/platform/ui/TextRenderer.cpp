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
// place, what opaque views drawn later hide is left out, the window's hit test decides what a finger reaches, the
// views are put in the order the eye meets them, and the lines and their numbers follow that order.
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
    size_t end = 0;                // one past its last descendant in nodes (tree order)
    bool part = false;             // drawn in the line of the control it is part of
    bool hidden = false;           // wholly beneath opaque views drawn after it
    bool control = false;          // a tap reaches it: it gets a number
    bool draws = false;            // it or something inside it draws a line
    Rect anchor;                   // where the eye meets its first line
    bool sized = false;            // it has a frame of its own
    bool placed = false;           // its anchor is a frame somebody set, not one borrowed from around it
    bool scroller = false;         // a scroll view: the eye meets its content, not its frame
    Rect seen;                     // shown, less the bars above that lie across its top
  };
  std::vector<Node> nodes;
  // What opaque views hide, in screen points, each with the node it belongs to.
  std::vector<std::pair<size_t, Rect>> covers;
  // What views of a solid colour, dimmed or not, lie over: a bar the eye meets before what lies beneath it.
  std::vector<std::pair<size_t, Rect>> bars;
  std::vector<size_t> order;  // the nodes as drawn
  struct DrawnPicture {
    std::string picture;
    Rect shown;
    int layer = 0;
  };
  std::vector<DrawnPicture> pictures;  // the lone pictures drawn so far
  int counter = 0;                     // the last number given
  size_t written = 1;                  // the lines of text so far, the title's among them

  // Writes the content's lines and returns where the first one stands in the text.
  size_t line(int depth, const std::string& content, int number) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::istringstream lines(TextRenderer::printable(content));
    std::string part;
    const size_t first = written + 1;
    for (bool opening = true; std::getline(lines, part); opening = false) {
      text << indent;
      if (opening && number) text << "#" << number << " ";
      text << part << "\n";
      ++written;
    }
    return first;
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
    nodes.push_back(Node{out.elements.size() - 1, view->renderLine(), {}, {}, {}, 0, false, false, false, false, {},
                         sized, false, false, {}});
    const Rect screenClip{at.clip.x + at.base.x, at.clip.y + at.base.y, at.clip.width, at.clip.height};
    const Rect shown =
        sized ? intersection({at.base.x + f.x, at.base.y + f.y, f.width, f.height}, screenClip) : at.area;
    nodes[index].shown = shown;
    const bool solid = at.solid && view->alpha() >= 1;
    if (sized && solid && view->opaque()) covers.emplace_back(index, shown);
    if (sized && (view->opaque() || opaqueColor(view->backgroundColor()))) bars.emplace_back(index, shown);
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
      nodes[index].scroller = true;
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
    for (size_t n = 0; n < nodes.size(); ++n) {
      nodes[n].hidden = coveredBy(nodes[n].shown, laidOver(n, covers));
      nodes[n].seen = uncoveredTop(nodes[n].shown, laidOver(n, bars));
    }
  }

  // Of the views given, those drawn after node n and not inside it.
  std::vector<Rect> laidOver(size_t n, const std::vector<std::pair<size_t, Rect>>& views) const {
    std::vector<Rect> above;
    for (const auto& [owner, rect] : views)
      if (owner >= nodes[n].end) above.push_back(rect);
    return above;
  }

  // The part of r below the bars that lie across its top: a list that reaches under a screen's top bar, opaque or
  // dimmed, shows from the bar's bottom edge down. A dimmed backdrop over all of it leaves it where it is.
  static Rect uncoveredTop(Rect r, const std::vector<Rect>& bars) {
    for (bool moved = true; moved && r.height > 0;) {
      moved = false;
      for (const Rect& c : bars) {
        const double bottom = c.y + c.height;
        if (c.x <= r.x && c.x + c.width >= r.x + r.width && c.y <= r.y && bottom > r.y && bottom < r.y + r.height) {
          r.height = std::max(0.0, r.y + r.height - bottom);
          r.y = bottom;
          moved = true;
        }
      }
    }
    return r;
  }

  // What a tap can reach now; a part is reached as its control.
  void reach() {
    for (Node& node : nodes) {
      RenderedElement& e = out.elements[node.element];
      if (node.hidden) continue;
      e.reachable = window.reach(*e.view).has_value();
      node.control = e.reachable && e.interactive && !node.part && e.view->acceptsTap();
    }
  }

  // A row or a pager an edge cuts so that nothing of it reads or takes a tap: the blank strip of a row all but
  // scrolled away is no row to the eye, nor is the sliver of a pager its page.
  bool blankStrip(size_t n) const {
    const Node& node = nodes[n];
    const RenderedElement& e = out.elements[node.element];
    auto* cell = dynamic_cast<const TableViewCell*>(e.view.get());
    auto path = cell ? cell->indexPath() : std::nullopt;
    const bool namedOnly = path ? node.own == "(row " + path->text() + ")" : node.scroller && node.own.empty();
    if (!namedOnly || node.control) return false;
    if (node.shown.height >= e.view->frame().height - 0.5) return false;
    for (size_t k = n + 1; k < node.end; ++k) {
      const Node& inner = nodes[k];
      if (inner.control || !inner.summary.before.empty() || !inner.summary.after.empty() ||
          (!inner.hidden && !inner.own.empty()))
        return false;
    }
    return true;
  }

  // Two places stand on one line of the screen when each one's middle lies within the other's height (an arrow
  // centred beside a taller word, a price beside a title), not when one merely starts beside a tall picture.
  static bool sameLine(const Rect& a, const Rect& b) {
    auto within = [](double y, const Rect& r) { return y >= r.y && y <= r.y + r.height; };
    return within(a.y + a.height / 2, b) && within(b.y + b.height / 2, a);
  }

  // Orders each view's children as the eye meets them: top to bottom by where their first line stands on the
  // screen, left to right within a line; what draws nothing goes last, in tree order. A view stands where its own
  // line does, or where its first child's does when it has no words of its own, so a bar above a list comes first
  // even when the list's frame starts at the top of the screen. What a view holds stays under it. The drawing and its numbers
  // both follow this one order.
  void arrange(size_t n) {
    Node& node = nodes[n];
    for (size_t child : node.children) arrange(child);
    std::vector<size_t>& children = node.children;
    // A view nobody placed stands where the one added before it does, so it keeps its place after it.
    Rect before = node.seen;
    for (size_t child : children) {
      if (!nodes[child].draws) continue;
      if (nodes[child].placed)
        before = nodes[child].anchor;
      else
        nodes[child].anchor = before;
    }
    auto nothing = std::stable_partition(children.begin(), children.end(), [&](size_t c) { return nodes[c].draws; });
    std::stable_sort(children.begin(), nothing, [&](size_t a, size_t b) {
      const Rect &ra = nodes[a].anchor, &rb = nodes[b].anchor;
      return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    for (auto line = children.begin(); line != nothing;) {
      const Rect leader = nodes[*line].anchor;
      auto end = std::find_if(line + 1, nothing, [&](size_t c) { return !sameLine(leader, nodes[c].anchor); });
      // At one x the view added first comes first (an arrow under the touch area of its word).
      std::sort(line, end, [&](size_t a, size_t b) {
        const double xa = nodes[a].anchor.x, xb = nodes[b].anchor.x;
        return xa != xb ? xa < xb : a < b;
      });
      line = end;
    }
    const bool own = !node.hidden && (!node.own.empty() || node.control || !node.summary.before.empty() ||
                                      !node.summary.after.empty());
    node.draws = own || nothing != children.begin();
    // A scroll view stands where its content shows: a list whose frame reaches under the bar above it comes after
    // the bar. So does a view with no words of its own (a tap area around a form): the eye meets what it holds.
    const bool byContent = nothing != children.begin() && (node.hidden || node.own.empty() || node.scroller) &&
                           nodes[children.front()].placed;
    node.anchor = byContent ? nodes[children.front()].anchor : node.seen;
    node.placed = byContent || node.sized;
  }

  // Draws the node and what it holds in the order arrange() gave them, numbering the controls in that order.
  void emit(size_t n, int depth) {
    const Node& node = nodes[n];
    order.push_back(n);
    RenderedElement& e = out.elements[node.element];
    if (blankStrip(n)) return;
    e.depth = depth;
    if (node.control) e.number = ++counter;
    std::string own = node.hidden ? "" : node.own;
    // A control with nothing to read on it is drawn by its kind and the name that reaches it.
    if (own.empty() && e.number) {
      const std::string& name = e.view->accessibilityName();
      own = "(" + e.view->kind() + (name.empty() ? "" : " " + name) + ")";
    }
    int childDepth = depth;
    if (!own.empty()) {
      e.line = line(depth, own, e.number);
      childDepth = depth + 1;
    }
    if (!node.hidden && !node.summary.before.empty()) {
      const size_t at = line(childDepth, node.summary.before, 0);
      if (!e.line) e.line = at;
    }
    emitChildren(node, childDepth);
    if (!node.hidden && !node.summary.after.empty()) {
      const size_t at = line(childDepth, node.summary.after, 0);
      if (!e.line) e.line = at;
    }
  }

  // The picture a node draws as its whole line, with nothing numbered, summarised or drawn inside it; else "".
  std::string lonePicture(size_t n) const {
    const Node& node = nodes[n];
    if (node.hidden || node.control || !node.summary.before.empty() || !node.summary.after.empty()) return "";
    if (std::any_of(node.children.begin(), node.children.end(), [&](size_t c) { return nodes[c].draws; })) return "";
    const std::string picture = out.elements[node.element].view->picture();
    return !picture.empty() && node.own == picture ? picture : "";
  }

  // Whether the picture is drawn already where the node stands (a blurred copy behind the same photo).
  bool drawnAt(const std::string& picture, size_t n) const {
    const int layer = out.elements[nodes[n].element].layer;
    return std::any_of(pictures.begin(), pictures.end(), [&](const DrawnPicture& p) {
      return p.layer == layer && p.picture == picture && overlaps(p.shown, nodes[n].shown);
    });
  }

  // One picture at one place is drawn once, and one picture repeated side by side is one line with its count
  // ("<icon-person-1x> x2"): a row of seats or stars reads as what it says, not as each of its pictures.
  void emitChildren(const Node& parent, int depth) {
    const std::vector<size_t>& children = parent.children;
    for (size_t i = 0; i < children.size();) {
      const size_t first = children[i];
      const std::string picture = lonePicture(first);
      if (picture.empty()) {
        emit(first, depth);
        ++i;
        continue;
      }
      if (drawnAt(picture, first)) {
        nodes[first].own.clear();
        emit(first, depth);
        ++i;
        continue;
      }
      pictures.push_back({picture, nodes[first].shown, out.elements[nodes[first].element].layer});
      size_t end = i + 1, count = 1;
      for (; end < children.size() && lonePicture(children[end]) == picture; ++end) {
        if (!drawnAt(picture, children[end])) {
          pictures.push_back({picture, nodes[children[end]].shown, pictures.back().layer});
          ++count;
        }
        nodes[children[end]].own.clear();
      }
      if (count > 1) nodes[first].own = picture + " x" + std::to_string(count);
      for (; i < end; ++i) emit(children[i], depth);
    }
  }

  // Only what is drawn stays an element; what lies beneath opaque views is set apart.
  void dropHidden() {
    std::vector<RenderedElement> shown;
    shown.reserve(out.elements.size());
    for (size_t n : order) {
      const Node& node = nodes[n];
      (node.hidden ? out.beneath : shown).push_back(std::move(out.elements[node.element]));
    }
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

std::string TextRenderer::printableLine(std::string_view text) {
  std::string out;
  appendPrintableLine(out, text);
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
  Walker walker{out, *window, {}, {}, {}, {}, {}, {}, 0};
  walker.text << "== " << (out.title.empty() ? "(untitled)" : printable(out.title)) << " ==\n";
  bool windowInteractive = window->userInteractionEnabled();
  Rect bounds{0, 0, window->frame().width, window->frame().height};
  std::vector<size_t> drawn;
  for (size_t i = 0; i < layers.size(); ++i)
    if (auto node = walker.gather(layers[i], static_cast<int>(i), windowInteractive, {bounds, {}, bounds, true}))
      drawn.push_back(*node);
  walker.hide();
  walker.reach();
  for (size_t node : drawn) walker.arrange(node);
  for (size_t node : drawn) walker.emit(node, 0);
  walker.dropHidden();
  // The other app an address opens comes up over this one until the next drawing.
  for (const auto& url : UrlOpener::shared().openedSinceShown()) walker.text << printable("(opened) " + url) << "\n";
  out.text = walker.text.str();
  return out;
}

Rendering TextRenderer::renderKeyWindow() { return render(Application::shared().keyWindow()); }

}  // namespace selvaro
