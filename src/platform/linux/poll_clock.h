#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/fd_watcher.h"

namespace vane {

// The tick counter and message loop of a program without Qt. Turn() runs what is due and, when
// nothing is, sleeps in poll() on the watched descriptors and one timerfd armed for the earliest
// of the turn's bound, the next posted work and the next timer tick: a long wait costs no CPU
// and ends within a fraction of a millisecond of its due time.
class PollClock : public Clock, public FdWatcher {
 public:
  PollClock();
  ~PollClock() override;
  PollClock(const PollClock &) = delete;
  PollClock &operator=(const PollClock &) = delete;

  // False when the kernel gave no timerfd; Turn then sleeps in poll()'s own millisecond steps.
  bool HasTimerFd() const { return timerFd_ >= 0; }

  uint32_t TickCount() override;
  void Turn(uint32_t boundMs = kDefaultTurnBoundMs) override;
  std::unique_ptr<Timer> CreateTimer() override;
  void Post(uint32_t delayMs, std::function<void()> work) override;

  void Watch(int fd, std::function<void()> ready) override;
  void Unwatch(int fd) override;

 private:
  using Nanos = std::chrono::nanoseconds;
  class PollTimer;

  static Nanos Now();
  // The earliest moment something posted or a timer is due; max() when nothing is.
  Nanos NextDue() const;
  void Sleep(Nanos until);
  void RunDue();

  int timerFd_ = -1;
  uint64_t seq_ = 0;
  std::map<std::pair<Nanos, uint64_t>, std::function<void()>> posted_;
  std::vector<PollTimer *> timers_;
  std::map<int, std::shared_ptr<std::function<void()>>> watched_;
};

}  // namespace vane
