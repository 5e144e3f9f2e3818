/*
 * Checks the booking headers and rows against the notifications that pick and count cells post.
 * Helpers post date, choice and person-count notifications straight through the default center
 * with no object. Each test builds its views first, then posts, then reads their text fields,
 * labels and buttons, so a view must exist before the post it should show. Tap actions are tied to
 * an owner, and resetting that owner stops the action. The transfer tab view reports taps to a
 * delegate and moves its underline only through setType and topMovelineMove.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "booking/cells/SLIconHeadCell.h"
#include "booking/cells/SLReserveHeaderView.h"
#include "booking/cells/SLReserveTextFieldCell.h"
#include "booking/cells/SLSplicePersonView.h"
#include "booking/cells/SLTravelPersonView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace selvaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Posts a date pick as a date cell would, with the calendar kind as a decimal string; e.g.
// postDate("2026-12-21", 1) sends {"value":"2026-12-21","type":"1"}.
void postDate(const std::string& day, int type) {
  NotificationCenter::defaultCenter().post(kNotificationDateCellChangeValue, {},
                                           Value{{"value", day}, {"type", std::to_string(type)}});
}

// Posts a choice pick with the same text as title and value and the group number as a string in
// "type".
void postChoice(const std::string& title, int type) {
  NotificationCenter::defaultCenter().post(kNotificationTimeCellChangeValue, {},
                                           Value{{"title", title}, {"value", title}, {"type", std::to_string(type)}});
}

// Posts the three person counts in the order adult, child, infant, each under its own
// notification, as the counters would.
void postPersons(const char* adult, const char* child, const char* baby) {
  auto& center = NotificationCenter::defaultCenter();
  center.post(kNotificationRealPerson1ChangeValue, {}, Value{{"value", adult}});
  center.post(kNotificationRealPerson2ChangeValue, {}, Value{{"value", child}});
  center.post(kNotificationRealPerson3ChangeValue, {}, Value{{"value", baby}});
}

using HeadersAndRowsTest = CellTest;

// Which header shows which pick: by its name, the date kind or choice group it follows.
TEST_F(HeadersAndRowsTest, SectionHeadersShowThePicksTheirNamesFollow) {
  // There are nine headers but only eight steps, so the last column stays empty in every row of
  // kExpected.
  const char* kNames[] = {"用车日期", "预约日期",       "出行时间",       "返回时间", "用车时间",
                          "入园种类", "第一日入园种类", "第二日入园种类", "联系人"};
  struct Step {
    const char* what;
    std::function<void()> post;
  };
  // Each row of kExpected is read right after its step, so a later post must leave the earlier
  // columns as they were unless the expected row changes them.
  const Step kSteps[] = {
      {"car date", [] { postDate("2026-12-20", 0); }},
      {"reservation date", [] { postDate("2026-12-21", 1); }},
      {"outbound", [] { postDate("2026-12-22", 2); }},
      {"return", [] { postDate("2026-12-25", 3); }},
      {"hour", [] { postChoice("11:00", 0); }},
      {"park kind, one day", [] { postChoice("迪士尼公园", 1); }},
      {"park kind, first day", [] { postChoice("迪士尼海洋", 2); }},
      {"park kind, second day", [] { postChoice("迪士尼公园", 3); }},
  };
  // Every header exists before the first post, so each one hears every step.
  std::vector<std::shared_ptr<SLReserveHeaderView>> headers;
  for (const char* name : kNames) {
    auto header = std::make_shared<SLReserveHeaderView>(Rect{0, 0, 375, 50});
    header->setNameText(name, "请选择", false);
    headers.push_back(header);
  }
  std::vector<std::vector<std::string>> shown;
  for (const auto& step : kSteps) {
    step.post();
    std::vector<std::string> now;
    // text() is read rather than displayText(), so a header with no pick gives "" rather than its
    // prompt.
    for (auto& h : headers) now.push_back(h->textField->text());
    shown.push_back(now);
  }
  // Rows: after each step; columns: the headers in the order of kNames.
  const std::vector<std::vector<std::string>> kExpected = {
      {"2026-12-20", "", "", "", "", "", "", "", ""},
      {"2026-12-20", "2026-12-21", "", "", "", "", "", "", ""},
      {"2026-12-20", "2026-12-21", "2026-12-22", "", "", "", "", "", ""},
      {"2026-12-20", "2026-12-21", "2026-12-22", "2026-12-25", "", "", "", "", ""},
      // an hour slot shows on every header named with "时间"
      {"2026-12-20", "2026-12-21", "11:00", "11:00", "11:00", "", "", "", ""},
      {"2026-12-20", "2026-12-21", "11:00", "11:00", "11:00", "迪士尼公园", "", "", ""},
      {"2026-12-20", "2026-12-21", "11:00", "11:00", "11:00", "迪士尼公园", "迪士尼海洋", "", ""},
      {"2026-12-20", "2026-12-21", "11:00", "11:00", "11:00", "迪士尼公园", "迪士尼海洋", "迪士尼公园", ""},
  };
  // Both tables must have one row per step before the rows are compared by index.
  ASSERT_EQ(shown.size(), kExpected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(kSteps[i].what);
    EXPECT_EQ(shown[i], kExpected[i]);
  }
}

TEST_F(HeadersAndRowsTest, TheCarHeadersPromptUntilAValueIsPickedAndOpenTheirSection) {
  auto date = std::make_shared<SLReserveHeaderView>(Rect{0, 0, 375, 50});
  date->setNameText(SLReserveHeaderView::kCarDateName, SLReserveHeaderView::kCarDatePrompt, false);
  auto hour = std::make_shared<SLReserveHeaderView>(Rect{0, 0, 375, 50});
  hour->setNameText(SLReserveHeaderView::kCarTimeName, SLReserveHeaderView::kCarTimePrompt, false);
  EXPECT_EQ(date->nameLabel->text(), "用车日期");
  EXPECT_EQ(date->textField->displayText(), "请选择用车日期");
  EXPECT_EQ(hour->nameLabel->text(), "用车时间");
  EXPECT_EQ(hour->textField->displayText(), "请选择时间");
  EXPECT_FALSE(hour->textField->enabled());  // shows the pick; nobody types into it

  // A header of another form's kind leaves the car date alone.
  postDate("2026-12-21", 1);
  EXPECT_EQ(date->textField->displayText(), "请选择用车日期");
  postChoice("迪士尼公园", 0);  // not an hour slot
  EXPECT_EQ(hour->textField->displayText(), "请选择时间");
  hour->setTextContent("14:00");  // a form redrawing from its model
  EXPECT_EQ(hour->textField->displayText(), "14:00");

  // The owner lives only through this shared_ptr; the action given to addTarget runs only while
  // the owner is alive.
  std::vector<int> tags;
  auto owner = std::make_shared<int>(0);
  hour->addTarget(
      owner, [&](int tag) { tags.push_back(tag); }, 101);
  // frontBtn is added last, so it is the topmost subview and takes taps over the header's label
  // and field.
  ASSERT_FALSE(hour->subviews().empty());
  EXPECT_EQ(hour->subviews().back(), hour->frontBtn);  // on top of the header
  EXPECT_TRUE(hour->frontBtn->tap());
  owner.reset();  // the form is gone: its action no longer runs
  EXPECT_TRUE(hour->frontBtn->tap());
  EXPECT_THAT(tags, ElementsAre(101));
  EXPECT_FALSE(date->frontBtn);  // no target, no button
}

TEST_F(HeadersAndRowsTest, TextRowsFollowThePicksTheirTitlesNameAndReadOnlyRowsTakeNoTyping) {
  auto dateRow = std::make_shared<SLReserveTextFieldCell>();
  dateRow->setNameText("出行日期", "请选择日期", false);
  auto hourRow = std::make_shared<SLReserveTextFieldCell>();
  hourRow->setNameText("接机时间", "请选择时间", false);
  auto nameRow = std::make_shared<SLReserveTextFieldCell>();
  // A new text row has its own placeholder until setNameText gives it another.
  EXPECT_EQ(nameRow->textField->placeholder(), "请输入您的姓名");
  nameRow->setNameText("姓名", "请输入姓名", true);
  // The arrow icon is hidden for this row yet keeps its image name, so hiding does not clear it.
  EXPECT_TRUE(nameRow->tightIcon->hidden());
  EXPECT_EQ(nameRow->tightIcon->imageName(), "arrow1");

  postDate("2026-12-20", 3);    // any calendar kind
  postChoice("迪士尼公园", 1);  // not an hour
  // The date row takes a date of any kind, the hour row ignores a choice of group 1, and the name
  // row takes neither.
  EXPECT_EQ(dateRow->textField->text(), "2026-12-20");
  EXPECT_EQ(hourRow->textField->text(), "");
  EXPECT_EQ(nameRow->textField->text(), "");
  // A choice of group 0 reaches the hour row and leaves the date row's value in place.
  postChoice("09:00", 0);
  EXPECT_EQ(hourRow->textField->text(), "09:00");
  EXPECT_EQ(dateRow->textField->text(), "2026-12-20");

  // The pay screen's contact rows: set by the program, not editable, never posting.
  CellRecorder recorder;
  // Set with false: the value shows, and the insertText below is refused.
  nameRow->setText("王五", false);
  auto coupon = std::make_shared<SLIconHeadCell>();
  coupon->setImage("lianxiren", "出行联系人信息", true);
  EXPECT_EQ(coupon->textField->placeholder(), "请输入优惠劵");
  // The coupon field is hidden on this icon row, while its placeholder is still set.
  EXPECT_TRUE(coupon->textField->hidden());
  EXPECT_EQ(coupon->iconImage->imageName(), "lianxiren");
  EXPECT_FALSE(nameRow->textField->insertText("x"));
  EXPECT_EQ(nameRow->textField->text(), "王五");
  // Neither the program's setText nor the refused insert posted anything.
  EXPECT_THAT(recorder.posted, IsEmpty());
}

TEST_F(HeadersAndRowsTest, PersonHeadersShowTheCountsAsTheCountersChange) {
  auto travel = std::make_shared<SLTravelPersonView>(Rect{0, 0, 375, 94});
  auto splice = std::make_shared<SLSplicePersonView>(Rect{0, 0, 375, 94});
  // Reads the three count labels as adult/child/infant, e.g. "3/1/0".
  auto counts = [](auto& view) {
    return view->realPerson1->text() + "/" + view->realPerson2->text() + "/" + view->realPerson3->text();
  };
  EXPECT_EQ(counts(travel), "0/0/0");
  std::vector<std::string> texts;
  // Only the Label subviews are kept, in subview order, so buttons and images drop out.
  for (auto& v : travel->subviews())
    if (auto label = std::dynamic_pointer_cast<Label>(v)) texts.push_back(label->text());
  EXPECT_THAT(texts, ElementsAre("出行人数", "成人", "0", "儿童", "0", "婴儿", "0"));

  // Both headers hear the same posts.
  postPersons("3", "1", "0");
  EXPECT_EQ(counts(travel), "3/1/0");
  EXPECT_EQ(counts(splice), "3/1/0");
  // Each view has its own setter, and each call changes only that view.
  travel->setPersonsNumberWithAdult("2", "0", "1");
  splice->setPersonWithAdult("1", "1", "1");
  EXPECT_EQ(counts(travel), "2/0/1");
  EXPECT_EQ(counts(splice), "1/1/1");

  std::vector<int> tags;
  auto owner = std::make_shared<int>(0);
  travel->addTarget(
      owner, [&](int tag) { tags.push_back(tag); }, 102);
  splice->addTarget(
      owner, [&](int tag) { tags.push_back(tag); }, 102);
  // The travel header's button covers a 50-point strip; the splice view's button starts below its
  // tab bar, at kTabBarHeight.
  EXPECT_EQ(travel->frontBtn->frame().height, 50);
  EXPECT_EQ(splice->frontBtn->frame().y, SLSplicePersonView::kTabBarHeight);
  // Both buttons carry tag 102, so each tap records it once.
  travel->frontBtn->tap();
  splice->frontBtn->tap();
  EXPECT_THAT(tags, ElementsAre(102, 102));

  // A released header hears nothing more, and the posts go on without it.
  std::weak_ptr<Label> gone = travel->realPerson1;
  // Releasing the only strong reference frees the travel view and its labels; later posts must
  // still reach the splice view.
  travel.reset();
  postPersons("4", "0", "0");
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(counts(splice), "4/0/0");
}

// Records the tab taps it is told of; changes nothing itself, as the transfer form decides.
class TabLog : public SLSplicePersonViewDelegate {
 public:
  // Records title and tag, e.g. "送机/1" for the right tab.
  void splicePersonView(SLSplicePersonView&, Button& sender) override {
    taps.push_back(sender.currentTitle() + "/" + std::to_string(sender.tag()));
  }
  std::vector<std::string> taps;
};

TEST_F(HeadersAndRowsTest, TheTransferTabsReportTapsAndTheUnderlineFollowsTheKind) {
  auto view = std::make_shared<SLSplicePersonView>(Rect{0, 0, 375, 94});
  EXPECT_TRUE(view->lineUnderPickUp());
  EXPECT_EQ(view->topMoveLineView->frame().x, view->leftBtn->frame().x);
  // Two buttons taking 200 points leave 175 of the 375, split into three gaps of 58.33: the left
  // button starts at 58.33, the right at 2 × 58.33 + 100 = 216.67.
  EXPECT_DOUBLE_EQ(view->leftBtn->frame().x, (375 - 200) / 3.0);
  EXPECT_DOUBLE_EQ(view->rightBtn->frame().x, 2 * (375 - 200) / 3.0 + 100);

  view->leftBtn->tap();  // no delegate: nothing happens
  auto log = std::make_shared<TabLog>();
  view->setDelegate(log);
  view->rightBtn->tap();
  view->leftBtn->tap();
  EXPECT_THAT(log->taps, ElementsAre("送机/1", "接机/0"));
  EXPECT_TRUE(view->lineUnderPickUp());  // the view itself changes nothing

  struct Case {
    const char* type;
    bool underPickUp;
  };
  // Only "接机" puts the line under the left tab; every other type, the empty and the combined one
  // included, puts it under the right.
  for (const Case& c : {Case{"送机", false}, Case{"接机", true}, Case{"", false}, Case{"接送机", false}}) {
    SCOPED_TRACE(c.type);
    view->setType(c.type);
    EXPECT_EQ(view->lineUnderPickUp(), c.underPickUp);
    EXPECT_EQ(view->topMoveLineView->frame().x, (c.underPickUp ? view->leftBtn : view->rightBtn)->frame().x);
  }
  // topMovelineMove toggles the line: after the last case it is under the right tab, so it moves
  // left, then back.
  view->topMovelineMove();
  EXPECT_TRUE(view->lineUnderPickUp());
  view->topMovelineMove();
  EXPECT_FALSE(view->lineUnderPickUp());
}

}  // namespace
}  // namespace selvaro::testing
