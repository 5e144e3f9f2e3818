#pragma once
// The ready-made footer under a table's rows that loads the next page: a person pulling the table past its last
// row (or tapping the footer) starts refreshing and runs the refreshing handler once; the screen ends it when
// the page has arrived, or marks that nothing more will come. Attach with TableView::setLoadMoreFooter.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/TargetActions.h"
#include "platform/ui/View.h"

namespace selvaro {

class LoadMoreFooter : public View {
 public:
  enum class State { Idle, Refreshing, NoMoreData };
  static constexpr double kHeight = 44;
  static constexpr const char* kIdleText = "加载更多";
  static constexpr const char* kRefreshingText = "正在加载...";
  static constexpr const char* kNoMoreDataText = "没有更多了";

  LoadMoreFooter();
  explicit LoadMoreFooter(std::function<void()> refreshingHandler) : LoadMoreFooter() {
    setRefreshingHandler(std::move(refreshingHandler));
  }

  // Replaces the handler; runs as long as the footer has it.
  void setRefreshingHandler(std::function<void()> handler);
  // Replaces the handler; runs while the target lives (a released screen is never called).
  void setRefreshingTarget(std::weak_ptr<void> target, std::function<void()> action);

  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }
  // From Idle only: Refreshing, then the handler. Nothing in the other states.
  void beginRefreshing();
  // Refreshing becomes Idle; NoMoreData stays.
  void endRefreshing();
  void endRefreshingWithNoMoreData();
  // NoMoreData becomes Idle.
  void resetNoMoreData();

  void setTitle(std::string title, State state) { titles_[state] = std::move(title); }
  std::string title(State state) const;

  std::string displayText() const override { return title(state_); }
  std::string kind() const override { return "load-more"; }
  std::string renderLine() const override { return "(" + kind() + ") " + displayText(); }
  bool acceptsTap() const override { return state_ == State::Idle; }
  bool tap() override;

 private:
  State state_ = State::Idle;
  std::map<State, std::string> titles_;
  TargetActions handler_;
};

}  // namespace selvaro
