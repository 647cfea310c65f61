/*
 * Tests PollClock, the Linux event loop: posted work runs in due order and never early, timers
 * tick only while enabled, a timer may outlive its clock, and watched descriptors wake a turn and
 * run their callbacks, even when a callback unwatches descriptors. Each test drives the loop
 * itself by calling Turn with a bound on how long one turn may wait. The Pipe helper supplies a
 * descriptor that becomes readable once a byte is written.
 */
#include "platform/linux/poll_clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vane {
namespace {

// Turns until done holds; a bounded number of turns, each bounded by the clock's own wake-ups.
bool TurnUntil(PollClock &clock, const std::function<bool()> &done, int turns = 2000) {
  // done is checked before every turn, so an already true condition costs no turn; the final call
  // tells the caller whether it held when the turns ran out.
  for (int i = 0; i < turns && !done(); ++i) {
    clock.Turn(1);
  }
  return done();
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int ReadEnd() const { return fds_[0]; }
  void Write(char c) { EXPECT_EQ(write(fds_[1], &c, 1), 1); }
  // Read takes the byte off the pipe inside a watch callback, so the descriptor stops being
  // readable.
  char Read() {
    char c = 0;
    EXPECT_EQ(read(fds_[0], &c, 1), 1);
    return c;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(PollClock, HasATimerFdOnLinux) {
  PollClock clock;
  EXPECT_TRUE(clock.HasTimerFd());
}

TEST(PollClock, RunsPostedWorkInDueOrderAndNeverEarly) {
  PollClock clock;
  std::vector<std::string> ran;
  const uint32_t start = clock.TickCount();
  uint32_t lateRanAt = 0;
  // The delayed item is posted first yet must run last, and the two zero-delay items must run in
  // posting order.
  clock.Post(3, [&] {
    ran.push_back("late");
    lateRanAt = clock.TickCount();
  });
  clock.Post(0, [&] { ran.push_back("first"); });
  clock.Post(0, [&] { ran.push_back("second"); });
  ASSERT_TRUE(TurnUntil(clock, [&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "late"}));
  // The unsigned difference stays correct even if the tick count wraps between start and the run,
  // and it must reach the full delay of 3.
  EXPECT_GE(lateRanAt - start, 3u);
}

TEST(PollClock, TimerTicksWhileEnabledOnly) {
  PollClock clock;
  auto timer = clock.CreateTimer();
  int ticks = 0;
  timer->OnTick([&] { ++ticks; });
  timer->SetInterval(1);
  // The interval is set but the timer is disabled, so two turns must produce no tick.
  clock.Turn(2);
  EXPECT_EQ(ticks, 0) << "a timer that is not enabled never ticks";
  timer->SetEnabled(true);
  // Waiting for two ticks shows the timer fires again after its first tick, not just once.
  ASSERT_TRUE(TurnUntil(clock, [&] { return ticks >= 2; }));
  timer->SetEnabled(false);
  const int stopped = ticks;
  clock.Turn(2);
  EXPECT_EQ(ticks, stopped);
}

// The clock is destroyed at the end of the inner block while its timer is still enabled.
TEST(PollClock, ATimerMayOutliveItsClock) {
  std::unique_ptr<Timer> timer;
  {
    PollClock clock;
    timer = clock.CreateTimer();
    timer->SetInterval(1);
    timer->SetEnabled(true);
  }
  timer->SetEnabled(false);  // must not reach the gone clock
}

TEST(PollClock, AWatchedDescriptorWakesTheTurnAndRunsItsCallback) {
  PollClock clock;
  Pipe pipe;
  std::string got;
  clock.Watch(pipe.ReadEnd(), [&] { got += pipe.Read(); });
  // A zero bound returns without waiting, and with nothing written the callback must not run.
  clock.Turn(0);
  EXPECT_EQ(got, "") << "nothing to read yet";
  pipe.Write('a');
  // A bound far longer than any test may wait: the descriptor, not the bound, ends the turn.
  clock.Turn(60'000);
  EXPECT_EQ(got, "a");
  clock.Unwatch(pipe.ReadEnd());
  pipe.Write('b');
  // The 'b' stays unread in the pipe; after Unwatch even a readable descriptor runs nothing.
  clock.Turn(0);
  EXPECT_EQ(got, "a") << "an unwatched descriptor is left alone";
}

TEST(PollClock, ACallbackMayUnwatchItselfAndOthers) {
  PollClock clock;
  Pipe first;
  Pipe second;
  int calls = 0;
  auto both = [&] {
    ++calls;
    clock.Unwatch(first.ReadEnd());
    clock.Unwatch(second.ReadEnd());
  };
  clock.Watch(first.ReadEnd(), both);
  clock.Watch(second.ReadEnd(), both);
  first.Write('x');
  second.Write('y');
  // Both pipes are readable in the same turn; whichever callback runs first unwatches both, so the
  // other must not run and calls stays at 1.
  clock.Turn(0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vane
