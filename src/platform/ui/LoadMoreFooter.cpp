#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/PromptLog.h"

namespace selvaro {

LoadMoreFooter::LoadMoreFooter() : View(Rect{0, 0, 0, kHeight}) {
  titles_ = {{State::Idle, kIdleText}, {State::Refreshing, kRefreshingText}, {State::NoMoreData, kNoMoreDataText}};
}

void LoadMoreFooter::setRefreshingHandler(std::function<void()> handler) {
  handler_.clear();
  if (handler) handler_.add(std::move(handler));
}

void LoadMoreFooter::setRefreshingTarget(std::weak_ptr<void> target, std::function<void()> action) {
  handler_.clear();
  if (action) handler_.add(std::move(target), std::move(action));
}

void LoadMoreFooter::beginRefreshing() {
  if (state_ != State::Idle) return;
  state_ = State::Refreshing;
  auto keep = weak_from_this().lock();  // the handler may detach the footer from its table
  // The loading text often goes again within the same moment: a prompt a person saw flash by.
  PromptLog::shared().record(keep, title(state_));
  handler_.run();
}

void LoadMoreFooter::endRefreshing() {
  if (state_ == State::Refreshing) state_ = State::Idle;
}

void LoadMoreFooter::endRefreshingWithNoMoreData() {
  if (state_ == State::NoMoreData) return;
  state_ = State::NoMoreData;
  PromptLog::shared().record(weak_from_this().lock(), title(state_));
}

void LoadMoreFooter::resetNoMoreData() {
  if (state_ == State::NoMoreData) state_ = State::Idle;
}

std::string LoadMoreFooter::title(State state) const {
  auto it = titles_.find(state);
  return it != titles_.end() ? it->second : "";
}

bool LoadMoreFooter::tap() {
  if (state_ != State::Idle || !visible() || !userInteractionEnabled()) return false;
  beginRefreshing();
  return true;
}

}  // namespace selvaro
