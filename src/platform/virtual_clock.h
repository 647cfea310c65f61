#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/clock.h"

namespace vane {

// Virtual time for tests: every Turn advances the tick count by exactly one millisecond and
// then runs whatever became due (posted work, timer ticks). A 15-second wait costs 15000 cheap
// turns and no real time.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint32_t startTick = 0) : now_(startTick) {}
  ~VirtualClock() override;

  uint32_t TickCount() override { return now_; }
  void Turn(uint32_t boundMs = kDefaultTurnBoundMs) override;
  std::unique_ptr<Timer> CreateTimer() override;
  void Post(uint32_t delayMs, std::function<void()> work) override;

  // Number of turns taken so far.
  uint64_t Turns() const { return turns_; }
  // Virtual milliseconds elapsed since construction (does not wrap).
  uint64_t Elapsed() const { return elapsed_; }
  // Observers called at the end of every turn (tests count or inspect with them).
  void OnTurn(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
  // Runs turns until pred() holds or maxTurns were taken; true when pred() held.
  bool RunUntil(const std::function<bool()> &pred, uint64_t maxTurns = 1'000'000);

 private:
  class VirtualTimer;
  friend class VirtualTimer;

  uint32_t now_;
  uint64_t elapsed_ = 0;
  uint64_t turns_ = 0;
  uint64_t seq_ = 0;
  // Due time (in elapsed ms) and sequence -> work, so equal due times keep their order.
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> queue_;
  std::vector<VirtualTimer *> timers_;
  std::vector<std::function<void()>> observers_;
};

}  // namespace vane
