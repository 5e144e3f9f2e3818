#pragma once
// A node of the view tree: what a person sees and can act on. Frames only matter where a number decides
// behaviour (tap areas, scroll offsets).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TargetActions.h"

namespace selvaro {

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Frames nobody set have no area: such a view counts as inside whatever holds it (View::frameGiven tells the two
// apart).
inline bool hasArea(Rect r) { return r.width > 0 && r.height > 0; }
inline bool overlaps(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// The common part of a and b; no area when they do not overlap.
inline Rect intersection(Rect a, Rect b) {
  double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  double right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return {x, y, std::max(0.0, right - x), std::max(0.0, bottom - y)};
}

// Whether every point of r lies in one of the rectangles; false for a rectangle of no area.
bool coveredBy(Rect r, const std::vector<Rect>& covers);

// Whether a background colour hides what lies beneath it: a colour name ("white"), "#RRGGBB", "#RRGGBBFF" or
// "rgba(r,g,b,1)"; "", "clear", a colour with an alpha below 1 and anything unreadable do not.
bool opaqueColor(std::string_view color);

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

class TapGestureRecognizer;

class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame), frameGiven_(true) {}
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  void addSubview(std::shared_ptr<View> child);  // moves it from a previous parent; last added is on top
  void insertSubview(std::shared_ptr<View> child, size_t index);
  // A field inside that holds the focus loses it, as it leaves the screen.
  void removeFromSuperview();
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  View* superview() const { return superview_; }
  void bringSubviewToFront(View* child);

  Rect frame() const { return frame_; }
  void setFrame(Rect r) {
    frame_ = r;
    frameGiven_ = true;
  }
  // Someone gave this view a frame (at construction or since). One never given stands on the area of the nearest
  // sized view around it; one given a frame of no area shows nothing.
  bool frameGiven() const { return frameGiven_; }
  bool hidden() const { return hidden_; }
  // A field hidden with the views around it leaves sight and ends its editing.
  void setHidden(bool h);
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool userInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool e) { interaction_ = e; }
  const std::string& accessibilityName() const { return accessibilityName_; }
  void setAccessibilityName(std::string n) { accessibilityName_ = std::move(n); }
  std::string backgroundColor() const { return background_; }
  void setBackgroundColor(std::string c) { background_ = std::move(c); }
  // Hides whatever lies beneath its frame: shown, alpha 1 and an opaque background colour (opaqueColor).
  virtual bool opaque() const;

  // Makes part a piece of this control as a person sees it (the picture under a transparent touch area, an icon's
  // caption, a row's mark): the part is drawn inside this control's line, never numbered nor drawn as a control of
  // its own. The part keeps its own touches.
  void addPart(const std::shared_ptr<View>& part);
  // The parts still alive, in the order added.
  std::vector<std::shared_ptr<View>> parts() const;
  // The control this view is part of, or null.
  View* partOf() const { return partOf_; }
  // What this view adds to the line of the control it is part of: its picture when it shows one, else its text;
  // then the state its picture shows, if any.
  std::string partLine() const;
  // The picture it shows ("<name>"), "" when none (or when it only marks a state or decorates).
  virtual std::string picture() const { return ""; }
  // "(selected)" when its picture is a choice mark showing the choice made, else "". A mark is drawn as the
  // state it shows, never by the name of its picture.
  virtual std::string shownState() const { return ""; }

  // Shown to a person (TextRenderer) and matched by the Inspector: a label's text, a button's title.
  virtual std::string displayText() const { return ""; }
  // The kind's short name for the renderer ("label", "button", ...).
  virtual std::string kind() const { return "view"; }
  // The line TextRenderer draws for this view (may span lines); empty draws nothing, the children still draw.
  // By default "(kind) text" for a view that shows a text, else the lines of its parts.
  virtual std::string renderLine() const;
  // Whether a tap would do something now (the renderer numbers such views for the shell).
  virtual bool acceptsTap() const { return !tapActions_.empty() || !recognizers_.empty() || touchesBegan_ != nullptr; }
  // Acts as a tap would; false when this view does not react to taps. By default a touch at the view's centre.
  virtual bool tap();
  // Floats above every screen and takes every touch while shown, so nothing beneath can be tapped (alerts).
  virtual bool isModalOverlay() const { return false; }

  // A tap recognizer on the view: the action runs on tap() while its target lives.
  void addTapAction(std::weak_ptr<void> target, std::function<void()> action) {
    tapActions_.add(std::move(target), std::move(action));
  }
  void removeTapActions() { tapActions_.clear(); }

  // Tap recognizers that know where the finger landed; the view keeps them until removed.
  void addGestureRecognizer(std::shared_ptr<TapGestureRecognizer> recognizer);
  void removeGestureRecognizer(const TapGestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<TapGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  // Runs as a finger lands on the view, before anyone knows whether it becomes a tap (touchesBegan).
  void setTouchesBeganHandler(std::function<void(Point location)> handler) { touchesBegan_ = std::move(handler); }
  // A finger lands at location (this view's own coordinates) and lifts, taps times in a row: the touches-began
  // handler, then each enabled recognizer wanting that many taps, then (for one tap) the tap actions. When only the
  // touches-began handler took it, the tap goes on to the nearest view around with recognizers or tap actions.
  // False when the view is not visible, takes no touches, or nothing reacted.
  bool touchAt(Point location, int taps = 1);

  // Where this view's own coordinates start: its subviews' frames are placed from this point (a scroll view's
  // content offset).
  virtual Point boundsOrigin() const { return {}; }
  // The deepest view that takes a touch at point (in this view's own coordinates), as the platform hit-tests: none
  // when this view is hidden, alpha 0.01 or less, takes no touches, or the point lies outside its bounds; else
  // the subviews from the topmost down, each at the point in its own coordinates, then this view itself. A view
  // whose frame nobody sized has no area of its own: it hands the point on to its subviews and is never the
  // answer itself. A shown modal overlay takes every touch that reaches its superview.
  virtual std::shared_ptr<View> hitTest(Point point);
  // A point in this view's own coordinates, in those of the root of its tree (the window: screen points).
  Point convertToRoot(Point point) const;

  // Visible: not hidden, alpha above 0.01, and every ancestor visible too.
  bool visible() const;
  // Not hidden and alpha above 0.01, whatever the ancestors.
  bool shownSelf() const { return !hidden_ && alpha_ > 0.01; }
  // This view and every ancestor take touches.
  bool interactionEnabledInTree() const;
  bool isDescendantOf(const View* ancestor) const;

  // Like the platform's block animation: the changes apply at once (the model values), and the completion
  // runs after the duration on the main run loop, with true.
  static void animate(double seconds, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = nullptr);

 protected:
  virtual void didMoveToSuperview() {}

 private:
  // Takes the view out of its superview's subviews; removeFromSuperview also ends editing inside it.
  void detach();
  // This view's own recognizers and tap actions; true when one took the tap.
  bool recognizeTap(Point location, int taps);

  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;
  View* partOf_ = nullptr;
  std::vector<std::weak_ptr<View>> parts_;
  Rect frame_;
  bool frameGiven_ = false;
  bool hidden_ = false;
  double alpha_ = 1.0;
  int tag_ = 0;
  bool interaction_ = true;
  std::string accessibilityName_;
  std::string background_;
  TargetActions tapActions_;
  std::vector<std::shared_ptr<TapGestureRecognizer>> recognizers_;
  std::function<void(Point)> touchesBegan_;
};

}  // namespace selvaro
