#include "platform/ui/LoadingIndicator.h"

#include "platform/ui/PromptLog.h"

namespace selvaro {

std::shared_ptr<LoadingIndicator> LoadingIndicator::showOn(View& parent, std::string text) {
  auto indicator = std::make_shared<LoadingIndicator>();
  indicator->setText(std::move(text));
  indicator->setFrame({0, 0, parent.frame().width, parent.frame().height});
  indicator->setUserInteractionEnabled(false);
  parent.addSubview(indicator);
  return indicator;
}

void LoadingIndicator::hideAllIn(View& parent) {
  for (auto& indicator : indicatorsIn(parent)) indicator->hide();
}

std::vector<std::shared_ptr<LoadingIndicator>> LoadingIndicator::indicatorsIn(const View& parent) {
  std::vector<std::shared_ptr<LoadingIndicator>> found;
  for (auto& v : parent.subviews())
    if (auto indicator = std::dynamic_pointer_cast<LoadingIndicator>(v)) found.push_back(indicator);
  return found;
}

void LoadingIndicator::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  PromptLog::shared().record(weak_from_this().lock(), text_);
}

void LoadingIndicator::hide() { removeFromSuperview(); }

std::string LoadingIndicator::renderLine() const { return text_.empty() ? "(loading)" : "(loading) " + text_; }

}  // namespace selvaro
