#include "platform/linux/poll_clock.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vane {

class PollClock::PollTimer : public Timer {
 public:
  explicit PollTimer(PollClock *clock) : clock_(clock) { clock_->timers_.push_back(this); }
  ~PollTimer() override {
    if (clock_ != nullptr) {
      auto &t = clock_->timers_;
      t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }
  }
  void SetInterval(uint32_t ms) override {
    interval_ = ms;
    Arm();
  }
  uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    Arm();
  }
  bool Enabled() const override { return enabled_; }

  bool Ticking() const { return enabled_ && interval_ > 0; }
  Nanos Due() const { return due_; }
  // Ticks once when due; a turn that comes late does not make up the missed ticks.
  void Check(Nanos now) {
    if (Ticking() && now >= due_) {
      due_ = now + std::chrono::milliseconds(interval_);
      Fire();
    }
  }
  void Detach() { clock_ = nullptr; }

 private:
  void Arm() { due_ = PollClock::Now() + std::chrono::milliseconds(interval_); }

  PollClock *clock_;
  uint32_t interval_ = 0;
  bool enabled_ = false;
  Nanos due_{};
};

PollClock::PollClock() {
  timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

PollClock::~PollClock() {
  for (PollTimer *t : timers_) {
    t->Detach();
  }
  if (timerFd_ >= 0) {
    close(timerFd_);
  }
}

PollClock::Nanos PollClock::Now() {
  // steady_clock is CLOCK_MONOTONIC, the clock the timerfd is armed on.
  return std::chrono::steady_clock::now().time_since_epoch();
}

uint32_t PollClock::TickCount() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Now()).count());
}

std::unique_ptr<Timer> PollClock::CreateTimer() {
  return std::make_unique<PollTimer>(this);
}

void PollClock::Post(uint32_t delayMs, std::function<void()> work) {
  posted_.emplace(std::make_pair(Now() + std::chrono::milliseconds(delayMs), seq_++),
                  std::move(work));
}

void PollClock::Watch(int fd, std::function<void()> ready) {
  watched_[fd] = std::make_shared<std::function<void()>>(std::move(ready));
}

void PollClock::Unwatch(int fd) {
  watched_.erase(fd);
}

PollClock::Nanos PollClock::NextDue() const {
  Nanos next = Nanos::max();
  if (!posted_.empty()) {
    next = posted_.begin()->first.first;
  }
  for (const PollTimer *t : timers_) {
    if (t->Ticking()) {
      next = std::min(next, t->Due());
    }
  }
  return next;
}

void PollClock::Turn(uint32_t boundMs) {
  const Nanos now = Now();
  const Nanos until = std::min(NextDue(), now + std::chrono::milliseconds(boundMs));
  Sleep(until > now ? until : now);
  RunDue();
}

void PollClock::Sleep(Nanos until) {
  std::vector<pollfd> fds;
  fds.reserve(watched_.size() + 1);
  for (const auto &w : watched_) {
    fds.push_back({w.first, POLLIN, 0});
  }
  const Nanos now = Now();
  int timeoutMs = 0;
  if (until > now) {
    if (timerFd_ >= 0) {
      itimerspec spec{};
      spec.it_value.tv_sec = static_cast<time_t>(until.count() / 1'000'000'000);
      spec.it_value.tv_nsec = static_cast<long>(until.count() % 1'000'000'000);
      if (timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0) {
        fds.push_back({timerFd_, POLLIN, 0});
        timeoutMs = -1;
      }
    }
    if (timeoutMs == 0) {
      // poll() rounds its time-out up to whole milliseconds: never earlier than due.
      timeoutMs =
          static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
    }
  }
  int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno == EINTR) {
    ready = 0;
  }
  if (timeoutMs == -1) {
    itimerspec off{};
    timerfd_settime(timerFd_, 0, &off, nullptr);
    uint64_t expirations = 0;
    ssize_t got = read(timerFd_, &expirations, sizeof expirations);
    (void)got;
  }
  if (ready <= 0) {
    return;
  }
  for (const pollfd &p : fds) {
    if (p.fd == timerFd_ || p.revents == 0) {
      continue;
    }
    // A callback may unwatch any descriptor, its own included: look each one up afresh and keep
    // the callback alive while it runs.
    auto it = watched_.find(p.fd);
    if (it != watched_.end()) {
      std::shared_ptr<std::function<void()>> ready = it->second;
      (*ready)();
    }
  }
}

void PollClock::RunDue() {
  const Nanos now = Now();
  while (!posted_.empty() && posted_.begin()->first.first <= now) {
    auto work = std::move(posted_.begin()->second);
    posted_.erase(posted_.begin());
    work();
  }
  // A tick may delete another timer: walk a copy and re-check membership.
  auto timers = timers_;
  for (PollTimer *t : timers) {
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) {
      t->Check(now);
    }
  }
}

}  // namespace vane
