#include "platform/ui/PromptLog.h"

#include <algorithm>

#include "platform/ui/TextRenderer.h"
#include "platform/ui/View.h"

namespace selvaro {

PromptLog& PromptLog::shared() {
  static PromptLog log;
  return log;
}

void PromptLog::reset() { shared().entries_.clear(); }

void PromptLog::record(const std::shared_ptr<View>& view, const std::string& text) {
  if (!view || text.empty()) return;
  for (auto& e : entries_)
    if (!e.replaced && e.view.lock() == view) e.replaced = true;
  entries_.push_back({view, text, false});
  if (entries_.size() > kMostKept) entries_.pop_front();
}

std::vector<std::string> PromptLog::takeGone(const Rendering& drawing) {
  std::vector<std::string> gone;
  for (const auto& e : entries_) {
    auto view = e.view.lock();
    bool drawn = view && !e.replaced && view->displayText() == e.text &&
                 std::any_of(drawing.elements.begin(), drawing.elements.end(),
                             [&](const RenderedElement& shown) { return shown.view == view; });
    if (!drawn) gone.push_back(e.text);
  }
  entries_.clear();
  return gone;
}

}  // namespace selvaro
