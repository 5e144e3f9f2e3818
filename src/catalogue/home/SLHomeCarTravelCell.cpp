#include "catalogue/home/SLHomeCarTravelCell.h"

#include "app/models/SLHomeHotCarModel.h"
#include "app/models/SLProListItemModel.h"
#include "catalogue/home/SLProductListCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace selvaro {

SLHomeCarTravelCell::SLHomeCarTravelCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      bgScrollView_(std::make_shared<ScrollView>()),
      mainImageView_(std::make_shared<ImageView>(kPlaceholder)),
      titleLabel_(std::make_shared<Label>()),
      detailLabel_(std::make_shared<Label>()),
      moreProButton_(std::make_shared<Button>()),
      coverButton_(std::make_shared<Button>()) {
  const double width = Window::screenBounds().width;
  setFrame({0, 0, width, 0.7 * width});
  setBackgroundColor("clear");

  bgScrollView_->setFrame({0, 0, width, kStripHeight});
  bgScrollView_->setPagingEnabled(true);
  bgScrollView_->setBounces(false);
  bgScrollView_->setBackgroundColor("clear");
  bgScrollView_->setContentSize({width, kStripHeight});
  contentView()->addSubview(bgScrollView_);

  mainImageView_->setFrame({0, 0, width, kStripHeight});
  mainImageView_->setUserInteractionEnabled(true);
  bgScrollView_->addSubview(mainImageView_);

  // The cover's texts sit at fixed fractions of the screen width (0.7 of it being the cover's designed height).
  titleLabel_->setFrame({0, 0.21 * width - 20, width, 40});
  titleLabel_->setFontSize(30);
  titleLabel_->setTextColor("#FFFFFF");
  titleLabel_->setTextAlignment(TextAlignment::Center);
  detailLabel_->setFrame({0, 0.322 * width - 15, width, 30});
  detailLabel_->setFontSize(20);
  detailLabel_->setTextColor("#FFFFFF");
  detailLabel_->setTextAlignment(TextAlignment::Center);

  // The whole cover leads to the group, like its count button; the button lies above it.
  coverButton_->setFrame({0, 0, width, kStripHeight});
  coverButton_->setBackgroundColor("clear");
  coverButton_->addAction([this] { moreProAction(); });
  moreProButton_->setFrame({(width - 100) / 2, 0.441 * width - 15, 100, 30});
  moreProButton_->setTitleColor("#FFFFFF");
  moreProButton_->setBackgroundColor("rgba(0,0,0,0.4)");
  moreProButton_->addAction([this] { moreProAction(); });

  mainImageView_->addSubview(coverButton_);
  mainImageView_->addSubview(titleLabel_);
  mainImageView_->addSubview(detailLabel_);
  mainImageView_->addSubview(moreProButton_);
}

void SLHomeCarTravelCell::setHotCatModel(std::shared_ptr<SLHomeHotCarModel> model) {
  hotCatModel_ = std::move(model);
  const double width = Window::screenBounds().width;
  for (auto& page : productPages()) page->removeFromSuperview();
  productIds_ = Value::array();
  if (!hotCatModel_) {
    bgScrollView_->setContentSize({width, kStripHeight});
    bgScrollView_->setContentOffset({0, 0});
    return;
  }

  titleLabel_->setText(hotCatModel_->name());
  coverButton_->setAccessibilityName(hotCatModel_->name() + kCoverSuffix);
  detailLabel_->setText(hotCatModel_->descx());
  moreProButton_->setTitle(hotCatModel_->nums() + "个车游产品");
  mainImageView_->setImageWithURL(hotCatModel_->pic(), kPlaceholder);

  const Value& products = hotCatModel_->product();
  size_t count = products.is_array() ? products.size() : 0;
  bgScrollView_->setContentSize({width * static_cast<double>(count + 1), kStripHeight});
  for (size_t i = 0; i < count; ++i) {
    const Value& product = products[i];
    auto page = std::make_shared<SLProductListCell>();
    page->setFrame({width * static_cast<double>(i + 1), 0, width, kStripHeight});
    page->hidePersonNumInfo();
    auto item = std::make_shared<SLProListItemModel>();
    item->setAttributes(product);
    page->setProModel(item);
    page->setTag(static_cast<int>(i));
    const Value* id = getMember(product, "id");
    productIds_.push_back(id ? *id : Value());
    page->addTapAction(std::weak_ptr<View>(page), [this, i] { selectProduct(i); });
    bgScrollView_->addSubview(page);
  }
  bgScrollView_->setContentOffset({0, 0});
}

std::vector<std::shared_ptr<View>> SLHomeCarTravelCell::productPages() const {
  std::vector<std::shared_ptr<View>> pages;
  for (auto& child : bgScrollView_->subviews())
    if (std::dynamic_pointer_cast<SLProductListCell>(child)) pages.push_back(child);
  return pages;
}

void SLHomeCarTravelCell::moreProAction() {
  if (auto d = delegate_.lock()) d->homeCarTravelCellMoreProWithDetailID(*this, std::nullopt, cellIndex_);
}

void SLHomeCarTravelCell::selectProduct(size_t i) {
  if (i >= productIds_.size()) return;
  Value id = productIds_[i];
  if (auto d = delegate_sub_.lock()) d->homeHotCarSubCellSelectedSubItemWithId(*this, id);
}

}  // namespace selvaro
