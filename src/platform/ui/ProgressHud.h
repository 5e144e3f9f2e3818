#pragma once
// The ready-made progress HUD: a spinner with an optional text, or a text-only toast. It never takes
// touches, so the screen beneath stays usable.

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/TaskHandle.h"
#include "platform/ui/View.h"

namespace selvaro {

class ProgressHud : public View {
 public:
  enum class Mode { Indeterminate, Text };

  // Adds a new HUD on top of the view and shows it.
  static std::shared_ptr<ProgressHud> showOn(View& parent, Mode mode, bool animated);
  // The HUDs that are direct children of the view, oldest first.
  static std::vector<std::shared_ptr<ProgressHud>> hudsIn(const View& parent);

  Mode mode() const { return mode_; }
  void setMode(Mode m) { mode_ = m; }
  const std::string& labelText() const { return label_; }
  // A new text is recorded as a prompt a person saw.
  void setLabelText(std::string t);
  // Hides and removes it from its parent.
  void hide(bool animated);
  // Hides it after the delay on the main loop (a toast); a later hide or hideAfter replaces this one.
  void hideAfter(double seconds);

  std::string displayText() const override { return label_; }
  std::string kind() const override { return mode_ == Mode::Text ? "toast" : "spinner"; }
  // "(spinner) text" or "(toast) text"; a spinner without text still draws.
  std::string renderLine() const override;

 private:
  ScopedTask hideTask_;
  Mode mode_ = Mode::Indeterminate;
  std::string label_;
};

}  // namespace selvaro
