/*
 * Checks that DelayMs keeps turning the clock until the requested milliseconds have passed on its
 * tick counter. A virtual clock that advances one millisecond per turn gives exact turn counts. A
 * hand-made clock that steps back once shows the wait starting over, with no turn's bound ever
 * longer than the time still left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/delay.h"
#include "platform/virtual_clock.h"

namespace vane {
namespace {

struct DelayCase {
  const char *name;
  uint32_t startTick;
  int32_t ms;
  uint64_t turns;  // one virtual millisecond per turn
};

class DelayLasts : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayLasts, ItsFullLengthInTurns) {
  const DelayCase &c = GetParam();
  VirtualClock clock(c.startTick);
  DelayMs(clock, c.ms);
  EXPECT_EQ(clock.Turns(), c.turns);
}

// Zero and negative lengths still take one turn. The last two cases start 16 ticks and one tick
// before the 32-bit counter wraps, and they still last their full length.
INSTANTIATE_TEST_SUITE_P(
    Pauses, DelayLasts,
    ::testing::Values(DelayCase{"ZeroTurnsOnce", 0, 0, 1}, DelayCase{"NegativeTurnsOnce", 0, -5, 1},
                      DelayCase{"FiftyMs", 1000, 50, 50},
                      DelayCase{"AcrossTheWrap", 0xFFFFFFF0u, 100, 100},
                      DelayCase{"StartingOnTheLastTick", 0xFFFFFFFFu, 3000, 3000}),
    [](const auto &info) { return std::string(info.param.name); });

// A tick counter that jumps back once, and records the bound of every turn.
class JumpingClock : public Clock {
 public:
  uint32_t TickCount() override { return now_; }
  void Turn(uint32_t boundMs) override {
    bounds.push_back(boundMs);
    ++now_;
    // The tenth turn leaves the counter at 5010; taking 1000 off puts it at 4010, which is before
    // the start of 5000.
    if (bounds.size() == 10) {
      now_ -= 1000;
    }
  }
  std::unique_ptr<Timer> CreateTimer() override { return nullptr; }
  void Post(uint32_t, std::function<void()>) override {}

  std::vector<uint32_t> bounds;

 private:
  uint32_t now_ = 5000;
};

TEST(DelayMs, StartsAgainWhenTheCounterGoesBack) {
  JumpingClock clock;
  DelayMs(clock, 50);
  // Ten turns before the jump, then the full 50 from the new start.
  EXPECT_EQ(clock.bounds.size(), 60u);
}

TEST(DelayMs, NeverLetsATurnSleepPastTheEnd) {
  JumpingClock clock;
  DelayMs(clock, 50);
  ASSERT_FALSE(clock.bounds.empty());
  EXPECT_EQ(clock.bounds.front(), 50u);
  // Index 8 is the ninth turn, made at tick 5008, so 50 - 8 = 42 ms are left.
  EXPECT_EQ(clock.bounds[8], 42u);
  EXPECT_EQ(clock.bounds.back(), 1u);
}

}  // namespace
}  // namespace vane
