#include "trips/detail/DetailInfoPopup.h"

#include "app/util/SLCommonUtils.h"
#include "platform/loop/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LiveBlurView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"
#include "trips/detail/DetailLayout.h"

namespace selvaro {

namespace {

Rect centrePoint() {
  const Rect screen = Window::screenBounds();
  return {screen.width / 2, screen.height / 2, 1, 1};
}

// The entries of an array as texts, each followed by a line break; a missing or non-array value is empty.
std::string linesOf(const Value& object, const char* key) {
  std::string out;
  const Value* list = getMember(object, key);
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) out += SLCommonUtils::emptyString(entry) + "\n";
  return out;
}

std::shared_ptr<Label> whiteLabel(const std::string& text, Rect frame, const Font& font) {
  auto label = std::make_shared<Label>(text);
  label->setFrame(frame);
  label->setFontSize(font.size);
  label->setTextColor("#FFFFFF");
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

DetailInfoPopup::~DetailInfoPopup() {
  // Never leave the app deaf to touches because the screen went during an animation.
  if (ignoring_) Application::shared().endIgnoringInteractionEvents();
  if (blurView_) blurView_->removeFromSuperview();
}

bool DetailInfoPopup::open(View& parent, const std::string& caption, const Value& reply) {
  if (blurView_) return false;
  const Value* service = getMember(reply, "service");
  if (!service || !service->is_object() || service->empty()) return false;
  blurView_ = std::make_shared<LiveBlurView>(centrePoint());
  if (caption == kFeeTitle) {
    FeiyongShuoming(*service);
  } else if (caption == "退订规则" || caption == "退改规则") {
    TuiKuanGuiZe(*service);
  } else if (caption == "线路详情") {
    const Value* travel = getMember(reply, "travel");
    XianluXiangqing(travel ? *travel : Value());
  } else {
    blurView_.reset();
    return false;
  }
  parent.addSubview(blurView_);
  animate(true);
  return true;
}

void DetailInfoPopup::close() {
  if (!blurView_ || ignoring_) return;
  animate(false);
}

void DetailInfoPopup::animate(bool opening) {
  Application::shared().beginIgnoringInteractionEvents();
  ignoring_ = true;
  if (opening) blurView_->setFrame(Window::screenBounds());
  std::weak_ptr<DetailInfoPopup> weak = weak_from_this();
  animation_ = RunLoop::main().postAfter(kAnimationSeconds, [weak, opening] {
    auto self = weak.lock();
    if (!self) return;
    if (!opening && self->blurView_) {
      self->blurView_->setFrame(centrePoint());
      self->blurView_->removeFromSuperview();
      self->blurView_.reset();
      self->viewContent_.reset();
    }
    self->ignoring_ = false;
    Application::shared().endIgnoringInteractionEvents();
  });
}

void DetailInfoPopup::buildFrame(const std::string& title) {
  const Rect screen = Window::screenBounds();
  auto dim = std::make_shared<View>(screen);
  dim->setBackgroundColor("#000000");
  dim->setAlpha(0.5);
  blurView_->addSubview(dim);

  auto label = whiteLabel(title, {0, 100, screen.width, 40}, Font::named("Heiti SC", 22));
  label->setTextAlignment(TextAlignment::Center);
  blurView_->addSubview(label);
  auto line = std::make_shared<View>(Rect{20, 150, screen.width - 40, 1});
  line->setBackgroundColor("#FFFFFF");
  blurView_->addSubview(line);

  viewContent_ = std::make_shared<ScrollView>(Rect{0, 160, screen.width, screen.height - 80 - 160});
  viewContent_->setBackgroundColor("clear");
  blurView_->addSubview(viewContent_);

  auto closeImage = std::make_shared<ImageView>(kCloseImage);
  closeImage->setFrame({screen.width / 2 - 15, screen.height - 60 - 30, 30, 30});
  closeImage->setUserInteractionEnabled(true);
  closeImage->setAccessibilityName("关闭");
  std::weak_ptr<DetailInfoPopup> weak = weak_from_this();
  closeImage->addGestureRecognizer(TapGestureRecognizer::create(weak, [weak](TapGestureRecognizer&) {
    if (auto self = weak.lock()) self->close();
  }));
  blurView_->addSubview(closeImage);
}

void DetailInfoPopup::FeiyongShuoming(const Value& service) {
  buildFrame(kFeeTitle);
  const double width = Window::screenBounds().width - 40;
  const Font caption = Font::named("Heiti SC", 18);
  const Font body = Font::named("Heiti SC", 16);
  const std::string included = linesOf(service, "cost_include");
  const std::string excluded = linesOf(service, "cost_uninclude");

  viewContent_->addSubview(whiteLabel("费用包含:", {20, 0, width, 40}, caption));
  const double includedHeight = TextMeasure::height(included, body, width);
  viewContent_->addSubview(whiteLabel(included, {20, 40, width, includedHeight}, body));
  const double excludedTop = 40 + includedHeight + 30;
  viewContent_->addSubview(whiteLabel("费用不包含:", {20, excludedTop, width, 40}, caption));
  const double excludedHeight = TextMeasure::height(excluded, body, width);
  viewContent_->addSubview(whiteLabel(excluded, {20, excludedTop + 40, width, excludedHeight}, body));
  viewContent_->setContentSize({Window::screenBounds().width, excludedTop + 40 + excludedHeight + 20});
}

void DetailInfoPopup::TuiKuanGuiZe(const Value& service) {
  buildFrame(kRefundTitle);
  const double width = Window::screenBounds().width - 40;
  const Font body = Font::named("Heiti SC", 16);
  const Value* rules = getMember(service, "quitcon");
  const std::string text = detail_layout::unescapeLineBreaks(rules ? SLCommonUtils::emptyString(*rules) : "");
  const double height = TextMeasure::height(text, body, width);
  viewContent_->addSubview(whiteLabel(text, {20, 20, width, height}, body));
  viewContent_->setContentSize({Window::screenBounds().width, height + 40});
}

void DetailInfoPopup::XianluXiangqing(const Value& travel) {
  buildFrame(kRouteTitle);
  const double screenWidth = Window::screenBounds().width;
  const double width = screenWidth - 30;
  double bottom = 0;
  bool first = true;
  if (travel.is_array()) {
    for (const auto& day : travel) {
      const std::string text = detail_layout::stripHtmlBreaks(SLCommonUtils::emptyString(day));
      if (!first) {
        auto line = std::make_shared<View>(Rect{screenWidth / 2 - 0.5, bottom + 5, 1, 20});
        line->setBackgroundColor("#FFFFFF");
        viewContent_->addSubview(line);
      }
      const double top = first ? 10 : bottom + 30;
      const double height = TextMeasure::height(text, Font::boldSystem(15), width);
      auto label = whiteLabel(text, {15, top, width, height}, Font::named("Heiti SC", 15));
      label->setTextAlignment(TextAlignment::Center);
      viewContent_->addSubview(label);
      bottom = top + height;
      first = false;
    }
  }
  viewContent_->setContentSize({screenWidth, first ? 30 : bottom + 50});
}

}  // namespace selvaro
