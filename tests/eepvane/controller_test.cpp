/*
 * Tests the keyboard channel's byte writes, reply timer and capture hook against a scripted port
 * in the eepvane rig. A byte reaches the data port only after a status read shows the controller's
 * input buffer empty, and IRQ1 is masked in port 0x21 during the write. A byte that cannot be
 * written counts both as dropped and as a write timeout.
 */
#include <gtest/gtest.h>

#include "eepvane/channel/controller.h"
#include "eepvane_rig.h"

namespace vane::eepvane::test {
namespace {

struct PollCase {
  const char *name;
  int freeOnRead;  // first status read that shows the input buffer empty; 0: never
  bool written;
};

class PollTest : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollTest, WritesOnlyWhenAnEmptyBufferIsSeenBeforeTheLastRead) {
  Rig rig(Controller::Scripted);
  const PollCase c = GetParam();
  // The status answer depends on the read's number: full until read freeOnRead, empty from then
  // on, or full forever when freeOnRead is 0.
  rig.port.status = [c](int n) {
    return c.freeOnRead != 0 && n >= c.freeOnRead ? 0u : kKbdInputBufferFull;
  };
  rig.app.Channel.SetWriteTimeouts(3);
  rig.app.Channel.SendKeyboardByte(0x1A5);  // only the low byte reaches the port

  if (c.written) {
    EXPECT_EQ(rig.port.statusReads, c.freeOnRead);
    ASSERT_EQ(rig.port.data, std::vector<uint8_t>{0xA5});
    EXPECT_EQ(rig.port.maskAtData[0] & kIrq1Mask, kIrq1Mask) << "IRQ1 masked while writing";
    EXPECT_EQ(rig.app.Channel.WriteTimeouts(), 3);
    EXPECT_EQ(rig.app.Channel.DroppedBytes(), 0u);
  } else {
    EXPECT_EQ(rig.port.statusReads, kPollAttempts);
    EXPECT_TRUE(rig.port.data.empty());
    EXPECT_EQ(rig.app.Channel.WriteTimeouts(), 4);
    EXPECT_EQ(rig.app.Channel.DroppedBytes(), 1u);
  }
  EXPECT_EQ(rig.port.mask, 0xB8u) << "port 0x21 back to its value";
}

// A buffer first seen empty on read 299999 still leads to a write; on read 300000 it no longer
// does.
INSTANTIATE_TEST_SUITE_P(Controller, PollTest,
                         ::testing::Values(PollCase{"FreeAtOnce", 1, true},
                                           PollCase{"FreeOnRead299999", 299999, true},
                                           PollCase{"FreeOnlyOnRead300000", 300000, false},
                                           PollCase{"NeverFree", 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Controller, KeepsTheOtherMaskBitsAndLeavesIrq1Unmasked) {
  // Whatever the other mask bits are, they are kept; IRQ1 is masked during the write and left
  // unmasked afterwards, even when it was masked before.
  for (uint32_t before : {0x00u, 0xFDu, 0xFFu, 0x5Au}) {
    Rig rig(Controller::Scripted);
    rig.port.mask = before;
    rig.app.Channel.SendKeyboardByte(0x42);
    EXPECT_EQ(rig.port.maskAtData.at(0), before | kIrq1Mask) << std::hex << before;
    EXPECT_EQ(rig.port.mask, before & ~kIrq1Mask) << std::hex << before;
  }
}

TEST(Controller, EveryByteRestartsTheReplyTimeout) {
  Rig rig(Controller::Scripted);
  rig.app.Channel.SetTimerTicks(14);
  rig.app.Channel.SendKeyboardByte(1);
  EXPECT_EQ(rig.app.Channel.TimerTicks(), 0);
  rig.port.status = [](int) { return kKbdInputBufferFull; };
  rig.app.Channel.SetTimerTicks(9);
  rig.app.Channel.SendKeyboardByte(2);
  EXPECT_EQ(rig.app.Channel.TimerTicks(), 0) << "also when the byte is dropped";
}

TEST(Controller, DroppedBytesSurviveTheResetsOfWriteTimeouts) {
  Rig rig(Controller::Scripted);
  rig.port.status = [](int) { return kKbdInputBufferFull; };
  rig.app.Channel.SendKeyboardByte(1);
  // Clearing the write-timeout count leaves the dropped-byte count alone; only ResetDroppedBytes
  // clears it.
  rig.app.Channel.SetWriteTimeouts(0);
  rig.app.Channel.SendKeyboardByte(2);
  EXPECT_EQ(rig.app.Channel.WriteTimeouts(), 1);
  EXPECT_EQ(rig.app.Channel.DroppedBytes(), 2u);
  rig.app.Channel.ResetDroppedBytes();
  EXPECT_EQ(rig.app.Channel.DroppedBytes(), 0u);
}

TEST(Controller, TimerTicksCountTimer1WhileEnabled) {
  Rig rig(Controller::Scripted);
  EXPECT_EQ(rig.app.Timer1->Interval(), kTimer1IntervalMs);
  rig.app.Timer1->SetEnabled(true);
  for (int i = 0; i < 3000; ++i) {
    rig.clock.Turn();
  }
  // Turns made after Timer1 is disabled add nothing to the count.
  rig.app.Timer1->SetEnabled(false);
  for (int i = 0; i < 3000; ++i) {
    rig.clock.Turn();
  }
  EXPECT_EQ(rig.app.Channel.TimerTicks(), 3);
}

TEST(CaptureHook, RecordsPressAndReleaseSwallowsThemAndHandsNegativeCodesOn) {
  Rig rig(Controller::Scripted);
  rig.app.Channel.AllocateCapture(3);
  ASSERT_TRUE(rig.app.Channel.InstallCaptureHook());

  // A negative hook code is handed on without being recorded, and here the call answers 0.
  EXPECT_EQ(rig.app.Channel.CaptureHook(-1, 0x75, MakeKeyLParam(0x40, true)), 0);
  EXPECT_EQ(rig.app.Channel.CaptureCount(), 0) << "a negative code is not counted";

  // The press and the release are each recorded by their virtual-key code, filling the three slots
  // allocated above.
  rig.hook.Type({0x40, 0x75, false});
  rig.hook.Type({0x40, 0x75, true});
  rig.hook.Type({0x1E, 0x41, true});
  EXPECT_EQ(rig.app.Channel.CaptureCount(), 3);
  EXPECT_EQ(rig.app.Channel.CapturedKeys(), (std::vector<uint8_t>{0x75, 0x75, 0x41}));

  // No room left: still swallowed, not recorded.
  rig.hook.Type({0x41, 0x76, true});
  EXPECT_EQ(rig.app.Channel.CaptureCount(), 3);
  EXPECT_TRUE(rig.hook.ReachedWindows().empty());

  // Once the hook is removed, keys reach the windows again.
  rig.app.Channel.RemoveCaptureHook();
  EXPECT_FALSE(rig.hook.Installed());
  rig.hook.Type({0x41, 0x76, true});
  EXPECT_EQ(rig.hook.ReachedWindows().size(), 1u);
}

}  // namespace
}  // namespace vane::eepvane::test
