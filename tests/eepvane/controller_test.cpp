#include <gtest/gtest.h>

#include "eepvane/channel/controller.h"
#include "fixture.h"

namespace vane::eepvane::test {
namespace {

struct PollCase {
  const char *name;
  int freeOnRead;  // first status read that shows the input buffer empty; 0: never
  bool written;
};

class PollTest : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollTest, WritesOnlyWhenAnEmptyBufferIsSeenBeforeTheLastRead) {
  CoreFixture f;
  const PollCase c = GetParam();
  f.port.status = [c](int n) {
    return c.freeOnRead != 0 && n >= c.freeOnRead ? 0u : kKbdInputBufferFull;
  };
  f.channel.SetWriteTimeouts(3);
  f.channel.SendKeyboardByte(0x1A5);  // only the low byte reaches the port

  if (c.written) {
    EXPECT_EQ(f.port.statusReads, c.freeOnRead);
    ASSERT_EQ(f.port.data, std::vector<uint8_t>{0xA5});
    EXPECT_EQ(f.port.maskAtData[0] & kIrq1Mask, kIrq1Mask) << "IRQ1 masked while writing";
    EXPECT_EQ(f.channel.WriteTimeouts(), 3);
    EXPECT_EQ(f.channel.DroppedBytes(), 0u);
  } else {
    EXPECT_EQ(f.port.statusReads, kPollAttempts);
    EXPECT_TRUE(f.port.data.empty());
    EXPECT_EQ(f.channel.WriteTimeouts(), 4);
    EXPECT_EQ(f.channel.DroppedBytes(), 1u);
  }
  EXPECT_EQ(f.port.mask, 0xB8u) << "port 0x21 back to its value";
}

INSTANTIATE_TEST_SUITE_P(Controller, PollTest,
                         ::testing::Values(PollCase{"FreeAtOnce", 1, true},
                                           PollCase{"FreeOnRead299999", 299999, true},
                                           PollCase{"FreeOnlyOnRead300000", 300000, false},
                                           PollCase{"NeverFree", 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Controller, KeepsTheOtherMaskBitsAndLeavesIrq1Unmasked) {
  for (uint32_t before : {0x00u, 0xFDu, 0xFFu, 0x5Au}) {
    CoreFixture f;
    f.port.mask = before;
    f.channel.SendKeyboardByte(0x42);
    EXPECT_EQ(f.port.maskAtData.at(0), before | kIrq1Mask) << std::hex << before;
    EXPECT_EQ(f.port.mask, before & ~kIrq1Mask) << std::hex << before;
  }
}

TEST(Controller, EveryByteRestartsTheReplyTimeout) {
  CoreFixture f;
  f.channel.SetTimerTicks(14);
  f.channel.SendKeyboardByte(1);
  EXPECT_EQ(f.channel.TimerTicks(), 0);
  f.port.status = [](int) { return kKbdInputBufferFull; };
  f.channel.SetTimerTicks(9);
  f.channel.SendKeyboardByte(2);
  EXPECT_EQ(f.channel.TimerTicks(), 0) << "also when the byte is dropped";
}

TEST(Controller, DroppedBytesSurviveTheResetsOfWriteTimeouts) {
  CoreFixture f;
  f.port.status = [](int) { return kKbdInputBufferFull; };
  f.channel.SendKeyboardByte(1);
  f.channel.SetWriteTimeouts(0);
  f.channel.SendKeyboardByte(2);
  EXPECT_EQ(f.channel.WriteTimeouts(), 1);
  EXPECT_EQ(f.channel.DroppedBytes(), 2u);
  f.channel.ResetDroppedBytes();
  EXPECT_EQ(f.channel.DroppedBytes(), 0u);
}

TEST(Controller, TimerTicksCountTimer1WhileEnabled) {
  CoreFixture f;
  EXPECT_EQ(f.timer1->Interval(), kTimer1IntervalMs);
  f.timer1->SetEnabled(true);
  for (int i = 0; i < 3000; ++i) {
    f.clock.Turn();
  }
  f.timer1->SetEnabled(false);
  for (int i = 0; i < 3000; ++i) {
    f.clock.Turn();
  }
  EXPECT_EQ(f.channel.TimerTicks(), 3);
}

TEST(CaptureHook, RecordsPressAndReleaseSwallowsThemAndHandsNegativeCodesOn) {
  CoreFixture f;
  f.channel.AllocateCapture(3);
  ASSERT_TRUE(f.channel.InstallCaptureHook());

  EXPECT_EQ(f.channel.CaptureHook(-1, 0x75, MakeKeyLParam(0x40, true)), 0);
  EXPECT_EQ(f.channel.CaptureCount(), 0) << "a negative code is not counted";

  f.hook.Type({0x40, 0x75, false});
  f.hook.Type({0x40, 0x75, true});
  f.hook.Type({0x1E, 0x41, true});
  EXPECT_EQ(f.channel.CaptureCount(), 3);
  EXPECT_EQ(f.channel.CapturedKeys(), (std::vector<uint8_t>{0x75, 0x75, 0x41}));

  // No room left: still swallowed, not recorded.
  f.hook.Type({0x41, 0x76, true});
  EXPECT_EQ(f.channel.CaptureCount(), 3);
  EXPECT_TRUE(f.hook.ReachedWindows().empty());

  f.channel.RemoveCaptureHook();
  EXPECT_FALSE(f.hook.Installed());
  f.hook.Type({0x41, 0x76, true});
  EXPECT_EQ(f.hook.ReachedWindows().size(), 1u);
}

}  // namespace
}  // namespace vane::eepvane::test
