/*
 * Builds a fixed-height view: a 44-point tab bar with two tabs and a coloured underline, a
 * caption, and a line of person counts built by persons_. The three count labels of persons_ are
 * exposed as realPerson1 to realPerson3. underPickUp_ is the only tab state, and placeLine derives
 * the underline position and both tabs' selected state from it. A tab tap only forwards to the
 * weakly held delegate, which may then call setType or topMovelineMove.
 */
#include "booking/cells/SLSplicePersonView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kTabWidth = 100;
constexpr double kLineY = 39;

}  // namespace

SLSplicePersonView::SLSplicePersonView(Rect frame) : View(frame) {
  const double width = Window::screenBounds().width;
  if (frame.width <= 0 || frame.height <= 0) setFrame({frame.x, frame.y, width, kHeight});
  setBackgroundColor("white");

  // createTopView: the two tabs and the underline beneath the chosen one.
  auto tabBar = std::make_shared<View>(Rect{0, 0, width, kTabBarHeight});
  tabBar->setBackgroundColor("white");
  addSubview(tabBar);
  auto makeTab = [&](const char* title, int tag, double x) {
    auto tab = std::make_shared<Button>(title);
    tab->setFrame({x, 12, kTabWidth, 20});
    tab->setTitleColor("#9B9B9B");
    tab->setTag(tag);
    Button* raw = tab.get();
    tab->addAction([this, raw] { topBtnDidClicked(*raw); });
    tabBar->addSubview(tab);
    return tab;
  };
  // Two 100-point tabs with equal gaps of (width − 200) / 3. On a 375-point screen the tabs start
  // at 58.33 and 216.67.
  leftBtn = makeTab(kPickUp, 0, (width - 2 * kTabWidth) / 3);
  rightBtn = makeTab(kDropOff, 1, 2 * (width - 2 * kTabWidth) / 3 + kTabWidth);
  topMoveLineView = std::make_shared<View>();
  topMoveLineView->setBackgroundColor("#EC3B6E");
  topMoveLineView->setUserInteractionEnabled(false);
  tabBar->addSubview(topMoveLineView);
  // This call must follow the creation of both tabs, because placeLine reads their frames.
  placeLine();

  auto caption = std::make_shared<Label>("出行人数");
  caption->setFrame({15, 60, 80, 20});
  caption->setFontSize(14);
  addSubview(caption);
  persons_.build(*this, 60);
  realPerson1 = persons_.adult;
  realPerson2 = persons_.child;
  realPerson3 = persons_.baby;
}

SLSplicePersonView::~SLSplicePersonView() = default;

void SLSplicePersonView::placeLine() {
  // The underline copies the chosen tab's x and sits at y 39, just below the tab, which ends at y
  // 32.
  const Rect tab = (underPickUp_ ? leftBtn : rightBtn)->frame();
  topMoveLineView->setFrame({tab.x, kLineY, kTabWidth, 1.5});
  leftBtn->setSelected(underPickUp_);
  rightBtn->setSelected(!underPickUp_);
}

void SLSplicePersonView::setType(const std::string& type) {
  underPickUp_ = type == kPickUp;
  placeLine();
}

void SLSplicePersonView::topMovelineMove() {
  underPickUp_ = !underPickUp_;
  // The flag flips at once; only the underline's move and the tabs' selection are animated over
  // 0.25 s.
  View::animate(0.25, [this] { placeLine(); });
}

void SLSplicePersonView::setPersonWithAdult(const std::string& adult, const std::string& child,
                                            const std::string& baby) {
  realPerson1->setText(adult);
  realPerson2->setText(child);
  realPerson3->setText(baby);
}

void SLSplicePersonView::addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag) {
  if (!frontBtn) {
    frontBtn = std::make_shared<Button>();
    // The button covers the 50 points under the tab bar, over the caption and counts, so taps on
    // the tabs still reach the tabs.
    frontBtn->setFrame({0, kTabBarHeight, frame().width, 50});
    frontBtn->setAccessibilityName("出行人数");
  }
  frontBtn->setTag(tag);
  Button* button = frontBtn.get();
  frontBtn->addTarget(std::move(target), [button, action = std::move(action)] { action(button->tag()); });
  addSubview(frontBtn);
}

void SLSplicePersonView::topBtnDidClicked(Button& sender) {
  auto keep = weak_from_this().lock();  // the delegate may rebuild the header
  // With no delegate set, or one already gone, a tab tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->splicePersonView(*this, sender);
}

}  // namespace selvaro
