#pragma once
// What a screen that pops back to the start screen may ask it to open at its next appearance, without knowing
// the start screen itself.

namespace selvaro {

class StartScreenRequests {
 public:
  virtual ~StartScreenRequests() = default;
  // The trip list.
  virtual void setEnterTravelMainVC(bool value) = 0;
  // The city selection.
  virtual void setGotoSelectedCity(bool value) = 0;
};

}  // namespace selvaro
