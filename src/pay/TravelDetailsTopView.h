#pragma once
// The coloured block that sums up one order at the top of the pay, order-detail and review screens: background
// and logo by the order's type name, the type name under the logo, the title, and the particulars (time, places,
// persons or quantity) read from the decoded booking model by its class. It takes no touches of its own.
//
// Users set strTravelType and strTitle (and strTime and strNum where the type needs them), then call
// layoutForTopView, then setReserveModel.

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace selvaro {

class ImageView;
class Label;
class SLBaseReseverModel;

class TravelDetailsTopView : public View {
 public:
  explicit TravelDetailsTopView(Rect frame);

  const std::string& strTravelType() const { return strTravelType_; }
  void setStrTravelType(std::string t) { strTravelType_ = std::move(t); }
  const std::string& strTitle() const { return strTitle_; }
  void setStrTitle(std::string t) { strTitle_ = std::move(t); }
  const std::string& strTime() const { return strTime_; }
  void setStrTime(std::string t) { strTime_ = std::move(t); }
  const std::string& strNum() const { return strNum_; }
  void setStrNum(std::string n) { strNum_ = std::move(n); }

  // Builds the inner parts for the screen's width and this view's height, and lays out the title.
  void layoutForTopView();
  // Sets background and logo by the type name and writes the particulars; null for an order without a model.
  void setReserveModel(std::shared_ptr<SLBaseReseverModel> model);
  std::shared_ptr<SLBaseReseverModel> reserveModel() const { return reserveModel_; }

  // "<logo image>.<background image>" for a type name; "." for a name without images.
  static std::string selectProType(const std::string& typeName);
  // The height a title takes in the header's title font within the screen width; the pay screen sizes the
  // transfer header by it.
  static double titleHeight(const std::string& title, double screenWidth);

  // Null until layoutForTopView.
  const std::shared_ptr<ImageView>& viewBG() const { return viewBG_; }
  const std::shared_ptr<ImageView>& viewLogo() const { return viewLogo_; }
  const std::shared_ptr<Label>& labTitle() const { return labTitle_; }
  const std::shared_ptr<Label>& labTop1() const { return labTop1_; }
  const std::shared_ptr<Label>& labTop2() const { return labTop2_; }
  const std::string& strContent() const { return strContent_; }

  static constexpr double kTitleFontSize = 18;
  static constexpr double kTitleMaxWrappedHeight = 60;

 private:
  void finishLayout();
  void writeParticulars();

  std::string strTravelType_;
  std::string strTitle_;
  std::string strTime_;
  std::string strNum_;
  std::string strContent_;
  std::shared_ptr<SLBaseReseverModel> reserveModel_;
  double width_ = 0;
  double titleBottom_ = 40;

  std::shared_ptr<ImageView> viewBG_;
  std::shared_ptr<ImageView> viewLogo_;
  std::shared_ptr<Label> labTitle_;
  std::shared_ptr<Label> labTop1_;
  std::shared_ptr<Label> labTop2_;
  std::shared_ptr<Label> labTop3_;
  std::shared_ptr<Label> labTop4_;
  std::shared_ptr<Label> labTop5_;
};

}  // namespace selvaro
