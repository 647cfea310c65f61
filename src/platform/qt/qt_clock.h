#pragma once

#include <QObject>
#include <QTimer>

#include "platform/clock.h"

namespace vane {

// The tick counter and message loop of a Qt program. Turn() delivers what is pending and, when
// nothing is, sleeps in the event dispatcher until an event arrives or the bound passes, so a
// long pause costs almost no CPU and ends within a millisecond of its due time.
class QtClock : public Clock {
 public:
  QtClock();
  ~QtClock() override;

  // Milliseconds of a steady clock, cut to 32 bits.
  uint32_t TickCount() override;
  void Turn(uint32_t boundMs = kDefaultTurnBoundMs) override;
  std::unique_ptr<Timer> CreateTimer() override;
  // Work posted here is dropped when the clock goes.
  void Post(uint32_t delayMs, std::function<void()> work) override;

 private:
  QObject context_;
  QTimer bound_;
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
