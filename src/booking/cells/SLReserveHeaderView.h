#pragma once
// The collapsible section header of the booking forms: the section's name and the value picked in it, kept up to
// date from the date and choice notifications it follows by its name; a full-width button opens the section.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace selvaro {

class Button;
class ImageView;
class Label;
class TextField;

class SLReserveHeaderView : public View {
 public:
  explicit SLReserveHeaderView(Rect frame = {});
  ~SLReserveHeaderView() override;

  void setNameText(const std::string& name, const std::string& placeText, bool iconHideState);
  // Shows a value, typically the model's when a form rebuilds its headers.
  void setTextContent(const std::string& text);
  // The touch-up action and tag of the full-width button, placed on top; the action runs while target lives.
  void addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag);

  std::shared_ptr<Label> nameLabel;
  std::shared_ptr<TextField> textField;
  std::shared_ptr<ImageView> tightIcon;
  std::shared_ptr<Button> frontBtn;  // null until a target is attached

  static constexpr const char* kDefaultPlaceholder = "请输入您的姓名";
  // The car forms' headers of the date and hour sections, with the prompts shown until a value is picked.
  static constexpr const char* kCarDateName = "用车日期";
  static constexpr const char* kCarDatePrompt = "请选择用车日期";
  static constexpr const char* kCarTimeName = "用车时间";
  static constexpr const char* kCarTimePrompt = "请选择时间";
  static constexpr double kHeight = 50;

 private:
  void dateValueChanged(const Notification& notification);
  void timeValueChanged(const Notification& notification);

  ObserverToken dateObserver_, timeObserver_;
};

}  // namespace selvaro
