#pragma once
// Draws the key window as text for the shell and the tests: the screen a person sees, headed by its title, then
// each visible view as its renderLine in the order the eye meets them (top to bottom by where they stand on the
// screen, left to right within a line, what a view holds under it), then the window-level views above it (alerts,
// HUDs). Whatever a tap can reach (the window's hit test: nothing covered, beneath an alert, or off the screen) gets
// a number "#n", counted in that same order. What lies outside the screen is not drawn, nor is content a scroll view holds outside its visible
// rectangle: "(page 2 of 3)" or "(N more above)" stands for that; a view partly in sight is drawn with the parts
// of it that show. Nor is what lies wholly beneath opaque views drawn above it (View::opaque; what a dimmed or
// see-through cover lies over stays, without numbers), nor a view given a frame of no area. A control's parts
// (View::addPart) are drawn in its line, not as lines or numbers of their own.
// While the app is in the background its key window is off the screen: the drawing is the home screen's view of
// the app, its icon and badge.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/View.h"

namespace selvaro {

class ViewController;
class Window;

struct RenderedElement {
  std::shared_ptr<View> view;
  int layer = 0;             // 0: the top screen's view, then each window-level view above it
  int depth = 0;             // indentation level in the text
  int number = 0;            // the "#n" of a view a tap can reach now, else 0
  bool reachable = false;    // a finger reaches it (Window::reach)
  bool interactive = false;  // the view and its ancestors take touches
  // The line of the text where its own line, or a scroll view's summary, starts (the title is line 1); 0 when it
  // draws no line of its own.
  size_t line = 0;
};

struct Rendering {
  std::string text;
  std::string title;                       // of the innermost visible screen
  std::shared_ptr<ViewController> screen;  // that screen (a navigation stack's top, not the stack)
  std::vector<RenderedElement> elements;   // every view drawn, in drawing order
  // Views wholly beneath opaque views drawn above them: neither drawn nor reachable, kept so that a command aimed
  // at one can say what covers it.
  std::vector<RenderedElement> beneath;
  // The view numbered n, or null.
  std::shared_ptr<View> numbered(int n) const;
};

class TextRenderer {
 public:
  static Rendering render(const std::shared_ptr<Window>& window);
  // The application's key window.
  static Rendering renderKeyWindow();
  static std::string keyWindowText() { return renderKeyWindow().text; }

  // Characters of one line past this are cut.
  static constexpr size_t kLongestText = 4000;
  // Lines of one text past this are cut.
  static constexpr size_t kMostLines = 1000;
  // A text as it may reach a terminal: line by line, control characters, bidirectional controls and stray bytes as
  // visible escapes ("\x1b", "\u202e"), each line cut after kLongestText characters and the text after kMostLines
  // lines, each with a mark.
  // The drawing's lines come out of render() printable already.
  static std::string printable(std::string_view text);
  // The same as one line, a newline in it escaped too ("\x0a"): for a message that quotes a name from outside, which
  // must not begin a line of its own.
  static std::string printableLine(std::string_view text);
};

}  // namespace selvaro
