#include "app/util/SLTipView.h"

#include <memory>

#include "platform/loop/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/Window.h"

namespace selvaro {

void SLTipView::ShowTipViewWithText(const std::string& text, View& onView) {
  auto label = std::make_shared<Label>();
  // Centred on the screen, whatever the view's own position.
  Rect screen = Window::screenBounds();
  label->setFrame({screen.width / 2 - 100, screen.height / 2 - 15, 200, 30});
  label->setBackgroundColor("black");
  label->setTextColor("white");
  label->setFontSize(14);
  label->setTextAlignment(TextAlignment::Center);
  label->setAlpha(0);
  label->setText(text);
  onView.addSubview(label);
  PromptLog::shared().record(label, text);
  View::animate(
      1.0, [label] { label->setAlpha(0.9); },
      [label](bool) {
        RunLoop::main().postAfter(0.5, [label] {
          View::animate(
              1.5, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
        });
      });
}

}  // namespace selvaro
