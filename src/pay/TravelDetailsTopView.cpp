/*
 * Draws the summary header for one order: a background and logo chosen from the order-type name,
 * the type name, the title with a dotted rule under it, and a block of particulars from the order
 * model. The caller sets the type, title and optional time and persons, calls layoutForTopView to
 * build the subviews, then setReserveModel to pick the images and write the particulars. width_
 * and titleBottom_, set during layout, place the particulars block. The view takes no touches.
 */
#include "pay/TravelDetailsTopView.h"

#include <initializer_list>
#include <string_view>

#include "booking/models/SLReserveBlockModel.h"
#include "booking/models/SLReservePickUpModel.h"
#include "booking/models/SLReserveServiceModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

struct TypeImages {
  std::initializer_list<std::string_view> names;
  const char* logo;
  const char* background;
};

// selectProType joins each entry's logo and background names with a '.', and setReserveModel
// splits them at the first '.'.
const TypeImages kTypeImages[] = {
    {{"包车畅游", "自由行套餐", "定制包车"}, "baocheD", "#F18434"},
    {{"接送机"}, "jiesongjiD", "#019FE8"},
    {{"美食娱乐"}, "meishiD", "#FF5A5F"},
    {{"门票"}, "menpiaoD", "#22C2CD"},
    {{"配套服务", "WIFI", "签证", "保险"}, "fuwuD", "#B1007C"},
    {{"结伴拼车"}, "pincheD", "#80B644"},
};

constexpr double kParticularsFontSize = 13.5;
constexpr double kTypeFontSize = 20;
constexpr double kTypeFontSizeWithoutModel = 16;

std::shared_ptr<Label> whiteLabel(View& parent, Rect frame, double fontSize) {
  auto label = std::make_shared<Label>();
  label->setFrame(frame);
  label->setFontSize(fontSize);
  label->setTextColor("#FFFFFF");
  label->setNumberOfLines(0);
  parent.addSubview(label);
  return label;
}

std::string timeAndPersons(const std::string& time, const std::string& persons) {
  return "预约时间: " + time + "\n人数: " + persons;
}

}  // namespace

TravelDetailsTopView::TravelDetailsTopView(Rect frame) : View(frame) {
  setBackgroundColor("clear");
  setUserInteractionEnabled(false);
}

std::string TravelDetailsTopView::selectProType(const std::string& typeName) {
  for (const auto& entry : kTypeImages)
    for (auto name : entry.names)
      if (name == typeName) return std::string(entry.logo) + "." + entry.background;
  // An unknown type yields ".", which splits into two empty image names.
  return ".";
}

double TravelDetailsTopView::titleHeight(const std::string& title, double screenWidth) {
  return TextMetrics::height(title, kTitleFontSize, screenWidth - 120);
}

void TravelDetailsTopView::layoutForTopView() {
  // Copies the list first because removing a child changes subviews(). Calling layoutForTopView
  // again therefore starts from an empty view.
  for (auto& child : std::vector<std::shared_ptr<View>>(subviews())) child->removeFromSuperview();
  width_ = Window::screenBounds().width;
  const double height = frame().height;

  viewBG_ = std::make_shared<ImageView>();
  viewBG_->setFrame({0, 0, width_, height});
  addSubview(viewBG_);
  viewLogo_ = std::make_shared<ImageView>();
  viewLogo_->setFrame({0, 0, 80, 80});
  addSubview(viewLogo_);
  labTitle_ = whiteLabel(*this, {15, 80, 80, height - 80}, kTypeFontSize);
  labTitle_->setText(strTravelType_);

  // labTop3_ to labTop5_ start with zero height, and writeParticulars keeps them at zero height
  // below labTop2_.
  labTop1_ = whiteLabel(*this, {105, 0, width_ - 120, 40}, kTitleFontSize);
  labTop2_ = whiteLabel(*this, {105, 55, width_ - 120, 0}, kParticularsFontSize);
  labTop3_ = whiteLabel(*this, {105, 55, width_ - 120, 0}, kParticularsFontSize);
  labTop4_ = whiteLabel(*this, {105, 55, width_ - 120, 0}, kParticularsFontSize);
  labTop5_ = whiteLabel(*this, {105, 55, width_ - 120, 0}, kParticularsFontSize);
  finishLayout();
}

