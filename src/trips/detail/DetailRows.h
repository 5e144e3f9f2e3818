#pragma once
// The content rows of the order detail: the service standard of the order's type (rows 2 to 4), the
// information entries (row 5) and the price block with the action buttons (row 6). Each builder draws only
// the row it is asked for, from the reply and the screen's values; taps go back to the screen by the callbacks.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "trips/detail/DetailLayout.h"

namespace selvaro {

class ImageView;
class Label;
class View;

struct DetailRowContext {
  const Value* reply = nullptr;  // the last "/order/detail" data
  std::string strType;
  std::string strTitle;
  std::string strBidding;
  std::string strConfirm;
  std::string strStatus;
  DetailHeights heights;
  double width = 0;

  std::weak_ptr<void> target;                              // taps reach the callbacks only while it lives
  std::function<void(View& entry)> onInfoEntry;            // an information entry was tapped
  std::function<void(Label& number)> onGuideNumber;        // the guide's number was tapped
  std::function<void(const std::string& title)> onBottom;  // "立即支付", "取消行程", "评价"
  std::function<void()> onConfirm;                         // "确认"
};

namespace detail_rows {

inline constexpr const char* kPlaceholderImage = "551d130541989";
inline constexpr const char* kPayNow = "立即支付";
inline constexpr const char* kCancelTrip = "取消行程";
inline constexpr const char* kReview = "评价";
inline constexpr const char* kConfirm = "确认";
inline constexpr const char* kSeeDetails = "查看详情";

// Rows 2 to 4 into content (row 2 also places the picture, returned so the screen keeps one).
std::shared_ptr<ImageView> buildServiceRow(View& content, int row, const DetailRowContext& c);
// Row 5: the information entries.
void buildInfoRow(View& content, const DetailRowContext& c);
// Row 6: the price block and its action bar.
void buildPriceRow(View& content, const DetailRowContext& c);

}  // namespace detail_rows
}  // namespace selvaro
