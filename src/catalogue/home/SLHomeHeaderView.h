#pragma once
// The 240 pt header of the city home: the city's name and second line, the scan and trip buttons, the paged strip
// of service-type buttons the city offers, the segmented control between hot car tours and carpools, and the red
// bar the city home fades in as the header collapses. Every tap goes to the delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class ScrollView;
class SLCountryInfoModel;
class SLHomeHeaderView;

class SLHomeHeaderViewDelegate {
 public:
  virtual ~SLHomeHeaderViewDelegate() = default;
  // The segmented control moved: the segment selected before and the one selected now.
  virtual void homeHeaderViewSegmentValueDidChanged(SLHomeHeaderView& /*header*/, long /*fromIndex*/,
                                                    long /*toIndex*/) {}
  virtual void homeHeaderViewXingchengActionToTurn(SLHomeHeaderView& /*header*/, Button& /*sender*/) {}
  virtual void homeHeaderViewSaosaoActionToTurn(SLHomeHeaderView& /*header*/, Button& /*sender*/) {}
  // A service-type button; type is its tag (100 to 106).
  virtual void homeHeaderViewArrayButtonsActionToTurn(SLHomeHeaderView& /*header*/, Button& /*sender*/,
                                                      unsigned long /*type*/) {}
  // The city title: the name of the city shown.
  virtual void homeHeaderViewDressTitleActionBackFromCountry(SLHomeHeaderView& /*header*/,
                                                             const std::string& /*name*/) {}
};

class SLHomeHeaderView : public View {
 public:
  // One service type: its button, its server code and the title of its product list.
  struct ServiceType {
    int tag;
    const char* code;
    const char* caption;
    const char* picture;
    const char* listTitle;
  };
  // In button order.
  static const std::vector<ServiceType>& serviceTypes();
  static std::optional<ServiceType> serviceTypeForTag(int tag);

  SLHomeHeaderView();

  std::weak_ptr<SLHomeHeaderViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<SLHomeHeaderViewDelegate> d) { delegate_ = std::move(d); }

  std::shared_ptr<SLCountryInfoModel> country_info() const { return country_info_; }
  // Shows the city's name and second line, and puts the triangle right of the name.
  void setCountry_info(std::shared_ptr<SLCountryInfoModel> model);
  // The buttons of the service types whose codes are in the list, in table order, four to a page. Replaces the
  // buttons of an earlier call: a city home gets two theme replies for one location fix.
  void setButtonItemsWithArray(const std::vector<std::string>& codes);

  // A person's tap on a segment ("热卖车游" 0, "正在拼车" 1); the delegate hears of a change only.
  void tapSegment(long index);
  long selectedSegmentIndex() const { return selectedIndex_; }
  // A person's tap on the city title.
  void tapTitle();

  const std::shared_ptr<ImageView>& backImageView() const { return backImageView_; }
  const std::shared_ptr<View>& redBackView() const { return redBackView_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Label>& subLabel() const { return subLabel_; }
  const std::shared_ptr<ScrollView>& bgScrollView() const { return bgScrollView_; }
  const std::shared_ptr<ImageView>& triangleImage() const { return triangleImage_; }
  const std::shared_ptr<Button>& scanButton() const { return scanButton_; }
  const std::shared_ptr<Button>& tripButton() const { return tripButton_; }
  const std::vector<std::shared_ptr<Button>>& segmentButtons() const { return segmentButtons_; }
  // The service-type buttons in the strip now, in order.
  std::vector<std::shared_ptr<Button>> serviceButtons() const;

  // Where the p-th placed service button goes (four to a page, five equal gaps).
  static double buttonX(int p);
  // The triangle's origin right of a title: screen width / 2 + 13 per UTF-16 unit of the title.
  static double triangleX(const std::string& title);

  static constexpr double kHeight = 240;
  static constexpr double kButtonSize = 45;
  static constexpr const char* kLocatingTitle = "正在定位.. ";
  static constexpr const char* kSegmentHotCars = "热卖车游";
  static constexpr const char* kSegmentCarpools = "正在拼车";
  // The scan and trip buttons show only a picture; these names stand for it.
  static constexpr const char* kScanName = "扫一扫";
  static constexpr const char* kTripName = "我的行程";

 private:
  void serviceButtonTapped(Button& sender);

  std::weak_ptr<SLHomeHeaderViewDelegate> delegate_;
  std::shared_ptr<SLCountryInfoModel> country_info_;
  long lastIndex_ = 0;
  long selectedIndex_ = 0;
  std::shared_ptr<ImageView> backImageView_;
  std::shared_ptr<View> redBackView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> triangleImage_;
  std::shared_ptr<Label> subLabel_;
  std::shared_ptr<ScrollView> bgScrollView_;
  std::shared_ptr<Button> scanButton_;
  std::shared_ptr<Button> tripButton_;
  std::vector<std::shared_ptr<Button>> segmentButtons_;
  std::vector<std::shared_ptr<View>> stripItems_;  // the service buttons and their captions
};

}  // namespace selvaro
