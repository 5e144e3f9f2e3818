#include "platform/ui/ProgressHud.h"

#include "platform/loop/RunLoop.h"
#include "platform/ui/PromptLog.h"

namespace selvaro {

std::shared_ptr<ProgressHud> ProgressHud::showOn(View& parent, Mode mode, bool /*animated*/) {
  auto hud = std::make_shared<ProgressHud>();
  hud->setMode(mode);
  hud->setFrame({0, 0, parent.frame().width, parent.frame().height});
  hud->setUserInteractionEnabled(false);
  parent.addSubview(hud);
  return hud;
}

std::vector<std::shared_ptr<ProgressHud>> ProgressHud::hudsIn(const View& parent) {
  std::vector<std::shared_ptr<ProgressHud>> huds;
  for (auto& v : parent.subviews())
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(v)) huds.push_back(hud);
  return huds;
}

void ProgressHud::setLabelText(std::string t) {
  if (t == label_) return;
  label_ = std::move(t);
  PromptLog::shared().record(weak_from_this().lock(), label_);
}

// Hidden at once even when animated: what is on screen right after the call is what a test sees.
void ProgressHud::hide(bool /*animated*/) {
  hideTask_.reset();
  removeFromSuperview();
}

void ProgressHud::hideAfter(double seconds) {
  std::weak_ptr<View> weak = weak_from_this();
  hideTask_ = RunLoop::main().postAfter(seconds, [weak] {
    if (auto self = weak.lock()) static_cast<ProgressHud&>(*self).hide(true);
  });
}

std::string ProgressHud::renderLine() const {
  std::string line = "(" + kind() + ")";
  if (!label_.empty()) line += " " + label_;
  return line;
}

}  // namespace selvaro
