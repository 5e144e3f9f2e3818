#pragma once
// The ready-made circular loading indicator: a turning ring with a short text ("正在加载..") laid over a view
// while something loads. Like the progress HUD it takes no touches, so the screen's own buttons stay usable.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace selvaro {

class LoadingIndicator : public View {
 public:
  // Adds a new indicator on top of the view, covering it, and shows it.
  static std::shared_ptr<LoadingIndicator> showOn(View& parent, std::string text);
  // Removes every indicator that is a direct child of the view; for a screen that keeps no reference to its own.
  static void hideAllIn(View& parent);
  // The indicators that are direct children of the view, oldest first.
  static std::vector<std::shared_ptr<LoadingIndicator>> indicatorsIn(const View& parent);

  const std::string& text() const { return text_; }
  // A new text is recorded as a prompt a person saw.
  void setText(std::string t);
  // Stops the ring and removes it from its parent.
  void hide();

  std::string displayText() const override { return text_; }
  std::string kind() const override { return "loading"; }
  // "(loading) text"; without a text just "(loading)".
  std::string renderLine() const override;

 private:
  std::string text_;
};

}  // namespace selvaro
