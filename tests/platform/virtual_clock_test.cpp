/*
 * Tests VirtualClock's simulated time, driven by RunUntil with a condition that never holds, so
 * each call runs for its whole bound. A timer counts its interval from the moment it is enabled,
 * an interval of zero never ticks, and posted work runs by due time, with equal due times kept in
 * posting order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_clock.h"

namespace vane {
namespace {

TEST(VirtualClockTimer, TicksEveryIntervalFromItsEnabling) {
  VirtualClock clock;
  auto timer = clock.CreateTimer();
  std::vector<uint64_t> ticks;
  timer->OnTick([&] { ticks.push_back(clock.Elapsed()); });
  timer->SetInterval(1000);
  clock.RunUntil([] { return false; }, 300);
  timer->SetEnabled(true);  // counts from here, not from the interval's setting
  clock.RunUntil([] { return false; }, 2000);
  // Enabled at 300 with interval 1000, the timer ticks at 1300 and 2300; the run ends at 300 +
  // 2000 = 2300, so a tick due at the very end is still delivered.
  EXPECT_EQ(ticks, (std::vector<uint64_t>{1300, 2300}));
  timer->SetEnabled(false);
  clock.RunUntil([] { return false; }, 2000);
  EXPECT_EQ(ticks.size(), 2u);
}

TEST(VirtualClockTimer, ZeroIntervalNeverTicks) {
  VirtualClock clock;
  auto timer = clock.CreateTimer();
  int ticks = 0;
  timer->OnTick([&] { ++ticks; });
  timer->SetEnabled(true);
  // No interval was ever set, and a timer with no interval stays silent even when enabled.
  clock.RunUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, 0);
}

TEST(VirtualClockPost, RunsDueWorkInPostingOrder) {
  VirtualClock clock;
  std::string order;
  clock.Post(5, [&] { order += 'b'; });
  clock.Post(2, [&] { order += 'a'; });
  clock.Post(5, [&] { order += 'c'; });
  // After 4 units only 'a', due at 2, has run; one more unit reaches 5, and 'b' then 'c' run in
  // the order they were posted.
  clock.RunUntil([] { return false; }, 4);
  EXPECT_EQ(order, "a");
  clock.RunUntil([] { return false; }, 1);
  EXPECT_EQ(order, "abc");
}

}  // namespace
}  // namespace vane
