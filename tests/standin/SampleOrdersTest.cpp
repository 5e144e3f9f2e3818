// Every sample order of the stand-in as its owner meets it on the pay screen: each line of particulars in the
// summary header, or in each sub-order row of a combined order, carries its value.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandinPayFixture.h"
#include "pay/SLPayGroupCell.h"
#include "pay/SLPayGroupController.h"
#include "pay/TravelDetailsTopView.h"
#include "platform/ui/Label.h"

namespace selvaro {
namespace {

// The lines of a text that name a particular ("人数: ...", "订单号:...") but give it no value.
std::vector<std::string> linesWithoutValue(const std::string& text) {
  std::vector<std::string> empty;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
      if (line.find_first_not_of(' ', colon + 1) == std::string::npos) empty.push_back(line);
    }
    start = end + 1;
  }
  return empty;
}

class SampleOrdersOnThePayScreen : public StandinPayFixture {
 protected:
  // The particulars the screen shows for the order: the header's, or every sub-order row's.
  std::string particulars() {
    if (auto group = pay->payGroupVC()) {
      std::string text;
      auto table = group->payTableView();
      if (!table) return "(no sub-order table)";
      table->layoutIfNeeded();
      for (int row = 0; row < static_cast<int>(group->dataArray().size()); ++row) {
        auto cell = std::dynamic_pointer_cast<SLPayGroupCell>(table->cellForRowAtIndexPath({0, row}));
        if (!cell) return "(sub-order row " + std::to_string(row) + " not shown)";
        std::vector<std::shared_ptr<Label>> labels = {cell->oIdLable(), cell->timeLable(), cell->startLable(),
                                                      cell->endLable()};
        if (auto fly = std::dynamic_pointer_cast<SLPayGroupFlyCell>(cell)) labels.push_back(fly->countLable());
        for (const auto& label : labels) text += (label ? label->text() : "(missing):") + "\n";
      }
      return text;
    }
    auto header = std::dynamic_pointer_cast<TravelDetailsTopView>(pay->tableView()->tableHeaderView());
    return header && header->labTop2() ? header->labTop2()->text() : "";
  }
};

TEST_F(SampleOrdersOnThePayScreen, EveryParticularOfEverySampleOrderHasItsValue) {
  const Value* orders = getMember(server->data(), "orders");
  ASSERT_TRUE(orders);
  const Value* list = getMember(*orders, "list");
  ASSERT_TRUE(list && list->is_array() && !list->empty());
  for (const Value& order : *list) {
    const std::string id = getString(order, "id"), type = getString(order, "type");
    SCOPED_TRACE(id + " " + type);
    signInAs(getString(order, "username"));
    open(id, type);
    ASSERT_TRUE(app.runUntil([&] { return pay->tableView() != nullptr; })) << "the order's payment data arrived";

    const std::string text = particulars();
    EXPECT_FALSE(text.empty()) << "every sample type shows particulars";
    EXPECT_EQ(linesWithoutValue(text), std::vector<std::string>{}) << text;

    nav->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

}  // namespace
}  // namespace selvaro
