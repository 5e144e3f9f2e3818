#include "catalogue/home/SLHomeHeaderView.h"

#include <algorithm>

#include "app/models/SLCountryInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

double screenWidth() { return Window::screenBounds().width; }

}  // namespace

const std::vector<SLHomeHeaderView::ServiceType>& SLHomeHeaderView::serviceTypes() {
  static const std::vector<ServiceType> kTypes = {
      {100, "locals", "精品线路", "icon_cheyou", "车游路线"}, {101, "car", "包车畅游", "icon_baoche", "包车畅游"},
      {102, "traffic", "接送机", "icon_jiesongji", "接送机"}, {103, "hotel", "结伴拼车", "icon_pinche", "结伴拼车"},
      {104, "ticket", "美食娱乐", "icon_meishi", "美食娱乐"}, {105, "mp", "门票", "icon_menpiao", "门票"},
      {106, "match", "配套服务", "icon_fuwu", "配套服务"},
  };
  return kTypes;
}

std::optional<SLHomeHeaderView::ServiceType> SLHomeHeaderView::serviceTypeForTag(int tag) {
  for (const auto& type : serviceTypes())
    if (type.tag == tag) return type;
  return std::nullopt;
}

double SLHomeHeaderView::buttonX(int p) {
  const double width = screenWidth();
  const double gap = (width - 4 * kButtonSize) / 5;
  if (p < 4) return kButtonSize * p + (p + 1) * gap;
  return width + kButtonSize * (p - 4) + (p - 3) * gap;
}

double SLHomeHeaderView::triangleX(const std::string& title) {
  return screenWidth() / 2 + 13.0 * static_cast<double>(TextField::utf16Length(title));
}

SLHomeHeaderView::SLHomeHeaderView()
    : View(Rect{0, 0, screenWidth(), kHeight}),
      backImageView_(std::make_shared<ImageView>()),
      redBackView_(std::make_shared<View>()),
      titleLabel_(std::make_shared<Label>(kLocatingTitle)),
      triangleImage_(std::make_shared<ImageView>("triangle")),
      subLabel_(std::make_shared<Label>()),
      bgScrollView_(std::make_shared<ScrollView>()),
      scanButton_(std::make_shared<Button>()),
      tripButton_(std::make_shared<Button>()) {
  const double width = screenWidth();
  backImageView_->setFrame({0, 0, width, kHeight});
  backImageView_->setUserInteractionEnabled(true);
  addSubview(backImageView_);

  redBackView_->setFrame({0, 0, width, kHeight});
  redBackView_->setBackgroundColor("#E1017E");
  redBackView_->setAlpha(0);
  backImageView_->addSubview(redBackView_);

  scanButton_->setImage("icon_sao");
  scanButton_->setAccessibilityName(kScanName);
  scanButton_->setFrame({20, 35, 23, 23});
  scanButton_->addAction([this] {
    if (auto d = delegate_.lock()) d->homeHeaderViewSaosaoActionToTurn(*this, *scanButton_);
  });
  backImageView_->addSubview(scanButton_);

  tripButton_->setImage("icon_xingcheng");
  tripButton_->setAccessibilityName(kTripName);
  tripButton_->setFrame({width - 50, 33, 32, 32});
  tripButton_->addAction([this] {
    if (auto d = delegate_.lock()) d->homeHeaderViewXingchengActionToTurn(*this, *tripButton_);
  });
  backImageView_->addSubview(tripButton_);

  titleLabel_->setFrame({width / 2 - 100, 55, 200, 30});
  titleLabel_->setTextColor("#FFFFFF");
  titleLabel_->setFontSize(23);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setUserInteractionEnabled(true);
  titleLabel_->addTapAction(std::weak_ptr<View>(titleLabel_), [this] { tapTitle(); });
  backImageView_->addSubview(titleLabel_);

  triangleImage_->setFrame({width / 2, 68, 10, 10});
  backImageView_->addSubview(triangleImage_);

  subLabel_->setFrame({width / 2 - 75, 93, 150, 20});
  subLabel_->setTextColor("lightGray");
  subLabel_->setFontSize(12);
  subLabel_->setTextAlignment(TextAlignment::Center);
  backImageView_->addSubview(subLabel_);

  bgScrollView_->setFrame({0, 133, width, 70});
  bgScrollView_->setContentSize({2 * width, 70});
  bgScrollView_->setPagingEnabled(true);
  bgScrollView_->setBounces(false);
  backImageView_->addSubview(bgScrollView_);

  // The platform's segmented control, as two exclusive buttons.
  auto segment = std::make_shared<View>(Rect{23, 204, width - 46, 29});
  segment->setBackgroundColor("clear");
  const char* titles[] = {kSegmentHotCars, kSegmentCarpools};
  for (long i = 0; i < 2; ++i) {
    auto button = std::make_shared<Button>(titles[i]);
    button->setFrame({i * (width - 46) / 2, 0, (width - 46) / 2, 29});
    button->setTitleColor("#FFFFFF");
    button->setSelected(i == 0);
    button->addAction([this, i] { tapSegment(i); });
    segment->addSubview(button);
    segmentButtons_.push_back(button);
  }
  addSubview(segment);
}

