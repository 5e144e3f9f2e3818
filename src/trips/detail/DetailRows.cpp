/*
 * Builds rows 2 to 6 of the detail screen into a cell's content view, working from a
 * DetailRowContext. Helpers add labels, lines, caption/value pairs and pictures at fixed point
 * coordinates, and the service-row helpers are combined per order type. Their y positions match
 * the heights that computeHeights gives, so a change to one needs the same change to the other.
 * Taps are wired through TapGestureRecognizer or button targets bound to c.target. The closures
 * hold only weak pointers to the tapped views plus copies of the context's callbacks, so the
 * context itself does not have to outlive the build.
 */
#include "trips/detail/DetailRows.h"

#include <vector>

#include "app/util/SLCommonUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"

namespace selvaro::detail_rows {

namespace {

constexpr const char* kAccent = "#EC3B6E";
constexpr const char* kCaptionGrey = "#999999";
constexpr const char* kLightLine = "#E5E5E5";

const Value& emptyObject() {
  static const Value kEmpty = Value::object();
  return kEmpty;
}
// A null or non-object value yields the shared empty object, so a bidder sent as an array reads as
// empty.
const Value& objectOf(const Value* value) { return value && value->is_object() ? *value : emptyObject(); }
const Value& serviceOf(const DetailRowContext& c) {
  return objectOf(c.reply ? getMember(*c.reply, "service") : nullptr);
}

std::string text(const Value& object, const char* key) {
  const Value* v = getMember(object, key);
  return v ? SLCommonUtils::emptyString(*v) : std::string();
}

// Adds a label to parent and returns it, so callers can change its alignment or interaction
// afterwards. The number of lines defaults to one.
std::shared_ptr<Label> addLabel(View& parent, const std::string& value, Rect frame, double size,
                                const char* color = "#000000", int lines = 1) {
  auto label = std::make_shared<Label>(value);
  label->setFrame(frame);
  label->setFontSize(size);
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  parent.addSubview(label);
  return label;
}

void addLine(View& parent, Rect frame) {
  auto line = std::make_shared<View>(frame);
  line->setBackgroundColor(kLightLine);
  parent.addSubview(line);
}

// A caption and its value on one line of the service standard.
void addPair(View& parent, const char* caption, const std::string& value, double y, double width, double height = 15) {
  addLabel(parent, caption, {115, y, 55, 15}, 13, kCaptionGrey);
  // The value label takes the given height and 0 lines only when the height is above 15, which
  // addCarStaff uses for a field5 that wraps.
  addLabel(parent, value, {175, y, width - 190, height}, 13, "#000000", height > 15 ? 0 : 1);
}

// The notice over the service standard; false when the reply has none.
bool addNotice(View& parent, const DetailRowContext& c) {
  // This dereferences c.reply, so callers must set it.
  const std::string tip = text(*c.reply, "tip");
  if (tip.empty()) return false;
  // The background image and the tip label share the band from y 10 to 50, and the standard below
  // moves down by that amount.
  auto background = std::make_shared<ImageView>("Rectangle 529");
  background->setDecorative(true);
  background->setFrame({15, 10, c.width - 30, 40});
  parent.addSubview(background);
  addLabel(parent, tip, {20, 10, c.width - 40, 40}, 13, "#000000", 0);
  return true;
}

std::shared_ptr<ImageView> addPicture(View& parent, double y, const DetailRowContext& c) {
  auto picture = std::make_shared<ImageView>(kPlaceholderImage);
  picture->setFrame({15, y, 90, 60});
  // The placeholder stays unless the reply is a non-empty object. In that case the pic URL is
  // loaded, with the placeholder passed along.
  if (c.reply && c.reply->is_object() && !c.reply->empty())
    picture->setImageWithURL(text(*c.reply, "pic"), kPlaceholderImage);
  parent.addSubview(picture);
  return picture;
}

// "服务标准", the picture, field1 and the car model below it (transfers and cars).
std::shared_ptr<ImageView> addCarStandard(View& parent, double top, const DetailRowContext& c) {
  // Lays out from top to top + 90: the caption takes 30 points, the picture runs from top + 30 to
  // top + 90, field1 sits beside the picture, and the car model is at top + 70.
  const Value& service = serviceOf(c);
  addLabel(parent, "服务标准", {15, top, 100, 30}, 14);
  auto picture = addPicture(parent, top + 30, c);
  addLabel(parent, text(service, "field1"), {115, top + 30, c.width - 130, 40}, 14, "#000000", 0);
  addPair(parent, "参考车型", text(service, "field2"), top + 70, c.width);
  return picture;
}

// "服务人员", "司机驾龄", "服务包含" (growing with field5); returns where the next caption goes.
double addCarStaff(View& parent, const DetailRowContext& c) {
  const Value& service = serviceOf(c);
  addPair(parent, "服务人员", text(service, "field3"), 5, c.width);
  addPair(parent, "司机驾龄", text(service, "field4"), 25, c.width);
  const std::string included = text(service, "field5");
  // F5 is measured with the same font and width that computeHeights uses, so row 3's height and
  // this layout agree. For example, F5 = 36 gives a 36-point value and returns 83, where the
  // service times begin.
  const double F5 = TextMeasure::height(included, Font::boldSystem(13), c.width - 190);
  addPair(parent, "服务包含", included, 45, c.width, F5 > 18 ? F5 : 15);
  return F5 > 18 ? F5 + 47 : 65;
}

void addCarTimes(View& parent, double y, const DetailRowContext& c) {
  const Value& service = serviceOf(c);
  addPair(parent, "服务时间", text(service, "field6"), y, c.width);
  addPair(parent, "超时费用", text(service, "field7"), y + 20, c.width);
}

void addRowEndLine(View& parent, double rowHeight, const DetailRowContext& c) {
  // A 1-point line on the row's bottom edge, starting at x 115 to line up with the text column.
  addLine(parent, {115, rowHeight - 1, c.width - 115, 1});
}

void addTap(View& view, const DetailRowContext& c, std::function<void(TapGestureRecognizer&)> action) {
  // The recognizer is bound to c.target, which gates whether the callbacks are reached.
  auto recognizer = TapGestureRecognizer::create(c.target, std::move(action));
  view.addGestureRecognizer(recognizer);
}

}  // namespace

std::shared_ptr<ImageView> buildServiceRow(View& content, int row, const DetailRowContext& c) {
  const std::string& type = c.strType;
  const Value& service = serviceOf(c);
  // Transfers and carpools share rows 2 and 3. Row 4 differs: a transfer shows the flight delay
  // fees and a carpool shows the field8 notes.
  if (type == "接送机" || type == "结伴拼车") {
    if (row == 2) {
      // Without the notice the standard moves up by the notice's place (the row is 30 pt lower then).
      const double top = addNotice(content, c) ? 50 : 20;
      auto picture = addCarStandard(content, top, c);
      // The end line follows the height computeHeights chose, not the content drawn here.
      addRowEndLine(content, c.heights.high2, c);
      return picture;
    }
    if (row == 3) {
      const double next = addCarStaff(content, c);
      // Only carpools list the service times below the staff.
      if (type == "结伴拼车") addCarTimes(content, next, c);
      addRowEndLine(content, c.heights.high3, c);
      return nullptr;
    }
    if (row == 4 && type == "接送机") {
      addLabel(content, "航班延误费", {115, 5, 100, 20}, 14);
      const Value* delay = getMember(service, "cost_delay");
      // Laid out the same way flightDelayHeight measures: the first entry at y 27 and the second 5
      // points below it.
      if (delay && delay->is_array() && !delay->empty()) {
        const std::string first = SLCommonUtils::emptyString((*delay)[0]);
        const double h1 = TextMeasure::height(first, Font::boldSystem(14), c.width - 130);
        addLabel(content, first, {115, 27, c.width - 130, h1}, 14, "#000000", 0);
        if (delay->size() > 1) {
          const std::string second = SLCommonUtils::emptyString((*delay)[1]);
          const double h2 = TextMeasure::height(second, Font::system(12), c.width - 130);
          addLabel(content, second, {115, 32 + h1, c.width - 130, h2}, 12, kCaptionGrey, 0);
        }
      }
      return nullptr;
    }
    // A row 4 that reaches this point belongs to a carpool.
    if (row == 4) {
      addLabel(content, "温馨提示", {115, 5, 100, 20}, 14);
      const std::string notes = detail_layout::unescapeLineBreaks(text(service, "field8"));
      const double h = TextMeasure::height(notes, Font::named("Heiti SC", 14), c.width - 130);
      addLabel(content, notes, {115, 27, c.width - 130, h}, 14, "#000000", 0);
    }
    // Any other row number draws nothing for these two types.
    return nullptr;
  }
  // 包车畅游 starts its standard at y 0 with no notice. Its row 4 stays empty, matching a high4 of 0.
  if (type == "包车畅游") {
    if (row == 2) {
      auto picture = addCarStandard(content, 0, c);
      addRowEndLine(content, c.heights.high2, c);
      return picture;
    }
    if (row == 3) {
      addCarTimes(content, addCarStaff(content, c), c);
      addRowEndLine(content, c.heights.high3, c);
    }
    return nullptr;
  }
  // These three types have content only in row 2. 配套服务 shows c.strTitle in place of the service's
  // traffic text.
  if ((type == "美食娱乐" || type == "门票" || type == "配套服务") && row == 2) {
    addLabel(content, "服务标准", {15, 0, 100, 30}, 14);
    auto picture = addPicture(content, 30, c);
    const std::string shown =
        detail_layout::unescapeLineBreaks(type == "配套服务" ? c.strTitle : text(service, "traffic"));
    // The label is given 10 points more than the measured text.
    const double h = TextMeasure::height(shown, Font::named("Heiti SC", 14), c.width - 130) + 10;
    addLabel(content, shown, {115, 30, c.width - 130, h}, 14, "#000000", 0);
    return picture;
  }
  return nullptr;
}

void buildInfoRow(View& content, const DetailRowContext& c) {
  content.setBackgroundColor("#EEEEEE");
  const auto captions = detail_layout::infoCaptions(c.strType, c.strBidding, c.heights.high5);
  const bool guide = detail_layout::hasGuideEntry(c.strType, c.strBidding);
  const bool captioned = detail_layout::hasInfoCaptions(c.strType);
  // Entries start 15 points down. A guide entry is 70 tall with a pitch of 85, and the others are
  // 40 tall with a pitch of 55. So two plain entries end at y 110, which is high5 without a guide.
  double y = 15;
  for (size_t i = 0; i < captions.size(); ++i) {
    // Only the first entry can be the guide's, and only when hasGuideEntry holds.
    const bool guideEntry = guide && i == 0;
    auto entry = std::make_shared<View>(Rect{0, y, c.width, guideEntry ? 70.0 : 40.0});
    entry->setBackgroundColor("white");
    content.addSubview(entry);
    auto handler = c.onInfoEntry;
    std::weak_ptr<View> weakEntry = entry;
    // The closure holds the entry weakly, so the recognizer does not keep its own view alive. The
    // handler receives the entry, and its labels tell which caption was tapped.
    addTap(*entry, c, [handler, weakEntry](TapGestureRecognizer&) {
      if (auto e = weakEntry.lock(); e && handler) handler(*e);
    });
    y += guideEntry ? 85 : 55;
    // Types without captions get plain white bars that still take taps.
    if (!captioned) continue;
    addLabel(*entry, captions[i], {15, 0, 100, 40}, 14, kCaptionGrey);
    if (!guideEntry) {
      // A plain entry shows its caption on the left and the see-details text on the right.
      auto more = addLabel(*entry, kSeeDetails, {c.width - 145, 0, 130, 40}, 13, kAccent);
      more->setTextAlignment(TextAlignment::Right);
      continue;
    }
    // The name, mobile and wechat come from the reply's bidder. A non-object bidder reads as empty
    // strings.
    const Value& bidder = objectOf(c.reply ? getMember(*c.reply, "bidder") : nullptr);
    auto name = addLabel(*entry, text(bidder, "name"), {c.width / 2 - 65, 0, 130, 40}, 13);
    name->setTextAlignment(TextAlignment::Center);
    auto phone = std::make_shared<ImageView>("phone");
    phone->setDecorative(true);  // the number beside it says what it is
    phone->setFrame({c.width - 165, 12, 15, 15});
    entry->addSubview(phone);
    auto mobile = addLabel(*entry, text(bidder, "mobile"), {c.width - 145, 0, 130, 40}, 13, kAccent);
    mobile->setTextAlignment(TextAlignment::Right);
    // Interaction is enabled on the number label, which carries its own recognizer inside an entry
    // that is itself tappable.
    mobile->setUserInteractionEnabled(true);
    auto dial = c.onGuideNumber;
    std::weak_ptr<Label> weakMobile = mobile;
    addTap(*mobile, c, [dial, weakMobile](TapGestureRecognizer&) {
      if (auto m = weakMobile.lock(); m && dial) dial(*m);
    });
    addLine(*entry, {15, 39, c.width - 30, 1});
    auto shape = std::make_shared<ImageView>("Shape");
    shape->setDecorative(true);
    shape->setFrame({c.width - 167, 52, 17, 15});
    entry->addSubview(shape);
    auto wechat = addLabel(*entry, text(bidder, "wechat"), {c.width - 145, 40, 130, 30}, 13, kAccent);
    wechat->setTextAlignment(TextAlignment::Right);
  }
}

void buildPriceRow(View& content, const DetailRowContext& c) {
  content.setBackgroundColor("#EEEEEE");
  // This dereferences c.reply, so callers must set it.
  const Value& reply = *c.reply;
  const std::vector<std::pair<const char*, std::string>> pairs = {
      {"订单号:", text(reply, "ordid")},
      {"下单时间:", text(reply, c.strType == "配套服务" ? "date" : "time")},
      {"总额:", text(reply, "price")},
      {"优惠:", text(reply, "prfprice")},
      {"已支付:", text(reply, "payfee")}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    const double y = 10 + 20 * static_cast<double>(i);
    addLabel(content, pairs[i].first, {15, y, 70, 15}, 13);
    // What was paid stands out.
    addLabel(content, pairs[i].second, {85, y, c.width - 100, 15}, 13, i + 1 == pairs.size() ? kAccent : "#000000");
  }
  // The action bar covers y 120 to 170, the bottom of the 170-point row.
  auto bar = std::make_shared<View>(Rect{0, 120, c.width, 50});
  content.addSubview(bar);
  // Any strConfirm other than "0" leaves the bar clear and without buttons.
  if (c.strConfirm != "0") {
    bar->setBackgroundColor("clear");
    return;
  }
  bar->setBackgroundColor("white");
  auto target = c.target;
  auto makeButton = [&](const char* title, double x, bool accent) {
    auto button = std::make_shared<Button>(title);
    // The bar sits at y 120 of the row and the buttons at y 125 of it.
    button->setFrame({x, 5, 96, 30});
    if (accent) {
      button->setBackgroundColor(kAccent);
      button->setTitleColor("#FFFFFF");
    } else {
      button->setBackgroundImage("Rectangle 200");
      button->setTitleColor(kCaptionGrey);
    }
    bar->addSubview(button);
    return button;
  };
  // The rightmost button sits 15 points from the edge, and a second button sits 10 points to its
  // left.
  const double right = c.width - 15 - 96;
  if (c.strStatus == "待付款") {
    auto pay = makeButton(kPayNow, right, true);
    auto cancel = makeButton(kCancelTrip, right - 10 - 96, false);
    // Each button reports its own title, which pressBottom uses to tell paying from cancelling.
    for (const auto& button : {pay, cancel}) {
      auto onBottom = c.onBottom;
      std::string title = button->title();
      button->addTarget(target, [onBottom, title] {
        if (onBottom) onBottom(title);
      });
    }
  } else if (c.strStatus == "待评价") {
    auto onBottom = c.onBottom;
    makeButton(kReview, right, true)->addTarget(target, [onBottom] {
      if (onBottom) onBottom(kReview);
    });
  } else if (c.strStatus == "待确认") {
    auto onConfirm = c.onConfirm;
    makeButton(kConfirm, right, true)->addTarget(target, [onConfirm] {
      if (onConfirm) onConfirm();
    });
  }
}

}  // namespace selvaro::detail_rows
