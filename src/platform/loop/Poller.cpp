#include "platform/loop/Poller.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace selvaro {

namespace {

uint32_t toEpoll(unsigned events) {
  uint32_t out = 0;
  if (events & kIoReadable) out |= EPOLLIN;
  if (events & kIoWritable) out |= EPOLLOUT;
  return out;
}

unsigned fromEpoll(uint32_t events) {
  unsigned out = 0;
  // A hang-up is the end of input to a reader: it must read to learn it, or it would wait forever.
  if (events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP | EPOLLERR)) out |= kIoReadable;
  if (events & (EPOLLOUT | EPOLLERR)) out |= kIoWritable;
  if (events & EPOLLERR) out |= kIoError;
  return out;
}

}  // namespace

IoWatch& IoWatch::operator=(IoWatch&& other) noexcept {
  if (this != &other) {
    reset();
    poller_ = std::move(other.poller_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void IoWatch::reset() {
  if (id_ == 0) return;
  if (auto poller = poller_.lock()) poller->remove(id_);
  poller_.reset();
  id_ = 0;
}

void IoWatch::update(unsigned events) {
  if (id_ == 0) return;
  if (auto poller = poller_.lock()) poller->update(id_, events);
}

Poller::Poller() {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wakeFd_ < 0) throw std::runtime_error("run loop: no epoll or eventfd");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &ev);
}

Poller::~Poller() {
  close(wakeFd_);
  close(epoll_);
}

void Poller::wake() {
  uint64_t one = 1;
  // EAGAIN only when the counter is full, and then a wake-up is pending anyway.
  while (write(wakeFd_, &one, sizeof(one)) < 0 && errno == EINTR) {
  }
}

void Poller::drainWake() {
  uint64_t count;
  while (read(wakeFd_, &count, sizeof(count)) < 0 && errno == EINTR) {
  }
}

int Poller::wait(int timeoutMs) {
  epoll_event events[64];
  int n = epoll_wait(epoll_, events, 64, timeoutMs);
  if (n <= 0) return 0;  // a time-out, or a signal: the caller looks at its timers again
  auto self = shared_from_this();  // a callback may drop the last watch, or the loop
  for (int i = 0; i < n; ++i) {
    uint64_t id = events[i].data.u64;
    if (id == 0) {
      drainWake();
      continue;
    }
    // A watch removed by an earlier callback of this round is not called.
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    std::shared_ptr<Entry> entry = it->second;
    entry->callback(fromEpoll(events[i].events));
  }
  return n;
}

IoWatch Poller::watch(int fd, unsigned events, Callback callback) {
  uint64_t id = nextId_++;
  epoll_event ev{};
  ev.events = toEpoll(events);
  ev.data.u64 = id;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) return IoWatch();
  entries_.emplace(id, std::make_shared<Entry>(Entry{fd, std::move(callback)}));
  owners_[fd] = id;
  return IoWatch(weak_from_this(), id);
}

void Poller::update(uint64_t id, unsigned events) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  epoll_event ev{};
  ev.events = toEpoll(events);
  ev.data.u64 = id;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, it->second->fd, &ev);
}

void Poller::remove(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  int fd = it->second->fd;
  entries_.erase(it);
  auto owner = owners_.find(fd);
  if (owner == owners_.end() || owner->second != id) return;
  owners_.erase(owner);
  // Fails harmlessly when the descriptor was closed first: closing took it out of the set.
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

}  // namespace selvaro
