#include "magvane/channel/transaction.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/protocol.h"
#include "platform/direct_hook.h"
#include "platform/virtual_clock.h"

namespace vane::magvane {
namespace {

// A port that only notes what reached it and when.
class NotingPort : public PortIo {
 public:
  // The port keeps the clock so that ticks holds the virtual time of every write.
  explicit NotingPort(Clock &clock) : clock_(clock) {}
  bool InitializeWinIo() override {
    ++opens;
    return true;
  }
  void ShutdownWinIo() override { ++closes; }
  // The port number and width are ignored; only the value and the current tick are kept, in call
  // order.
  bool SetPortVal(uint16_t, uint32_t value, int) override {
    values.push_back(value);
    ticks.push_back(clock_.TickCount());
    return true;
  }
  // Reads report 0 and succeed, so nothing the engine reads back depends on this port.
  bool GetPortVal(uint16_t, uint32_t &value, int) override {
    value = 0;
    return true;
  }
  std::vector<uint32_t> values;
  std::vector<uint32_t> ticks;
  int opens = 0;
  int closes = 0;

 private:
  Clock &clock_;
};

class TransactionTest : public ::testing::Test {
 protected:
  // Queue(3) queues 0x10, 0x11 and 0x12 to the keyboard data port, so port.values shows both the
  // order and the count of the writes.
  void Queue(int writes) {
    engine.ResetTransaction();
    for (int i = 0; i < writes; ++i) {
      engine.QueuePortWrite(kKbdDataPort, 0x10 + i, 1);
    }
  }
  // Types a key at a virtual time from now.
  void TypeAt(uint32_t ms, uint8_t scan, bool release = true) {
    // The stroke is typed when the virtual clock reaches ms; release false types a key press
    // instead of a release.
    clock.Post(ms, [this, scan, release] { hook.Type(KeyStroke{scan, 0, release}); });
  }
  // Releases(20, {0x41, 0x42}) types 0x41 at 20 ms and 0x42 at 21 ms, one millisecond apart.
  void Releases(uint32_t fromMs, const std::vector<uint8_t> &scans) {
    for (size_t i = 0; i < scans.size(); ++i) {
      TypeAt(fromMs + static_cast<uint32_t>(i), scans[i]);
    }
  }
  // Calls the engine's hook callback the way the hook would, with a key-up lParam for the scan
  // code.
  int32_t HookRelease(uint8_t scan) {
    return engine.ReplyHook(kHookAction, 0, MakeKeyLParam(scan, true));
  }