void SLHomeHeaderView::setCountry_info(std::shared_ptr<SLCountryInfoModel> model) {
  country_info_ = std::move(model);
  std::string name = country_info_ ? country_info_->name() : "";
  titleLabel_->setText(name);
  subLabel_->setText(country_info_ ? country_info_->name_en() : "");
  Rect frame = triangleImage_->frame();
  frame.x = triangleX(name);
  triangleImage_->setFrame(frame);
}

void SLHomeHeaderView::setButtonItemsWithArray(const std::vector<std::string>& codes) {
  for (auto& item : stripItems_) item->removeFromSuperview();
  stripItems_.clear();
  int p = 0;
  for (const auto& type : serviceTypes()) {
    if (std::find(codes.begin(), codes.end(), type.code) == codes.end()) continue;
    auto button = std::make_shared<Button>();
    button->setBackgroundImage(type.picture);
    button->setTag(type.tag);
    // The button shows only a picture; its caption names it for whoever cannot see the picture.
    button->setAccessibilityName(type.caption);
    Button* raw = button.get();
    button->addAction([this, raw] { serviceButtonTapped(*raw); });
    auto caption = std::make_shared<Label>(type.caption);
    caption->setTextColor("#FFFFFF");
    caption->setTextAlignment(TextAlignment::Center);
    caption->setFontSize(10);
    const double x = buttonX(p);
    button->setFrame({x, 0, kButtonSize, kButtonSize});
    caption->setFrame({x, kButtonSize + 5, kButtonSize, 15});
    bgScrollView_->addSubview(button);
    bgScrollView_->addSubview(caption);
    // Picture and caption are one button to a person: drawn once, by the caption's word.
    button->addPart(caption);
    stripItems_.push_back(button);
    stripItems_.push_back(caption);
    ++p;
  }
  bgScrollView_->setPagingEnabled(p > 4);
  bgScrollView_->setScrollEnabled(p > 4);
}

std::vector<std::shared_ptr<Button>> SLHomeHeaderView::serviceButtons() const {
  std::vector<std::shared_ptr<Button>> buttons;
  for (auto& child : bgScrollView_->subviews())
    if (auto button = std::dynamic_pointer_cast<Button>(child)) buttons.push_back(button);
  return buttons;
}

void SLHomeHeaderView::serviceButtonTapped(Button& sender) {
  if (auto d = delegate_.lock())
    d->homeHeaderViewArrayButtonsActionToTurn(*this, sender, static_cast<unsigned long>(sender.tag()));
}

void SLHomeHeaderView::tapSegment(long index) {
  if (index < 0 || index >= static_cast<long>(segmentButtons_.size()) || index == selectedIndex_) return;
  selectedIndex_ = index;
  for (size_t i = 0; i < segmentButtons_.size(); ++i) segmentButtons_[i]->setSelected(static_cast<long>(i) == index);
  long from = lastIndex_;
  if (auto d = delegate_.lock()) d->homeHeaderViewSegmentValueDidChanged(*this, from, index);
  lastIndex_ = index;
}

void SLHomeHeaderView::tapTitle() {
  std::string name = country_info_ ? country_info_->name() : "";
  if (auto d = delegate_.lock()) d->homeHeaderViewDressTitleActionBackFromCountry(*this, name);
}

}  // namespace selvaro
