/*
 * A test clock whose time moves only through Turn. Posted work waits in queue_, keyed by due
 * elapsed time and sequence. Timers register themselves in timers_ and are checked each turn after
 * the queue, then observers run. A timer unregisters itself when destroyed, and the clock's
 * destructor detaches the timers that remain so they never reach back into it.
 */
#include "platform/virtual_clock.h"

#include <algorithm>

namespace vane {

class VirtualClock::VirtualTimer : public Timer {
 public:
  explicit VirtualTimer(VirtualClock *clock) : clock_(clock) { clock_->timers_.push_back(this); }
  ~VirtualTimer() override {
    if (clock_ != nullptr) {
      auto &t = clock_->timers_;
      t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }
  }
  void SetInterval(uint32_t ms) override {
    interval_ = ms;
    if (enabled_) {
      Arm();
    }
  }
  uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (enabled_) {
      Arm();
    }
  }
  bool Enabled() const override { return enabled_; }

  // Called once per turn by the clock.
  void Check() {
    // A timer fires at most once per turn. Its next due time counts from the current elapsed time,
    // so interval 10 armed at elapsed 5 fires at 15, 25, and so on.
    if (enabled_ && interval_ > 0 && clock_->elapsed_ >= due_) {
      due_ = clock_->elapsed_ + interval_;
      Fire();
    }
  }
  void Detach() { clock_ = nullptr; }

 private:
  // Enabling a timer or changing its interval restarts the countdown from now.
  void Arm() { due_ = clock_->elapsed_ + interval_; }

  VirtualClock *clock_;
  uint32_t interval_ = 0;
  bool enabled_ = false;
  uint64_t due_ = 0;
};

VirtualClock::~VirtualClock() {
  for (auto *t : timers_) {
    t->Detach();
  }
}

void VirtualClock::Turn(uint32_t /*boundMs*/) {
  ++turns_;
  ++now_;
  ++elapsed_;
  // Work posted from within this loop with delay 0 is already due and runs in this same turn.
  while (!queue_.empty() && queue_.begin()->first.first <= elapsed_) {
    auto work = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    work();
  }
  // A timer may delete another timer from its tick; walk a copy and re-check membership.
  auto timers = timers_;
  for (auto *t : timers) {
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) {
      t->Check();
    }
  }
  for (auto &o : observers_) {
    o();
  }
}

std::unique_ptr<Timer> VirtualClock::CreateTimer() {
  return std::make_unique<VirtualTimer>(this);
}

void VirtualClock::Post(uint32_t delayMs, std::function<void()> work) {
  queue_.emplace(std::make_pair(elapsed_ + delayMs, seq_++), std::move(work));
}

bool VirtualClock::RunUntil(const std::function<bool()> &pred, uint64_t maxTurns) {
  // pred is checked before each turn, so maxTurns 0 only evaluates it once.
  for (uint64_t i = 0; i < maxTurns; ++i) {
    if (pred()) {
      return true;
    }
    Turn();
  }
  return pred();
}

}  // namespace vane
