/*
 * Tests EvdevKeyboardHook, which reads input_event records from a RecordedSource pipe. A
 * TurnWatcher polls that pipe on each turn of the VirtualClock. The tests check several things:
 * key records are turned into hook calls whose virtual-key wParam and lParam have the shape of the
 * other back ends; the device is grabbed only while a hook is installed; and the grab is released
 * on removal, destruction or unplugging. End-to-end tests join the hook to magvane's
 * TransactionEngine and to eepvane's ControllerChannel. They use a ReplyingPort that plays the
 * reader's reply keys into the pipe once the frame-end byte is written.
 */
#include "platform/evdev/evdev_keyboard_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/protocol.h"
#include "eepvane/channel/controller.h"
#include "eepvane/channel/eeprom_transfer.h"
#include "magvane/channel/transaction.h"
#include "platform/evdev/evdev_keyboard_hook.h"
#include "platform/evdev/recorded_source.h"
#include "platform/virtual_clock.h"

namespace vane {
namespace {

using test::AtKey;
using test::Event;
using test::RecordedSource;
using test::TurnWatcher;

// Bit 24 of lParam marks an extended key in the expected calls.
constexpr uint32_t kExtended = 1u << 24;

// The wParam and lParam of one call to the installed callback.
struct Call {
  uint32_t wParam;
  uint32_t lParam;
  bool operator==(const Call &o) const { return wParam == o.wParam && lParam == o.lParam; }
};

void PrintTo(const Call &c, std::ostream *os) {
  *os << std::hex << "{vk 0x" << c.wParam << ", lParam 0x" << c.lParam << "}";
}

// Declaration order matters: the watcher hooks onto the clock's turns, and the hook takes the
// source and watcher by reference.
struct HookRig {
  VirtualClock clock;
  TurnWatcher watcher{clock};
  RecordedSource source;
  EvdevKeyboardHook hook{source, watcher};
  std::vector<Call> calls;

