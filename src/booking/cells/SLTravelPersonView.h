#pragma once
// The person section's header of the chartered car and carpool form: "出行人数" with the adult, child and infant
// counts, following the counters while the traveller counts; tapping it opens the section.

#include <functional>
#include <memory>
#include <string>

#include "booking/cells/PersonLine.h"
#include "platform/ui/View.h"

namespace selvaro {

class Button;
class Label;

class SLTravelPersonView : public View {
 public:
  explicit SLTravelPersonView(Rect frame = {});
  ~SLTravelPersonView() override;

  void setPersonsNumberWithAdult(const std::string& adult, const std::string& child, const std::string& baby);
  // The touch-up action and tag of the button over the top 50 pt.
  void addTarget(std::weak_ptr<void> target, std::function<void(int tag)> action, int tag);

  std::shared_ptr<Button> frontBtn;
  std::shared_ptr<Label> realPerson1, realPerson2, realPerson3;

  static constexpr double kHeight = 94;

 private:
  PersonLine persons_;
};

}  // namespace selvaro
