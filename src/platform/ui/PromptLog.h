#pragma once
// The prompts that came up on screen (toasts, HUD texts, tips, a footer's loading text), in the order they came,
// so that a drawing can say which of them came and went since the last one: a person saw them flash by.
// Main thread.

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace selvaro {

class View;
struct Rendering;

class PromptLog {
 public:
  static PromptLog& shared();
  // Harness hook: nothing recorded.
  static void reset();

  // The view now shows text as a prompt; what the view showed before is gone from now on. An empty text is
  // nothing to read and is not recorded.
  void record(const std::shared_ptr<View>& view, const std::string& text);
  // The texts recorded since the last call that the drawing no longer shows (their view is gone from it, or
  // shows something else), oldest first. Forgets everything recorded: the rest is in the drawing.
  std::vector<std::string> takeGone(const Rendering& drawing);
  // Whether a prompt came up since the last takeGone().
  bool hasEntries() const { return !entries_.empty(); }

  // Past this many, the oldest prompts are forgotten (a loop left running without drawings).
  static constexpr size_t kMostKept = 256;

 private:
  struct Entry {
    std::weak_ptr<View> view;
    std::string text;
    bool replaced = false;
  };
  std::deque<Entry> entries_;
};

}  // namespace selvaro