void TravelDetailsTopView::finishLayout() {
  const double textWidth = width_ - 120;
  labTop1_->setText(strTitle_);
  labTop1_->setFontSize(kTitleFontSize);
  // A title up to 25 pt high fits one line and gets a 40 pt area. Any longer title gets an 80 pt
  // area.
  if (TextMetrics::height(strTitle_, kTitleFontSize, textWidth) <= 25) {
    titleBottom_ = 40;
  } else {
    titleBottom_ = 80;
    // Shrinks in steps of 0.2 pt (counted in tenths, so the sizes stay exact) until the wrapped title leaves room
    // for the type name; a title that fits at no size keeps the full size.
    for (int tenths = 180; tenths > 0; tenths -= 2) {
      const double size = tenths / 10.0;
      if (TextMetrics::height(strTitle_, size, textWidth) <= kTitleMaxWrappedHeight) {
        labTop1_->setFontSize(size);
        break;
      }
    }
  }
  labTop1_->setFrame({105, 0, textWidth, titleBottom_});

  // The dotted line under the title: 2 x 1 pt dots, one every 4 pt.
  auto dots = std::make_shared<View>(Rect{105, titleBottom_, textWidth, 1});
  dots->setUserInteractionEnabled(false);
  // One dot every 4 pt: 255 pt of text width gives 63 dots, at x 0, 4, and so on up to 248.
  const int count = static_cast<int>(textWidth / 4);
  for (int i = 0; i < count; ++i) {
    auto dot = std::make_shared<View>(Rect{4.0 * i, 0, 2, 1});
    dot->setBackgroundColor("#FFFFFF");
    dots->addSubview(dot);
  }
  addSubview(dots);
}

void TravelDetailsTopView::setReserveModel(std::shared_ptr<SLBaseReseverModel> model) {
  reserveModel_ = std::move(model);
  const std::string images = selectProType(strTravelType_);
  const size_t dot = images.find('.');
  if (viewLogo_) viewLogo_->setImageName(images.substr(0, dot));
  if (viewBG_) viewBG_->setImageName(images.substr(dot + 1));
  writeParticulars();
}

void TravelDetailsTopView::writeParticulars() {
  strContent_.clear();
  if (auto* pickUp = dynamic_cast<SLReservePickUpModel*>(reserveModel_.get())) {
    // An order that does not say which way it goes is a pick-up.
    const bool arrival = pickUp->raw("otype").is_null() || pickUp->otype() == "接机";
    const std::string start = arrival ? pickUp->airport() : pickUp->hotel_name();
    const std::string end = arrival ? pickUp->hotel_name() : pickUp->airport();
    strContent_ =
        "预计到达时间: " + pickUp->date() + "\n起点: " + start + "\n终点: " + end + "\n人数: " + pickUp->person();
  } else if (auto* block = dynamic_cast<SLReserveBlockModel*>(reserveModel_.get())) {
    // field7 stands in for the person count when person is empty.
    const std::string persons = block->person().empty() ? block->field7() : block->person();
    strContent_ = "出发时间: " + block->date() + "\n出发地点: " + block->address() + "\n人数: " + persons;
  } else if (auto* service = dynamic_cast<SLReserveServiceModel*>(reserveModel_.get())) {
    strContent_ = "预约时间: " + service->date() + "\n数量: " + service->nums();
  } else if (reserveModel_) {
    strContent_ = timeAndPersons(reserveModel_->date(), reserveModel_->text("person"));
  }

  // These overrides run after the model-based text. A food order with a model, or a free-travel
  // package without one, shows the time and persons that the screen passed in.
  if (reserveModel_ && strTravelType_ == "美食娱乐") strContent_ = timeAndPersons(strTime_, strNum_);
  if (!reserveModel_ && strTravelType_ == "自由行套餐") {
    strContent_ = timeAndPersons(strTime_, strNum_);
    if (labTitle_) labTitle_->setFontSize(kTypeFontSizeWithoutModel);
  }

  if (!labTop2_) return;
  const double textWidth = width_ - 120;
  // The particulars start 15 pt below the title area, at y 55 under a 40 pt area or y 95 under an
  // 80 pt area.
  const double top = titleBottom_ + 15;
  const double height = TextMetrics::height(strContent_, kParticularsFontSize, textWidth);
  labTop2_->setText(strContent_);
  labTop2_->setFrame({105, top, textWidth, height});
  double below = top + height;
  // The unused labels are stacked at the particulars' bottom with zero height, so they take no
  // space.
  for (const auto& empty : {labTop3_, labTop4_, labTop5_}) {
    empty->setFrame({105, below, textWidth, 0});
  }
}

}  // namespace selvaro