  // Members are built in declaration order, so the clock and hook exist before the port and engine
  // take references to them.
  VirtualClock clock;
  DirectHook hook;
  NotingPort port{clock};
  TransactionEngine engine{port, hook, clock};
};

TEST_F(TransactionTest, ExactCountEndsTheWaitAtOnceAndOnlyCapturedKeysAreSwallowed) {
  Queue(3);
  Releases(20, {0x41, 0x42});
  TypeAt(200, 0x43);  // after the transaction: reaches the windows
  // Both expected releases arrive at 20 and 21 ms, so the wait ends long before any limit. The
  // 0x43 at 200 ms comes after the hook is gone.
  ASSERT_TRUE(engine.RunTransaction(2));
  EXPECT_LT(clock.Elapsed(), 30u);
  EXPECT_EQ(port.values, (std::vector<uint32_t>{0x10, 0x11, 0x12}));
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(port.closes, 1);
  EXPECT_FALSE(hook.Installed());
  EXPECT_FALSE(engine.CaptureActive);
  EXPECT_TRUE(hook.ReachedWindows().empty());
  // Runs the clock until the late key reaches the windows, for at most 1000 ms. The release count
  // stays 2 because nothing captures it now.
  clock.RunUntil([&] { return !hook.ReachedWindows().empty(); }, 1000);
  ASSERT_EQ(hook.ReachedWindows().size(), 1u);
  EXPECT_EQ(engine.Capture.ReleaseCount, 2);
}

TEST_F(TransactionTest, NothingExpectedMeansNoWaitAndFalse) {
  Queue(4);
  // With zero releases expected, the writes still happen but there is no wait, and the false
  // result is not a refusal.
  EXPECT_FALSE(engine.RunTransaction(0));
  EXPECT_EQ(port.values.size(), 4u);
  EXPECT_EQ(clock.Turns(), 4u);  // one turn per write at WriteDelayMs 0, none for a wait
  EXPECT_FALSE(engine.LastRunRefused());
}

TEST_F(TransactionTest, WritesArePacedByWriteDelay) {
  // With a 50 ms delay the ticks are 50 apart, and three writes take 150 ms, which is three delays
  // in all.
  engine.WriteDelayMs = 50;
  Queue(3);
  engine.RunTransaction(0);
  ASSERT_EQ(port.ticks.size(), 3u);
  EXPECT_EQ(port.ticks[1] - port.ticks[0], 50u);
  EXPECT_EQ(port.ticks[2] - port.ticks[1], 50u);
  EXPECT_EQ(clock.Elapsed(), 150u);
}

// The release count a run expects and the time limit the engine is expected to apply to it.
struct TimeoutCase {
  int32_t expected;
  uint32_t timeoutMs;
};
class TransactionTimeoutTest : public TransactionTest,
                               public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TransactionTimeoutTest, OneReleaseShortTimesOutAfterItsLimit) {
  const TimeoutCase c = GetParam();
  Queue(1);
  // Types one release fewer than expected, starting at 5 ms, so only the time limit can end the
  // wait.
  Releases(5, std::vector<uint8_t>(static_cast<size_t>(c.expected - 1), 0x45));
  EXPECT_FALSE(engine.RunTransaction(c.expected));
  EXPECT_EQ(engine.Capture.ReleaseCount, c.expected - 1);
  // The limit counts from after the last write.
  EXPECT_GE(clock.Elapsed(), c.timeoutMs);
  EXPECT_LE(clock.Elapsed(), c.timeoutMs + 3);
  EXPECT_FALSE(engine.WaitPending);
}

// Counts of 2 and 52 get a 2000 ms limit; counts of 128 and 256 get 5000 ms.
INSTANTIATE_TEST_SUITE_P(Limits, TransactionTimeoutTest,
                         ::testing::Values(TimeoutCase{2, 2000}, TimeoutCase{52, 2000},
                                           TimeoutCase{128, 5000}, TimeoutCase{256, 5000}),
                         [](const auto &info) {
                           // Produces names such as Expecting52Within2000Ms.
                           return "Expecting" + std::to_string(info.param.expected) + "Within" +
                                  std::to_string(info.param.timeoutMs) + "Ms";
                         });

// Presses are only counted in PressCount. In the second run, two presses plus one release still
// fall short of two expected releases.
TEST_F(TransactionTest, KeyPressesNeverDecideTheOutcome) {
  Queue(1);
  TypeAt(5, 0x1E, false);
  Releases(10, {0x41, 0x42});
  EXPECT_TRUE(engine.RunTransaction(2));
  EXPECT_EQ(engine.Capture.PressCount, 1);

  Queue(1);
  TypeAt(5, 0x1E, false);
  TypeAt(6, 0x1E, false);
  Releases(10, {0x41});
  EXPECT_FALSE(engine.RunTransaction(2));
  EXPECT_EQ(engine.Capture.PressCount, 2);
}

TEST_F(TransactionTest, HookStoresScanCodesAndSkipsHighCodesInTheCount) {
  // Turns capture on directly, so ReplyHook can be tested without a run.
  engine.CaptureActive = true;
  EXPECT_EQ(HookRelease(0x41), kHookSwallow);
  HookRelease(0xF1);  // 241: stored, not counted
  // The high code is stored in the next cell, but the count does not move, so the next counted
  // release lands in the same cell.
  EXPECT_EQ(engine.Capture.ReleaseCodes[1], 0xF1);
  EXPECT_EQ(engine.Capture.ReleaseCount, 1);
  HookRelease(0x4F);  // overwrites it
  HookRelease(0xF0);  // 240 still counts
  EXPECT_EQ(engine.Capture.ReleaseCount, 3);
  EXPECT_EQ(engine.Capture.ReleaseCodes[1], 0x4F);
  EXPECT_EQ(engine.Capture.ReleaseCodes[2], 0xF0);

  // A repeat count in the low word does not disturb the scan code.
  engine.ReplyHook(kHookAction, 0, MakeKeyLParam(0x44, true) | 0x7FFFu);
  EXPECT_EQ(engine.Capture.ReleaseCodes[3], 0x44);

  engine.CaptureActive = false;
  EXPECT_EQ(HookRelease(0x42), 0);  // handed on, not captured
  EXPECT_EQ(engine.Capture.ReleaseCount, 4);
}

// Once ReleaseCount reaches kReleaseCells, further releases are still swallowed but are not
// stored, so the last cell keeps the code of release kReleaseCells - 1.
TEST_F(TransactionTest, ReleasesBeyondTheLastCellAreDropped) {
  engine.CaptureActive = true;
  for (int i = 0; i < kReleaseCells + 100; ++i) {
    EXPECT_EQ(HookRelease(0x40 + (i % 16)), kHookSwallow);
  }
  EXPECT_EQ(engine.Capture.ReleaseCount, kReleaseCells);
  EXPECT_EQ(engine.Capture.ReleaseCodes[kReleaseCells - 1], 0x40 + ((kReleaseCells - 1) % 16));
}

TEST_F(TransactionTest, ResetClearsOnlyTheFirst101Codes) {
  engine.Capture.ReleaseCodes.fill(0x47);
  engine.Capture.ReleaseCount = 9;
  engine.Capture.PressCount = 3;
  engine.ResetTransaction();
  EXPECT_EQ(engine.Capture.ReleaseCodes[100], 0);
  EXPECT_EQ(engine.Capture.ReleaseCodes[101], 0x47);
  EXPECT_EQ(engine.Capture.ReleaseCodes[kReleaseCells - 1], 0x47);
  EXPECT_EQ(engine.Capture.ReleaseCount, 0);
  EXPECT_EQ(engine.Capture.PressCount, 0);
  EXPECT_EQ(engine.Queue.length, 0);
}

// Each reply byte takes its high nibble from one code and its low nibble from the next. So
// 0x40,0x4F gives 0x0F, 0x7B,0x40 gives 0xB0, 0x4F,0x4A gives 0xFA, and 0x1234,0x45 gives 0x45.
// Bytes past the requested count keep 0xEE.
TEST_F(TransactionTest, DecodingUsesTheLowNibbleOfEachCode) {
  const std::vector<int32_t> codes = {0x40, 0x4F, 0x7B, 0x40, 0x4F, 0x4A, 0x1234, 0x45};
  for (size_t i = 0; i < codes.size(); ++i) {
    engine.Capture.ReleaseCodes[i] = codes[i];
  }
  engine.ReplyBytes.fill(0xEE);
  engine.DecodeReplyBytes(4);
  EXPECT_EQ(engine.ReplyBytes[0], 0x0F);
  EXPECT_EQ(engine.ReplyBytes[1], 0xB0);
  EXPECT_EQ(engine.ReplyBytes[2], 0xFA);
  EXPECT_EQ(engine.ReplyBytes[3], 0x45);
  EXPECT_EQ(engine.ReplyBytes[4], 0xEE);
}

TEST_F(TransactionTest, AQueueBeyond651WritesIsRefused) {
  Queue(kQueueCells);
  // A write past the last cell is refused, the whole run is then refused, and nothing reaches the
  // port.
  EXPECT_FALSE(engine.QueuePortWrite(kKbdDataPort, 1, 1));
  EXPECT_FALSE(engine.RunTransaction(0));
  EXPECT_TRUE(engine.LastRunRefused());
  EXPECT_TRUE(port.values.empty());

  Queue(kQueueCells);  // a fresh transaction may use every cell
  engine.RunTransaction(0);
  EXPECT_FALSE(engine.LastRunRefused());
  EXPECT_EQ(port.values.size(), static_cast<size_t>(kQueueCells));
}

// The nested run is posted at 12 ms, in the middle of releases at 10 to 13 ms. It is refused, its
// 0x99 is never written, and the outer run still collects all four releases.
TEST_F(TransactionTest, ATransactionStartedDuringAnotherIsRefusedAndTheFirstCompletes) {
  Queue(2);
  Releases(10, {0x41, 0x42, 0x43, 0x44});
  bool nested = true;
  bool nestedRefused = false;
  clock.Post(12, [&] {
    engine.ResetTransaction();
    engine.QueuePortWrite(kKbdDataPort, 0x99, 1);
    nested = engine.RunTransaction(2);
    nestedRefused = engine.LastRunRefused();
  });
  EXPECT_TRUE(engine.RunTransaction(4));
  EXPECT_FALSE(nested);
  EXPECT_TRUE(nestedRefused);
  EXPECT_FALSE(engine.LastRunRefused());
  EXPECT_EQ(port.values, (std::vector<uint32_t>{0x10, 0x11}));
  // The codes 0x41, 0x42 decode to 0x12, and 0x43, 0x44 decode to 0x34, so the four codes stayed
  // in order despite the nested reset.
  engine.DecodeReplyBytes(2);
  EXPECT_EQ(engine.ReplyBytes[0], 0x12);
  EXPECT_EQ(engine.ReplyBytes[1], 0x34);
}

TEST_F(TransactionTest, AnOperationHoldsTheEngineUntilItEnds) {
  {
    // A guard with OnlyIfIdle claims the engine only if no operation holds it. The hold ends when
    // the first guard leaves scope.
    BusyGuard first(engine.Operations(), BusyGuard::When::OnlyIfIdle);
    ASSERT_TRUE(first.claimed());
    BusyGuard second(engine.Operations(), BusyGuard::When::OnlyIfIdle);
    EXPECT_FALSE(second.claimed());
    EXPECT_TRUE(engine.Busy());
  }
  EXPECT_FALSE(engine.Busy());
}

}  // namespace
}  // namespace vane::magvane
