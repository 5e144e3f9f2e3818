// The summary header: images by type name, the particulars by model class, the title's size.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "booking/models/BookingModelChoice.h"
#include "booking/models/SLReserveBlockModel.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

// Bundles the view under test so each case can read its particulars label with one call.
struct Header {
  std::shared_ptr<TravelDetailsTopView> view;
  // The particulars are one text in labTop2, with lines joined by "\n". Every expected value in
  // this file is compared against that whole text.
  std::string particulars() const { return view->labTop2()->text(); }
};

// Set up as the pay screen does: type, title, time and persons, layout, then the model decoded from the reply.
Header makeHeader(const std::string& type, const Value& reply, bool withModel = true, const std::string& time = "",
                  const std::string& num = "") {
  // The view spans the full screen width. TitleShrinksUntilItLeavesRoomForTheTypeName subtracts
  // 120 from that width to get the title's wrap width.
  Header h{std::make_shared<TravelDetailsTopView>(Rect{0, 0, Window::screenBounds().width, 150})};
  // When withModel is false nothing is decoded and model stays null, so the title below falls back
  // to the reply's "title" field.
  auto model = withModel ? decodeOrderModel(type, OrderScreen::Pay, reply) : nullptr;
  h.view->setStrTravelType(type);
  h.view->setStrTitle(model ? model->title() : getString(reply, "title"));
  h.view->setStrTime(time);
  h.view->setStrNum(num);
  // Layout runs after type, title, time and persons are set and before the model is attached. This
  // is the order the comment above gives, and UnknownTypeWithAModelStillShowsTitleAndParticulars
  // repeats it by hand.
  h.view->layoutForTopView();
  h.view->setReserveModel(model);
  return h;
}