  // The callback checks that every call carries kHookAction, records it, and returns the given
  // result.
  void InstallRecorder(int32_t result = 1) {
    ASSERT_TRUE(hook.Install([this, result](int32_t code, uint32_t w, uint32_t l) {
      EXPECT_EQ(code, kHookAction);
      calls.push_back({w, l});
      return result;
    }));
  }
};

struct KeyCase {
  const char *name;
  std::vector<input_event> events;
  std::vector<Call> expected;
};

class EvdevKeys : public ::testing::TestWithParam<KeyCase> {};

// Play only fills the pipe. A single clock turn lets the watcher poll it and the hook deliver all
// played records.
TEST_P(EvdevKeys, ReachTheHookInTheShapeOfTheOtherBackEnds) {
  HookRig rig;
  rig.InstallRecorder();
  rig.source.Play(GetParam().events);
  rig.clock.Turn();
  EXPECT_EQ(rig.calls, GetParam().expected);
}

std::vector<input_event> Join(std::vector<std::vector<input_event>> parts) {
  std::vector<input_event> all;
  for (auto &p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

// Examples from the cases. A report with scan 0x40 and KEY_F6 gives vk 0x75. KEY_KP7 without a
// scan code gets scan 0x47 from the table. Scan 0xC7 for Home gives scan 0x47 with the extended
// bit. A value of 2 is a press with kKeyPrevDownBit. A scan code from an earlier report does not
// carry over. A key with neither a scan code nor a table entry gives no call.
INSTANTIATE_TEST_SUITE_P(
    Recorded, EvdevKeys,
    ::testing::Values(
        KeyCase{"PressAndReleaseCarryTheAtScanCode",
                Join({AtKey(0x40, KEY_F6, 1), AtKey(0x40, KEY_F6, 0)}),
                {{0x75, MakeKeyLParam(0x40, false)}, {0x75, MakeKeyLParam(0x40, true)}}},
        KeyCase{"WithoutAScanCodeTheTableGivesIt",
                {Event(EV_KEY, KEY_KP7, 0), Event(EV_SYN, SYN_REPORT, 0)},
                {{0x67, MakeKeyLParam(0x47, true)}}},
        KeyCase{"AHidUsageIsNoScanCode",
                Join({{Event(EV_MSC, MSC_SCAN, 0x70041)}, {Event(EV_KEY, KEY_F8, 0)}}),
                {{0x77, MakeKeyLParam(0x42, true)}}},
        KeyCase{"AnE0KeyOfTheAtKeyboardIsExtended",
                AtKey(0xC7, KEY_HOME, 1),
                {{0x24, MakeKeyLParam(0x47, false) | kExtended}}},
        KeyCase{"AnE0KeyFromTheTableIsExtended",
                {Event(EV_KEY, KEY_KPENTER, 1)},
                {{0x0D, MakeKeyLParam(0x1C, false) | kExtended}}},
        KeyCase{"ARepeatIsAPressOfAKeyThatWasDown",
                AtKey(0x45, KEY_NUMLOCK, 2),
                {{0x90, MakeKeyLParam(0x45, false) | kKeyPrevDownBit}}},
        KeyCase{"AScanCodeBelongsOnlyToItsOwnReport",
                {Event(EV_MSC, MSC_SCAN, 0x30), Event(EV_SYN, SYN_REPORT, 0),
                 Event(EV_KEY, KEY_F10, 0)},
                {{0x79, MakeKeyLParam(0x44, true)}}},
        KeyCase{"AKeyNeitherReportNorTableNamesIsLeftOut",
                {Event(EV_KEY, KEY_PROG1, 1), Event(EV_SYN, SYN_REPORT, 0)},
                {}},
        KeyCase{"AnUnknownKeyWithAnAtScanCodeStillCounts",
                AtKey(0x4E, KEY_PROG1, 0),
                {{0x00, MakeKeyLParam(0x4E, true)}}},
        KeyCase{"OtherEventsAreNoKeys",
                {Event(EV_LED, LED_NUML, 1), Event(EV_MSC, MSC_TIMESTAMP, 5),
                 Event(EV_SYN, SYN_REPORT, 0)},
                {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks all 16 keys: each must have scan code 0x40 + n, not be extended, and map back to nibble n
// through ReplyKeyNibble.
TEST(EvdevKeyTable, TheReplyKeysHaveTheirScanCodesAndVirtualKeys) {
  // Nibble n is the key of scan code 0x40 + n; eepvane tells them apart by virtual-key code.
  const uint16_t keys[16] = {KEY_F6,         KEY_F7,  KEY_F8,     KEY_F9,  KEY_F10,     KEY_NUMLOCK,
                             KEY_SCROLLLOCK, KEY_KP7, KEY_KP8,    KEY_KP9, KEY_KPMINUS, KEY_KP4,
                             KEY_KP5,        KEY_KP6, KEY_KPPLUS, KEY_KP1};
  for (int n = 0; n < 16; ++n) {
    const auto id = KeyFromKeyCode(keys[n]);
    ASSERT_TRUE(id.has_value()) << n;
    EXPECT_EQ(id->scanCode, 0x40 + n);
    EXPECT_FALSE(id->extended);
    EXPECT_EQ(eepvane::ReplyKeyNibble(id->virtualKey), n) << "nibble " << n;
  }
}

// Grab(true) is asked for only by Install. A second Install fails while one hook is in place, and
// Remove both releases the grab and stops watching the pipe.
TEST(EvdevGrab, HeldOnlyWhileAHookIsInstalled) {
  HookRig rig;
  EXPECT_TRUE(rig.source.grabs.empty()) << "no grab before a transaction";
  rig.InstallRecorder();
  EXPECT_TRUE(rig.source.grabbed);
  EXPECT_TRUE(rig.hook.Grabbed());
  EXPECT_FALSE(rig.hook.Install([](int32_t, uint32_t, uint32_t) { return 0; }))
      << "one hook at a time";
  rig.hook.Remove();
  EXPECT_FALSE(rig.source.grabbed);
  EXPECT_EQ(rig.source.grabs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(rig.watcher.Watching(rig.source.Fd())) << "keys go back to the system";
}

// The A press played before Install never reaches the callback; only the F6 release played after
// it does.
TEST(EvdevGrab, KeysTypedBeforeTheTransactionAreNoReply) {
  HookRig rig;
  rig.source.Play(AtKey(0x1E, KEY_A, 1));
  rig.InstallRecorder();
  rig.source.Play(AtKey(0x40, KEY_F6, 0));
  rig.clock.Turn();
  EXPECT_EQ(rig.calls, (std::vector<Call>{{0x75, MakeKeyLParam(0x40, true)}}));
}

// Destroying the hook while it is installed releases the grab and stops the watch, just as Remove
// does.
TEST(EvdevGrab, ReleasedWhenTheHookGoesWhileInstalled) {
  VirtualClock clock;
  TurnWatcher watcher(clock);
  RecordedSource source;
  {
    EvdevKeyboardHook hook(source, watcher);
    hook.Install([](int32_t, uint32_t, uint32_t) { return 1; });
  }
  EXPECT_EQ(source.grabs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(watcher.Watching(source.Fd()));
}

// Unplug closes the pipe's write end. On the next turn the hook still delivers the record played
// before it, then sees the end of the pipe, marks the device lost and releases the grab. The later
// Remove then does not release it a second time.
TEST(EvdevGrab, ReleasedWhenTheDeviceGoesAwayMidTransaction) {
  HookRig rig;
  rig.InstallRecorder();
  rig.source.Play(AtKey(0x40, KEY_F6, 0));
  rig.source.Unplug();
  rig.clock.Turn();
  EXPECT_EQ(rig.calls.size(), 1u) << "what came before the end still counts";
  EXPECT_TRUE(rig.hook.DeviceLost());
  EXPECT_FALSE(rig.source.grabbed);
  EXPECT_FALSE(rig.watcher.Watching(rig.source.Fd()));
  rig.hook.Remove();
  EXPECT_EQ(rig.source.grabs, (std::vector<bool>{true, false})) << "released exactly once";
}

// When the grab is refused, Install still succeeds and keys are still delivered. Remove asks for
// no release, so grabs holds only the refused request.
TEST(EvdevGrab, ARefusedGrabStillListensAndIsNotReleased) {
  HookRig rig;
  rig.source.refuseGrab = true;
  rig.InstallRecorder();
  EXPECT_TRUE(rig.hook.GrabRefused());
  rig.source.Play(AtKey(0x41, KEY_F7, 0));
  rig.clock.Turn();
  EXPECT_EQ(rig.calls.size(), 1u);
  rig.hook.Remove();
  EXPECT_EQ(rig.source.grabs, (std::vector<bool>{true}));
}

// Magvane's transaction engine on the evdev hook: the reader's keys arrive as recorded records
// once the frame is written.
class ReplyingPort : public PortIo {
 public:
  ReplyingPort(RecordedSource &source, EvdevKeyboardHook &hook) : source_(source), hook_(hook) {}
  bool InitializeWinIo() override { return true; }
  void ShutdownWinIo() override {}
  bool SetPortVal(uint16_t, uint32_t value, int) override {
    // grabbedAtWrite stays true only if every single write happened while the hook held the grab.
    grabbedAtWrite = grabbedAtWrite && hook_.Grabbed();
    // Only the frame-end byte plays the reply, so its keys arrive while the engine waits for
    // releases.
    if ((value & 0xFF) == kFrameEnd) {
      source_.Play(reply);
    }
    return true;
  }
  bool GetPortVal(uint16_t, uint32_t &value, int) override {
    value = 0;
    return true;
  }

  std::vector<input_event> reply;
  bool grabbedAtWrite = true;

 private:
  RecordedSource &source_;
  EvdevKeyboardHook &hook_;
};

// For each nibble n, adds a press and a release of the key with AT scan code 0x40 + n, using the
// same key order as the table test.
std::vector<input_event> ReplyReleases(std::initializer_list<int> nibbles) {
  const uint16_t keys[16] = {KEY_F6,         KEY_F7,  KEY_F8,     KEY_F9,  KEY_F10,     KEY_NUMLOCK,
                             KEY_SCROLLLOCK, KEY_KP7, KEY_KP8,    KEY_KP9, KEY_KPMINUS, KEY_KP4,
                             KEY_KP5,        KEY_KP6, KEY_KPPLUS, KEY_KP1};
  std::vector<input_event> events;
  for (int n : nibbles) {
    const auto key = AtKey(0x40 + n, keys[n], 1);
    const auto release = AtKey(0x40 + n, keys[n], 0);
    events.insert(events.end(), key.begin(), key.end());
    events.insert(events.end(), release.begin(), release.end());
  }
  return events;
}

// Six bytes form a detection frame. The reply nibbles 5 and A give two releases, which decode to
// 0x5A, and the grab is taken once and released once.
TEST(EvdevTransaction, ADetectionReplyIsCaughtUnderTheGrabWhichEndsWithIt) {
  HookRig rig;
  ReplyingPort port(rig.source, rig.hook);
  port.reply = ReplyReleases({0x5, 0xA});
  magvane::TransactionEngine engine(port, rig.hook, rig.clock);
  for (uint8_t b :
       {kFrameIntroducer, kGuardPair[0], kGuardPair[1], kDataPrefix, uint8_t{0x78}, kFrameEnd}) {
    engine.QueuePortWrite(kKbdDataPort, b, 1);
  }
  ASSERT_TRUE(engine.RunTransaction(2));
  EXPECT_TRUE(port.grabbedAtWrite);
  engine.DecodeReplyBytes(1);
  EXPECT_EQ(engine.ReplyBytes[0], 0x5A);
  EXPECT_EQ(rig.source.grabs, (std::vector<bool>{true, false}));
}

// No reply is set, so the wait runs out after at least kShortWaitMs and the grab is still
// released.
TEST(EvdevTransaction, ATimedOutWaitReleasesTheGrab) {
  HookRig rig;
  ReplyingPort port(rig.source, rig.hook);
  magvane::TransactionEngine engine(port, rig.hook, rig.clock);
  engine.QueuePortWrite(kKbdDataPort, kFrameEnd, 1);
  EXPECT_FALSE(engine.RunTransaction(2));
  EXPECT_GE(rig.clock.Elapsed(), magvane::kShortWaitMs);
  EXPECT_EQ(rig.source.grabs, (std::vector<bool>{true, false}));
}

TEST(EvdevTransaction, EepvanesCaptureTakesTheVirtualKeysAndReleasesTheGrab) {
  HookRig rig;
  // The channel gets a timer from the virtual clock, so its timing follows the same turns as the
  // hook.
  auto timer1 = rig.clock.CreateTimer();
  ReplyingPort port(rig.source, rig.hook);
  eepvane::ControllerChannel channel(port, rig.hook, *timer1);
  // Two keys played as press and release give four captures, which is exactly the four allocated.
  // keys[0] is the press of nibble 1 and keys[3] the release of nibble 7.
  channel.AllocateCapture(4);
  ASSERT_TRUE(channel.InstallCaptureHook());
  EXPECT_TRUE(rig.source.grabbed);
  rig.source.Play(ReplyReleases({0x1, 0x7}));
  rig.clock.Turn();
  channel.RemoveCaptureHook();
  EXPECT_FALSE(rig.source.grabbed);
  ASSERT_EQ(channel.CaptureCount(), 4);
  const std::vector<uint8_t> &keys = channel.CapturedKeys();
  EXPECT_EQ(eepvane::ReplyKeyNibble(keys[0]), 0x1);
  EXPECT_EQ(eepvane::ReplyKeyNibble(keys[3]), 0x7);
}

}  // namespace
}  // namespace vane
