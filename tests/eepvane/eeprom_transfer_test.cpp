/*
 * Tests the EEPROM read and the hex-text write of the transfer. A scripted rig types the reply as
 * key releases in virtual time while ReadEepromImage collects them through the keyboard hook under
 * Timer1. Each read test checks the bytes sent to the data port, the dialog events and firmware
 * text, the progress, and that the hook and Timer1 are gone afterwards. Failure cases cover a
 * missing, short, late or corrupt reply and a missing OS name. Smaller tests pin down
 * key-to-nibble conversion, hex group writing and hex text parsing.
 */
#include <gtest/gtest.h>

#include "eepvane/channel/eeprom_transfer.h"
#include "eepvane/commands/setting_commands.h"
#include "eepvane_rig.h"
#include "support/support.h"

namespace vane::eepvane::test {
namespace {

// Each byte gets i*37+11 truncated to 8 bits, so neighbouring bytes differ (byte 2 is 85, 0x55)
// and a shifted byte shows up in the comparison; bytes 0 and 1 then carry kGuardPair instead of
// the pattern.
std::vector<uint8_t> SampleEeprom() {
  std::vector<uint8_t> e(kImageBytes);
  for (int i = 0; i < kImageBytes; ++i) {
    e[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
  }
  e[0] = kGuardPair[0];
  e[1] = kGuardPair[1];
  return e;
}

// A read against a device the test types for. Keys start after the read command's pauses, when
// the hook is in.
struct ReadRig : Rig {
  ReadRig() : Rig(Controller::Scripted) {
    // The firmware text goes into the same list as the waiting dialog's events, so its place after
    // Show and Close can be checked.
    app.SetFirmwareTextSink([this](const std::string &t) { events.push_back(t); });
  }
  // These are references into the waiting recorder, not copies, so they see everything the read
  // reports.
  std::vector<std::string> &events = waiting.events;
  std::vector<std::pair<int, int>> &progress = waiting.progress;
};

TEST(ReadEepromImage, CompleteReplyGivesTheImageAndTheFirmwareText) {
  ReadRig rig;
  const auto eeprom = SampleEeprom();
  // One key every 8 ms from 400 ms on, so the 258 keys end at 400 + 257*8 = 2456 ms, well before
  // any time-out.
  rig.TypeLater(ReplyKeys(1, 7, eeprom), 400);

  ASSERT_TRUE(rig.app.Transfer.ReadEepromImage());
  // Only the read command's one frame goes out.
  EXPECT_EQ(rig.port.data, FrameBytes({0x63, 0x52}));
  EXPECT_EQ(rig.events, (std::vector<std::string>{"Show", "Close", "Firmware Version 1.7"}));
  EXPECT_EQ(rig.app.Transfer.FirmwareText(), "Firmware Version 1.7");
  // The last progress step counts every reply key, 258 of 258.
  EXPECT_EQ(rig.progress.back(), std::make_pair(258, 258));
  EXPECT_FALSE(rig.hook.Installed());
  EXPECT_FALSE(rig.app.Timer1->Enabled());

  Image image{};
  // A sentinel just past the kImageBytes bytes the reply fills, so a write beyond them would be
  // seen.
  image[128] = 77;
  UnpackReply(rig.app.Transfer.Reply(), image);
  for (int k = 0; k < kImageBytes; ++k) {
    EXPECT_EQ(image[static_cast<size_t>(k)], eeprom[static_cast<size_t>(k)]) << k;
  }
  EXPECT_EQ(image[128], 77) << "entry 128 belongs to no byte";
}

struct FailCase {
  const char *name;
  // Runs on a fresh rig before the read, to set up its way of failing.
  std::function<void(ReadRig &)> arrange;
};

class ReadFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(ReadFailureTest, FailsAndKeepsTheFirmwareText) {
  ReadRig rig;
  GetParam().arrange(rig);
  EXPECT_FALSE(rig.app.Transfer.ReadEepromImage());
  EXPECT_EQ(rig.events.back(), "Close");
  EXPECT_EQ(rig.app.Transfer.FirmwareText(), "");
  EXPECT_FALSE(rig.hook.Installed());
  EXPECT_FALSE(rig.app.Timer1->Enabled());
}

// The frame end goes out at 200 ms, which restarts TimerTicks; Timer1 ticks every second from
// the start of the read, so its 15th tick after that byte comes at 15000 ms.
INSTANTIATE_TEST_SUITE_P(
    EepromTransfer, ReadFailureTest,
    ::testing::Values(FailCase{"NoReply", [](ReadRig &) {}},
                      FailCase{"ShortReply",
                               [](ReadRig &rig) {
                                 // 257 keys arrive, so the read waits for the last one until it
                                 // times out.
                                 auto keys = ReplyKeys(1, 7, SampleEeprom());
                                 keys.pop_back();
                                 rig.TypeLater(keys, 400);
                               }},
                      FailCase{"ReplyCompletingOnTheFifteenthTick",
                               [](ReadRig &rig) {
                                 // All but the last key come at once; the last one lands exactly
                                 // on Timer1's 15th tick, which already counts as a time-out.
                                 auto keys = ReplyKeys(1, 7, SampleEeprom());
                                 const uint8_t last = keys.back();
                                 keys.pop_back();
                                 rig.TypeLater(keys, 400);
                                 rig.TypeLater({last}, 15000);
                               }},
                      FailCase{"StrayKeyInTheReply",
                               [](ReadRig &rig) {
                                 auto keys = ReplyKeys(1, 7, SampleEeprom());
                                 // The key at position 100 is not one of the reply keys, so its
                                 // conversion to a nibble fails.
                                 keys[100] = 0x41;  // the user typed "A"
                                 rig.TypeLater(keys, 400);
                               }},
                      FailCase{"NoOsName", [](ReadRig &rig) { rig.system.version.ok = false; }}),
    [](const auto &info) { return std::string(info.param.name); });

// One millisecond earlier than the failing case, so the limit is the tick itself and 14999 ms
// still counts.
TEST(ReadEepromImage, ReplyCompletingJustBeforeTheFifteenthTickCounts) {
  ReadRig rig;
  auto keys = ReplyKeys(1, 7, SampleEeprom());
  const uint8_t last = keys.back();
  keys.pop_back();
  rig.TypeLater(keys, 400);
  rig.TypeLater({last}, 14999);
  EXPECT_TRUE(rig.app.Transfer.ReadEepromImage());
}

TEST(ReadEepromImage, NothingIsSentWithoutAnOsName) {
  ReadRig rig;
  // Without an OS name the read gives up before writing any byte.
  rig.system.version.ok = false;
  rig.app.Transfer.ReadEepromImage();
  EXPECT_TRUE(rig.port.data.empty());
}

TEST(ReadEepromImage, VersionNibblesAboveNineAreShownInDecimal) {
  ReadRig rig;
  // Minor version 10 arrives as a single nibble and is printed as the decimal number 10, not as a
  // hex letter.
  rig.TypeLater(ReplyKeys(1, 10, SampleEeprom()), 400);
  ASSERT_TRUE(rig.app.Transfer.ReadEepromImage());
  EXPECT_EQ(rig.app.Transfer.FirmwareText(), "Firmware Version 1.10");
}

TEST(ReadEepromImage, LayeredKeyStackTakesTheDeviceKeysFromTheirPlaces) {
  ReadRig rig;
  // The NT platform id makes the read take its keys from the layered capture.
  rig.system.version.platformId = kPlatformWinNt;
  const auto eeprom = SampleEeprom();
  const auto reply = ReplyKeys(1, 7, eeprom);
  // The stack's own events around the device's keys, some of them no reply keys at all.
  std::vector<uint8_t> capture(30, 0x11);
  capture.push_back(reply[0]);
  capture.push_back(reply[1]);
  capture.push_back(0xA2);
  // 30 fillers + 2 version keys + the 0xA2 event + 256 data keys + the trailing 0x5B = 290
  // entries.
  capture.insert(capture.end(), reply.begin() + 2, reply.end());
  capture.push_back(0x5B);
  ASSERT_EQ(capture.size(), 290u);
  rig.TypeLater(capture, 400);

  ASSERT_TRUE(rig.app.Transfer.ReadEepromImage());
  // The capture keeps every key, but only the device's keys reach the image.
  EXPECT_EQ(rig.app.Channel.CapturedKeys().size(), 290u);
  Image image{};
  UnpackReply(rig.app.Transfer.Reply(), image);
  for (int k = 0; k < kImageBytes; ++k) {
    EXPECT_EQ(image[static_cast<size_t>(k)], eeprom[static_cast<size_t>(k)]) << k;
  }
}

TEST(KeysToNibbles, AcceptsKeypadKeysUnderBothNumLockStates) {
  const std::pair<uint8_t, int> keys[] = {
      {0x75, 0x0}, {0x76, 0x1}, {0x77, 0x2}, {0x78, 0x3}, {0x79, 0x4}, {0x90, 0x5},
      {0x91, 0x6}, {0x67, 0x7}, {0x24, 0x7}, {0x68, 0x8}, {0x26, 0x8}, {0x69, 0x9},
      {0x21, 0x9}, {0x6D, 0xA}, {0x64, 0xB}, {0x25, 0xB}, {0x65, 0xC}, {0x0C, 0xC},
      {0x66, 0xD}, {0x27, 0xD}, {0x6B, 0xE}, {0x61, 0xF}, {0x23, 0xF}};
  // Conversion happens in place: each accepted key becomes 0xC0 plus its nibble. The filler 0x75
  // is the nibble 0 key, so only entry 5 varies.
  for (const auto &[vk, nibble] : keys) {
    ReplyNibbles reply;
    reply.fill(0x75);
    reply[5] = vk;
    ASSERT_TRUE(KeysToNibbles(reply)) << std::hex << int{vk};
    EXPECT_EQ(reply[5], 0xC0 + nibble);
  }
  ReplyNibbles reply;
  reply.fill(0x75);
  reply[5] = 0x60;  // keypad 0: scan code 0x52, no reply key
  // Conversion stops at the first key that isn't a reply key and reports failure.
  EXPECT_FALSE(KeysToNibbles(reply));
  EXPECT_EQ(reply[4], 0xC0) << "entries before the fault are converted";
  EXPECT_EQ(reply[6], 0x75) << "entries after it are untouched";
}

struct HexWriteCase {
  const char *name;
  const char *text;
  int length;
  std::vector<uint8_t> values;  // value bytes after the setting code
};

class WriteHexTextTest : public ::testing::TestWithParam<HexWriteCase> {};

TEST_P(WriteHexTextTest, SendsTheGroupsThenZerosUpToTheLength) {
  Rig rig(Controller::Scripted);
  const HexWriteCase c = GetParam();
  // Sends setting code 72, then one byte per <hex> group, then zeros up to the length;
  // "<68><6A><6A>" with length 8 gives 3 values and 5 zeros.
  WriteHexText(rig.app.Transfer, 72, c.text, c.length);
  std::vector<uint8_t> data = {72};
  data.insert(data.end(), c.values.begin(), c.values.end());
  EXPECT_EQ(rig.port.data, FrameBytes(data));
}

INSTANTIATE_TEST_SUITE_P(
    EepromTransfer, WriteHexTextTest,
    ::testing::Values(
        HexWriteCase{"EmptyText", "", 3, {0, 0, 0}},
        HexWriteCase{"ThreeGroupsOfEight", "<68><6A><6A>", 8, {0x68, 0x6A, 0x6A, 0, 0, 0, 0, 0}},
        HexWriteCase{"ExactlyFieldLengthGroups", "<63><1a><FF>", 3, {0x63, 0x1A, 0xFF}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HexTextToByte, ReadsOneOrTwoDigitsInEitherCase) {
  EXPECT_EQ(HexTextToByte("5"), 0x05);
  EXPECT_EQ(HexTextToByte("20"), 0x20);
  EXPECT_EQ(HexTextToByte("1a"), 0x1A);
  EXPECT_EQ(HexTextToByte("FF"), 0xFF);
  EXPECT_EQ(HexTextToByte("7xy"), 0x07) << "more than two: the first is the low digit";
}

}  // namespace
}  // namespace vane::eepvane::test
