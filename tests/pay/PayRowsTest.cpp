// The pay screen's own rows: pay methods, the total with its badge, and the sub-orders of a combined order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "booking/models/BookingModelChoice.h"
#include "pay/SLPayCountCell.h"
#include "pay/SLPayGroupCell.h"
#include "pay/SLPayGroupController.h"
#include "pay/SLPayMethodCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/AppHarness.h"

namespace selvaro {
namespace {

TEST(SLPayCountCell, TotalAndBadge) {
  AppHarness app;
  struct Case {
    const char* total;
    const char* cut;
    const char* price;
    const char* badge;  // "" when hidden
  };
  const Case kCases[] = {
      {"179", "20", "￥179", "已优惠￥20"}, {"0", "0", "￥0", ""},    {"-5", "15", "￥0.01", "已优惠￥15"},
      {"100", "0.5", "￥100", ""},          {"100", "", "￥100", ""}, {"100", "-3", "￥100", "已优惠￥-3"},
  };
  SLPayCountCell cell;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.total) + " / " + c.cut);
    cell.setCountMoney(c.total, c.cut);
    EXPECT_EQ(cell.priceLabel()->text(), c.price);
    EXPECT_EQ(cell.cutButton()->hidden(), *c.badge == '\0');
    if (*c.badge) {
      EXPECT_EQ(cell.cutButton()->title(), c.badge);
    }
  }
}

TEST(SLPayMethodCell, KindsAndTheSelectionMark) {
  AppHarness app;
  SLPayMethodCell cell;
  EXPECT_TRUE(cell.markedSelected());  // a new row starts selected
  cell.setPayType(1);
  EXPECT_EQ(cell.rightLabel()->text(), "使用微信支付");
  EXPECT_EQ(cell.payImageView()->imageName(), "weixinpay");
  cell.setPayType(7);  // unknown: unchanged
  EXPECT_EQ(cell.rightLabel()->text(), "使用微信支付");
  cell.payTypeChanged("使用支付宝");
  EXPECT_FALSE(cell.markedSelected());
  EXPECT_EQ(cell.selectBtn()->imageName(), "xuan2");
  cell.setPayType(0);
  EXPECT_EQ(cell.payImageView()->imageName(), "alipay");
  cell.payTypeChanged("使用支付宝");
  EXPECT_TRUE(cell.markedSelected());
}

TEST(PayRows, EachKindIsReusedOnlyAsItself) {
  AppHarness app;
  TableView table;
  auto method = SLPayMethodCell::cellWithTableView(table);
  auto count = SLPayCountCell::cellWithTableView(table);
  EXPECT_NE(method->reuseIdentifier(), count->reuseIdentifier());
}

std::shared_ptr<SLPayGroupController> groupOf(const Value& list) {
  SLPayGroupController::Models models;
  for (const auto& entry : list)
    if (auto m = decodeCombinedEntry(entry)) models.push_back(m);
  auto controller = ViewController::create<SLPayGroupController>(SLPayGroupController::kNibName, models);
  controller->view();
  controller->payTableView()->layoutIfNeeded();
  return controller;
}

std::vector<std::string> labelsOf(const std::shared_ptr<TableViewCell>& cell) {
  auto* group = dynamic_cast<SLPayGroupCell*>(cell.get());
  if (group == nullptr) return {};
  std::vector<std::string> out = {group->typelable()->text(), group->typeImageView()->imageName(),
                                  group->oIdLable()->text(),  group->tittleLable()->text(),
                                  group->timeLable()->text(), group->startLable()->text(),
                                  group->endLable()->text()};
  if (auto* fly = dynamic_cast<SLPayGroupFlyCell*>(cell.get())) out.push_back(fly->countLable()->text());
  return out;
}

TEST(SLPayGroupController, OneRowPerKnownSubOrder) {
  AppHarness app;
  const Value list = {
      {{"type", "结伴拼车"},
       {"ordid", "A1"},
       {"title", "拼车去富士山"},
       {"date", "2026-05-01"},
       {"address", "新宿站"},
       {"person", "2人"}},
      {{"type", "门票"}, {"ordid", "X"}},  // not a combined-order kind: skipped
      {{"type", "接送机"},
       {"ordid", "B2"},
       {"title", "送机"},
       {"date", "2026-05-05"},
       {"otype", "送机"},
       {"airport", "羽田机场"},
       {"hotel_name", "银座酒店"},
       {"person", "1人"}},
      {{"type", "接送机"},
       {"ordid", "B3"},
       {"title", "接机"},
       {"date", "2026-05-01"},
       {"otype", nullptr},
       {"airport", "成田机场"},
       {"hotel_name", "上野酒店"},
       {"person", "3人"}},
  };
  auto group = groupOf(list);
  EXPECT_EQ(group->view()->frame().height, 540);
  auto table = group->payTableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(labelsOf(table->cellForRowAtIndexPath({0, 0})),
            (std::vector<std::string>{"包车畅游", "baocheD", "订单号:A1", "拼车去富士山", "出发时间: 2026-05-01",
                                      "出发地点: 新宿站", "人数: 2人"}));
  EXPECT_EQ(labelsOf(table->cellForRowAtIndexPath({0, 1})),
            (std::vector<std::string>{"接送机", "jiesongjiD", "订单号:B2", "送机", "航班到达时间: 2026-05-05",
                                      "起点: 银座酒店", "终点: 羽田机场", "人数: 1人"}));
  EXPECT_EQ(labelsOf(table->cellForRowAtIndexPath({0, 2})),
            (std::vector<std::string>{"接送机", "jiesongjiD", "订单号:B3", "接机", "航班到达时间: 2026-05-01",
                                      "起点: 成田机场", "终点: 上野酒店", "人数: 3人"}));
}

TEST(SLPayGroupController, OnlyUnknownSubOrdersGiveAnEmptyHeader) {
  AppHarness app;
  auto group = groupOf(Value::array({{{"type", "门票"}}, {{"type", "WIFI"}}, "not an entry"}));
  EXPECT_EQ(group->view()->frame().height, 0);
  EXPECT_EQ(group->payTableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
}  // namespace selvaro