// The type name picks the model class, and the class picks the particulars' labels and lines.
// Transfers order start and end by otype: a pick-up (or a null otype) goes airport first, a
// drop-off hotel first. Charter and carpool take persons from field7 when person is empty or null.
TEST(TravelDetailsTopView, ParticularsFollowTheModelClass) {
  AppHarness app;
  struct Case {
    const char* name;
    const char* type;
    Value reply;
    const char* expected;
  };
  // Each reply holds only the fields its model reads, so an expected line can come from nowhere
  // but the field named in it.
  const Case kCases[] = {
      {"pick-up: from the airport to the hotel",
       "接送机",
       {{"date", "2026-05-01 10:00"},
        {"otype", "接机"},
        {"airport", "成田机场"},
        {"hotel_name", "新宿酒店"},
        {"person", "2成人"}},
       "预计到达时间: 2026-05-01 10:00\n起点: 成田机场\n终点: 新宿酒店\n人数: 2成人"},
      {"drop-off: from the hotel to the airport",
       "接送机",
       {{"date", "2026-05-03"},
        {"otype", "送机"},
        {"airport", "成田机场"},
        {"hotel_name", "新宿酒店"},
        {"person", "1成人"}},
       "预计到达时间: 2026-05-03\n起点: 新宿酒店\n终点: 成田机场\n人数: 1成人"},
      {"a transfer without a kind is a pick-up",
       "接送机",
       {{"date", "2026-05-03"},
        {"otype", nullptr},
        {"airport", "关西机场"},
        {"hotel_name", "难波酒店"},
        {"person", "3"}},
       "预计到达时间: 2026-05-03\n起点: 关西机场\n终点: 难波酒店\n人数: 3"},
      {"charter with persons",
       "包车畅游",
       {{"date", "2026-06-01"}, {"address", "京都站"}, {"person", "4人"}},
       "出发时间: 2026-06-01\n出发地点: 京都站\n人数: 4人"},
      {"charter without persons falls back to field7",
       "定制包车",
       {{"date", "2026-06-01"}, {"address", "京都站"}, {"person", ""}, {"field7", "成人2 儿童1"}},
       "出发时间: 2026-06-01\n出发地点: 京都站\n人数: 成人2 儿童1"},
      {"carpool with a null person",
       "结伴拼车",
       {{"date", "2026-06-02"}, {"address", "大阪站"}, {"person", nullptr}, {"field7", "2人"}},
       "出发时间: 2026-06-02\n出发地点: 大阪站\n人数: 2人"},
      {"service: date and quantity", "WIFI", {{"date", "2026-07-01"}, {"nums", "2"}}, "预约时间: 2026-07-01\n数量: 2"},
      {"ticket: date and persons",
       "门票",
       {{"date", "2026-07-02"}, {"person", "成人1"}},
       "预约时间: 2026-07-02\n人数: 成人1"},
      {"food shows the reply's time and persons, not the model's",
       "美食娱乐",
       {{"date", "2026-07-03"}, {"person", "模型人数"}},
       "预约时间: 18:30\n人数: 3位"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case passes the same time "18:30" and persons "3位". The food case proves the view
    // shows them, and the other cases prove they ignore them in favour of the model's date and
    // persons.
    auto h = makeHeader(c.type, c.reply, true, "18:30", "3位");
    EXPECT_EQ(h.particulars(), c.expected);
    // The title label carries the type name, not the order title; the order title goes to labTop1.
    EXPECT_EQ(h.view->labTitle()->text(), c.type);
  }
}

// Without a model, a package still builds particulars from the time and persons strings and uses a
// title font of 16 with the charter logo. Another type shows no particulars, puts the title in
// labTop1 and uses font size 20.
TEST(TravelDetailsTopView, OrdersWithoutAModel) {
  AppHarness app;
  auto package = makeHeader("自由行套餐", {{"title", "东京五日"}}, false, "2026-08-01", "2人");
  EXPECT_EQ(package.particulars(), "预约时间: 2026-08-01\n人数: 2人");
  EXPECT_EQ(package.view->labTitle()->fontSize(), 16);
  EXPECT_EQ(package.view->viewLogo()->imageName(), "baocheD");

  auto other = makeHeader("行程制定", {{"title", "定制行程"}}, false, "2026-08-01", "2人");
  EXPECT_EQ(other.particulars(), "");
  EXPECT_EQ(other.view->labTop1()->text(), "定制行程");
  EXPECT_EQ(other.view->labTitle()->fontSize(), 20);
}

// Each type name maps to a logo image and a background colour. selectProType joins them with "."
// (for example "baocheD.#F18434"). An unknown or empty type gives "." and leaves both images
// empty.
TEST(TravelDetailsTopView, ImagesByTypeName) {
  AppHarness app;
  struct Case {
    const char* type;
    const char* logo;
    const char* background;
  };
  const Case kCases[] = {
      {"包车畅游", "baocheD", "#F18434"},
      {"自由行套餐", "baocheD", "#F18434"},
      {"定制包车", "baocheD", "#F18434"},
      {"接送机", "jiesongjiD", "#019FE8"},
      {"美食娱乐", "meishiD", "#FF5A5F"},
      {"门票", "menpiaoD", "#22C2CD"},
      {"配套服务", "fuwuD", "#B1007C"},
      {"WIFI", "fuwuD", "#B1007C"},
      {"签证", "fuwuD", "#B1007C"},
      {"保险", "fuwuD", "#B1007C"},
      {"结伴拼车", "pincheD", "#80B644"},
      {"其他", "", ""},
      {"", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    // For the last two cases the expected value is "" + "." + "" = ".", the separator alone.
    EXPECT_EQ(TravelDetailsTopView::selectProType(c.type), std::string(c.logo) + "." + c.background);
    // The model is skipped here, so the images depend on the type name only.
    auto h = makeHeader(c.type, {{"title", "标题"}}, false);
    EXPECT_EQ(h.view->viewLogo()->imageName(), c.logo);
    EXPECT_EQ(h.view->viewBG()->imageName(), c.background);
  }
}

// The model is built directly instead of being decoded from a reply. This pairs a
// reservation-block model with a type name that has no images, and shows the title and departure
// particulars still come from the model.
TEST(TravelDetailsTopView, UnknownTypeWithAModelStillShowsTitleAndParticulars) {
  AppHarness app;
  auto model = std::make_shared<SLReserveBlockModel>();
  model->setAttributes(Value{{"title", "奈良一日"}, {"date", "2026-09-09"}, {"address", "奈良站"}, {"person", "2"}});
  // A fixed 375-point width is used here; nothing in this case depends on the title wrapping.
  TravelDetailsTopView view({0, 0, 375, 150});
  view.setStrTravelType("新类型");
  view.setStrTitle(model->title());
  view.layoutForTopView();
  view.setReserveModel(model);
  // No image is mapped to this type, so both image names stay empty even though a model is
  // attached.
  EXPECT_EQ(view.viewLogo()->imageName(), "");
  EXPECT_EQ(view.viewBG()->imageName(), "");
  EXPECT_EQ(view.labTop1()->text(), "奈良一日");
  EXPECT_EQ(view.labTop2()->text(), "出发时间: 2026-09-09\n出发地点: 奈良站\n人数: 2");
}

// The title starts at font size 18 and, if too tall, steps down in 0.2 steps until its height at
// the text width is at most 60. The particulars sit 15 below a title box of 40 (one line) or 80
// (wrapped), giving tops of 55 and 95. The shrunken case also lands at 95.
TEST(TravelDetailsTopView, TitleShrinksUntilItLeavesRoomForTheTypeName) {
  AppHarness app;
  // This is the width the title wraps at: the screen width less 120.
  const double textWidth = Window::screenBounds().width - 120;
  struct Case {
    const char* name;
    std::string title;
    double particularsTop;  // 15 under a one-line (40) or wrapped (80) title
    bool shrinks;
  };
  std::string two, three;
  // Per the case names, 20 and 40 repeats of one wide character wrap to two and three lines at
  // full size.
  for (int i = 0; i < 20; ++i) two += "长";
  for (int i = 0; i < 40; ++i) three += "长";
  const Case kCases[] = {
      {"one line", "京都一日游", 55, false},
      {"two lines fit at full size", two, 95, false},
      {"three lines are too high at full size", three, 95, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A date is given so the particulars block exists and has a position to check.
    auto h = makeHeader("包车畅游", {{"title", c.title}, {"date", "2026-06-01"}});
    const double size = h.view->labTop1()->fontSize();
    // The particulars' top shows whether the layout treated the title as one line or wrapped.
    EXPECT_EQ(h.view->labTop2()->frame().y, c.particularsTop);
    if (!c.shrinks) {
      EXPECT_EQ(size, 18);
      continue;
    }
    // The chosen size must fit within 60, while the next 0.2 step up must not. This pins the
    // result to the largest fitting step, not just any smaller size.
    EXPECT_LT(size, 18);
    EXPECT_LE(TextMetrics::height(c.title, size, textWidth), 60);
    // The largest size of the 0.2 steps that fits: one step up does not.
    EXPECT_GT(TextMetrics::height(c.title, size + 0.2, textWidth), 60);
  }
}

}  // namespace
}  // namespace selvaro
