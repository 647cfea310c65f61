#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vane {

// A repeating timer that ticks only while the message loop turns.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(uint32_t ms) = 0;
  virtual uint32_t Interval() const = 0;
  // Enabling (re)starts the interval.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  void OnTick(std::function<void()> tick) { tick_ = std::move(tick); }

 protected:
  void Fire() {
    if (tick_) {
      tick_();
    }
  }

 private:
  std::function<void()> tick_;
};

// The tick counter and the message loop.
class Clock {
 public:
  // Bound on how long one turn may sleep when nothing is pending.
  static constexpr uint32_t kDefaultTurnBoundMs = 20;

  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // Lets the message loop run once: delivers what is pending (keys, timer ticks, posted work)
  // and, when nothing is, sleeps until something arrives or at most boundMs.
  virtual void Turn(uint32_t boundMs = kDefaultTurnBoundMs) = 0;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
  // Runs work from a later turn, no earlier than delayMs from now.
  virtual void Post(uint32_t delayMs, std::function<void()> work) = 0;
};

}  // namespace vane
