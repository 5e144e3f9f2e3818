#pragma once
// A node of the view tree: what a person sees and can act on. Frames only matter where a number decides
// behaviour (tap areas, scroll offsets).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace selvaro {

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  void addSubview(std::shared_ptr<View> child);  // moves it from a previous parent; last added is on top
  void insertSubview(std::shared_ptr<View> child, size_t index);
  void removeFromSuperview();
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  View* superview() const { return superview_; }
  void bringSubviewToFront(View* child);

  Rect frame() const { return frame_; }
  void setFrame(Rect r) { frame_ = r; }
  bool hidden() const { return hidden_; }
  void setHidden(bool h) { hidden_ = h; }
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

  // Shown to a person (TextRenderer) and matched by the Inspector: a label's text, a button's title.
  virtual std::string displayText() const { return ""; }
  // The kind's short name for the renderer ("label", "button", ...).
  virtual std::string kind() const { return "view"; }
  // Acts as a tap would; false when this view does not react to taps.
  virtual bool tap() { return false; }
  // Visible: not hidden, alpha above 0.01, and every ancestor visible too.
  bool visible() const;

  // Like the platform's block animation: the changes apply at once (the model values), and the completion
  // runs after the duration on the main run loop, with true.
  static void animate(double seconds, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = nullptr);

 protected:
  virtual void didMoveToSuperview() {}

 private:
  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;
  Rect frame_;
  bool hidden_ = false;
  double alpha_ = 1.0;
  int tag_ = 0;
  bool interaction_ = true;
  std::string accessibilityName_;
  std::string background_;
};

}  // namespace selvaro
