#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "platform/clock.h"

namespace vane {

// The tick counter and message loop of a Qt program. Turn() delivers what is pending and, when
// nothing is, sleeps in the event dispatcher until an event arrives or the tick count has moved
// on by the bound, so a long pause costs almost no CPU. On Linux the bound is a timerfd armed for
// the exact tick boundary, so a pause ends within a fraction of a millisecond of its due tick;
// elsewhere a precise QTimer stands in.
class QtClock : public Clock {
 public:
  QtClock();
  ~QtClock() override;
  QtClock(const QtClock &) = delete;
  QtClock &operator=(const QtClock &) = delete;

  // Milliseconds of a steady clock, cut to 32 bits.
  uint32_t TickCount() override;
  void Turn(uint32_t boundMs = kDefaultTurnBoundMs) override;
  std::unique_ptr<Timer> CreateTimer() override;
  // Work posted here is dropped when the clock goes.
  void Post(uint32_t delayMs, std::function<void()> work) override;

 private:
  // Arms the wake-up for the moment the tick count reaches now + boundMs; false when only the
  // QTimer is available.
  bool ArmTickWake(uint32_t boundMs);
  void DisarmTickWake();

  QObject context_;
  QTimer bound_;
  int tickFd_ = -1;
  std::unique_ptr<QSocketNotifier> tickWake_;
};

// A form timer on QTimer: it ticks only while the message loop turns. An interval of 0 never
// ticks, as with the forms' timers.
class QtTimer : public Timer {
 public:
  QtTimer();
  void SetInterval(uint32_t ms) override;
  uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }

 private:
  void Apply();

  QTimer timer_;
  uint32_t interval_ = 0;
  bool enabled_ = false;
};

}  // namespace vane
