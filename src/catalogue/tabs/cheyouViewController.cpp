#include "catalogue/tabs/cheyouViewController.h"

#include <cmath>
#include <string>

#include "catalogue/tabs/Public_LuXianCell.h"
#include "catalogue/tabs/Public_PinCheCell.h"
#include "catalogue/tabs/Public_WanLeCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace selvaro {

namespace {

constexpr double kTopSpace = 64;
constexpr double kStripHeight = 44;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 20;
constexpr double kButtonTop = 12;
constexpr double kMarkerHeight = 3;
constexpr const char* kTint = "#E1017E";  // RGB 225, 1, 126
constexpr std::array<const char*, cheyouViewController::kPages> kPageTitles{"车游路线", "正在拼车", "当地玩乐"};
constexpr std::array<double, cheyouViewController::kPages> kRowHeights{260, 230, 260};

double buttonX(int index) {
  double gap = (Window::screenBounds().width - 3 * kButtonWidth) / 4;
  return gap + index * (gap + kButtonWidth);
}

}  // namespace

void cheyouViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor("white");
  Rect screen = Window::screenBounds();

  auto strip = std::make_shared<View>(Rect{0, kTopSpace, screen.width, kStripHeight});
  strip->setBackgroundColor("white");
  root->addSubview(strip);
  std::weak_ptr<cheyouViewController> weak = selfAs<cheyouViewController>();
  for (int i = 0; i < kPages; ++i) {
    auto button = std::make_shared<Button>(kPageTitles[i]);
    button->setTag(i);
    button->setTitleColor("darkGray");
    button->setFrame({buttonX(i), kButtonTop, kButtonWidth, kButtonHeight});
    button->addTarget(weak, [weak, i] {
      if (auto self = weak.lock()) self->pageButtonTapped(i);
    });
    strip->addSubview(button);
    arrayButton.push_back(button);
  }
  topMoveLineView = std::make_shared<View>(Rect{buttonX(0), kButtonTop + kButtonHeight, kButtonWidth, kMarkerHeight});
  topMoveLineView->setBackgroundColor(kTint);
  strip->addSubview(topMoveLineView);

  double pagerTop = kTopSpace + kStripHeight;
  scrollView = std::make_shared<ScrollView>(Rect{0, pagerTop, screen.width, screen.height - pagerTop});
  scrollView->setBackgroundColor("#E9E9E9");
  scrollView->setPagingEnabled(true);
  scrollView->setContentSize({screen.width * kPages, screen.height - pagerTop});
  auto settled = [weak](ScrollView& pager) {
    auto self = weak.lock();
    double width = pager.frame().width;
    if (self && width > 0) self->pageShown(static_cast<int>(std::floor(pager.contentOffset().x / width)));
  };
  scrollView->setDidEndDeceleratingHandler(settled);
  scrollView->setDidEndScrollingAnimationHandler(settled);
  root->addSubview(scrollView);

  buildTable(0);
}

std::shared_ptr<TableView>& cheyouViewController::tableForPage(int page) {
  return page == 0 ? tableView0 : page == 1 ? tableView1 : tableView2;
}

void cheyouViewController::buildTable(int page) {
  auto& table = tableForPage(page);
  if (table) return;
  Rect pager = scrollView->frame();
  table = std::make_shared<TableView>(Rect{pager.width * page, 0, pager.width, pager.height});
  table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  table->setBackgroundColor("clear");
  table->setContentInset({10, 0, 0, 0});
  table->setContentOffset({0, -10});
  table->setRowHeight(kRowHeights[page]);
  table->setDataSource(selfAs<TableViewDataSource>());
  table->setDelegate(selfAs<TableViewDelegate>());
  scrollView->addSubview(table);
  table->reloadData();
}

void cheyouViewController::pageButtonTapped(int index) {
  if (index < 0 || index >= kPages) return;
  moveMarker(index);
  scrollView->setContentOffset({scrollView->frame().width * index, 0}, true);
}

void cheyouViewController::pageShown(int page) {
  if (page < 0 || page >= kPages) return;
  buildTable(page);
  moveMarker(page);
}

void cheyouViewController::moveMarker(int index) {
  auto marker = topMoveLineView;
  Rect target = marker->frame();
  target.x = buttonX(index);
  View::animate(kMarkerSeconds, [marker, target] { marker->setFrame(target); });
}

int cheyouViewController::pageOf(const TableView& tableView) const {
  if (&tableView == tableView1.get()) return 1;
  if (&tableView == tableView2.get()) return 2;
  return 0;
}

int cheyouViewController::numberOfRowsInSection(TableView& /*tableView*/, int /*section*/) { return kRowsPerPage; }

std::shared_ptr<TableViewCell> cheyouViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath) {
  return cellForPage(tableView, pageOf(tableView), indexPath);
}

std::shared_ptr<TableViewCell> cheyouViewController::cellForPage(TableView& tableView, int page,
                                                                 const IndexPath& /*indexPath*/) {
  switch (page) {
    case 1:
      return Public_PinCheCell::cellWithTableView(tableView);
    case 2:
      return Public_WanLeCell::cellWithTableView(tableView);
    default:
      return Public_LuXianCell::cellWithTableView(tableView);
  }
}

std::shared_ptr<TableViewCell> cheyouViewController::plainCell(TableView& tableView, const std::string& text) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
  cell->textLabel()->setText(text);
  return cell;
}

}  // namespace selvaro
