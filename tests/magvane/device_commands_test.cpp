/*
 * Checks the commands sent to the card reader and how the application reads, programs and connects
 * to it. A test::Rig links the app's TransactionEngine to a simulated reader, a fake port that
 * records each write with its clock tick, and fake timers, dialogs and system. The tests compare
 * exact port writes, the reader's memory after programming, the tables after reads, behaviour
 * under injected reader faults, the layout chosen from the version text, and the Connect sequence
 * up to the hand-over to eepvane.
 */
#include "magvane/commands/device_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/protocol.h"
#include "magvane_rig.h"

namespace vane::magvane {
namespace {

using test::PatternImage;
using test::RecordingSteps;
using test::Rig;

// Port writes are 32-bit values; the frames compared with them are too.
std::vector<uint32_t> Frame(const std::vector<uint8_t> &data) {
  return ::vane::test::FrameBytes<uint32_t>(data);
}

// Factory 2.00 reader whose memory byte i holds i ^ 0x5A, so a byte read into the wrong place
// shows: address 5 holds 0x5F and address 128 holds 0xDA.
ReaderState ReaderWithMemory() {
  ReaderState s = FactoryReaderState("2.00");
  for (int i = 0; i < 256; ++i) {
    s.memory[i] = static_cast<uint8_t>(i ^ 0x5A);
  }
  return s;
}

struct FrameCase {
  const char *name;
  // Runs one command against the rig's engine; writes is the exact list of 32-bit values it must
  // send.
  std::function<void(TransactionEngine &)> command;
  std::vector<uint32_t> writes;
};

class CommandFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CommandFrameTest, SendsExactlyItsFrame) {
  Rig rig;
  GetParam().command(rig.app.Engine);
  // The whole sequence is compared, so an extra or missing write fails as well as a wrong one.
  EXPECT_EQ(rig.port.Values(), GetParam().writes);
  for (const auto &w : rig.port.writes) {
    EXPECT_EQ(w.port, kKbdDataPort);
  }
}

// The two block reads differ only in their second byte, 0x00 or 0x80, matching the offset
// argument; WriteSetting sends its first argument and then the value, 'D' being 0x44.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandFrameTest,
    ::testing::Values(FrameCase{"Detection", [](TransactionEngine &e) { DetectDevice(e); },
                                Frame({0x78, 0x04, 0x00, 0x01})},
                      FrameCase{"Version", [](TransactionEngine &e) { ReadFirmwareVersion(e); },
                                Frame({0x7A, 0x00, 0x40, 0x1A})},
                      FrameCase{"FirstBlock", [](TransactionEngine &e) { ReadConfigBlock(e, 0); },
                                Frame({0x74, 0x00, 0x80})},
                      FrameCase{"SecondBlock",
                                [](TransactionEngine &e) { ReadConfigBlock(e, 128); },
                                Frame({0x74, 0x80, 0x80})},
                      FrameCase{"DefaultSet",
                                [](TransactionEngine &e) { WriteSetting(e, 0x60, 'D'); },
                                Frame({0x60, 0x44})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BlockProgramTest, Sends267WritesAndTheReaderKeepsTheLowBytes) {
  Rig rig;
  std::array<int32_t, kMsrCells> table{};
  for (int i = 0; i < kMsrCells; ++i) {
    // (i * 3) & 0xFF gives each position its own low byte; cell 5 becomes 300 to check truncation,
    // and cell 256 gets 0x77 to mark the final write.
    table[i] = (i * 3) & 0xFF;
  }
  table[5] = 300;
  table[256] = 0x77;
  ASSERT_TRUE(WriteConfigBlock(rig.app.Engine, 0, table, kProgramCount));

  // What reached port 0x60: only low bytes.
  const auto values = rig.reader.DataWrites();
  // Only the frame start and the last value are pinned; the count of 267 covers everything
  // between.
  ASSERT_EQ(values.size(), 267u);
  const auto frame = ::vane::test::FrameBytes({0x75, 0x00, 0x00});
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), values.begin()));
  EXPECT_EQ(values.back(), 0x77);  // cell 256 goes last
  // Lets the simulated reader finish replying before its memory is checked, giving up after 100.
  rig.clock.RunUntil([&] { return !rig.reader.Replying(); }, 100);
  for (int i = 0; i < 256; ++i) {
    // Each of the first 256 memory bytes holds its cell's low byte.
    ASSERT_EQ(rig.ReaderMemory()[i], static_cast<uint8_t>(table[i])) << "byte " << i;
  }
  EXPECT_EQ(rig.ReaderMemory()[5], 44);  // 300 arrives as its low byte
}

TEST(ReadTest, VersionTextIsTheDecodedReply) {
  ReaderState s = FactoryReaderState("1.90");
  // A non-factory version string is returned unchanged, and detection still succeeds with it.
  s.version = "QUENLOR Test Reader   1.90";
  Rig rig(s);
  EXPECT_EQ(ReadFirmwareVersion(rig.app.Engine), s.version);
  EXPECT_TRUE(DetectDevice(rig.app.Engine));
}

TEST(ReadTest, MainMenuReadClearsTheImageAndFillsTheMsrArea) {
  Rig rig(ReaderWithMemory());
  ConfigTables &t = rig.app.Tables;
  t.ConfigImage = PatternImage(3);
  // Flags start at 0x30, so the result shows which bits the read sets.
  t.ImageFlags() = 0x30;
  const ImageCells before = t.ConfigImage;

  ASSERT_TRUE(ReadDeviceConfig(rig.app.Engine, t));
  // Cells 0 to 127 keep their values, while cells from 128 up to the MSR area are cleared.
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(t.ConfigImage[i], before[i]) << i;
  }
  for (int i = 128; i < kMsrAreaStart; ++i) {
    ASSERT_EQ(t.ConfigImage[i], 0) << i;
  }
  // Both 128-byte blocks land in the image's MSR area and in MsrTable.
  for (int d = 0; d < 256; ++d) {
    ASSERT_EQ(t.ConfigImage[kMsrAreaStart + d], d ^ 0x5A) << d;
    ASSERT_EQ(t.MsrTable[d], d ^ 0x5A) << d;
  }
  EXPECT_EQ(t.ConfigImage[1920], 128 ^ 0x5A);  // the second block, not the clear
  // Cell 2048, which feeds MsrTable[256], lies outside the 256 bytes read and keeps its old value.
  EXPECT_EQ(t.ConfigImage[2048], before[2048]);
  // Here 0x30 comes back as 0x3F: the four low bits are set and the existing bits stay.
  EXPECT_EQ(t.ImageFlags(), 0x3F);
  EXPECT_EQ(t.MsrTable[256], before[2048]);
  EXPECT_EQ(t.SideBlock, decltype(t.SideBlock){});  // the side copies take the cleared cells
  EXPECT_EQ(t.SideCells, decltype(t.SideCells){});
}

TEST(ReadTest, SettingsReadFillsOnlyMsrTable) {
  Rig rig(ReaderWithMemory());
  ConfigTables &t = rig.app.Tables;
  t.ConfigImage = PatternImage(1);
  // -9 marks MsrTable[256], which a settings read must leave alone.
  t.MsrTable[256] = -9;
  const ImageCells image = t.ConfigImage;
  ASSERT_TRUE(uploadfrommsr_Click(rig.app.Engine, t));
  for (int d = 0; d < 256; ++d) {
    ASSERT_EQ(t.MsrTable[d], d ^ 0x5A);
  }
  EXPECT_EQ(t.MsrTable[256], -9);
  // Unlike the main-menu read, this one leaves the whole image unchanged.
  EXPECT_EQ(t.ConfigImage, image);
}

struct FaultCase {
  const char *name;
  std::function<void(ReaderFaults &)> inject;
  // Whether the read is expected to return true despite the fault.
  bool readSucceeds;
};

class ReadFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadFaultTest, ReadsSucceedWithTheRightBytesOrChangeNothing) {
  // Each fault is tried on both read paths, each with a fresh rig.
  for (bool mainMenu : {true, false}) {
    Rig rig(ReaderWithMemory());
    ConfigTables &t = rig.app.Tables;
    t.ConfigImage = PatternImage(5);
    t.DeviceSettings();
    const ConfigTables before = t;
    GetParam().inject(rig.reader.Faults());

    const bool ok =
        mainMenu ? ReadDeviceConfig(rig.app.Engine, t) : uploadfrommsr_Click(rig.app.Engine, t);
    ASSERT_EQ(ok, GetParam().readSucceeds) << (mainMenu ? "main menu" : "settings window");
    // On success every byte matches the reader's memory; on failure nothing changed, SideBlock
    // included.
    if (ok) {
      for (int d = 0; d < 256; ++d) {
        ASSERT_EQ(t.MsrTable[d], d ^ 0x5A);
      }
    } else {
      EXPECT_EQ(t.ConfigImage, before.ConfigImage);
      EXPECT_EQ(t.MsrTable, before.MsrTable);
      EXPECT_EQ(t.SideBlock, before.SideBlock);
    }
  }
}

// A dropped reply key or a silent reader makes both reads fail; a stray key press and a controller
// that stays busy are tolerated, and the bytes still arrive correctly.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultTest,
    ::testing::Values(FaultCase{"DroppedKey", [](ReaderFaults &f) { f.dropReplyKey = 100; }, false},
                      FaultCase{"Silence", [](ReaderFaults &f) { f.silent = true; }, false},
                      FaultCase{"StrayKeyPress",
                                [](ReaderFaults &f) {
                                  f.strayKeys = {{40, KeyStroke{0x1E, 0x41, false}}};
                                },
                                true},
                      FaultCase{"BusyController", [](ReaderFaults &f) { f.busyForever = true; },
                                true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadTest, AMissingReleaseTimesOutAndKeepsThePreviousReplyBytes) {
  Rig rig(ReaderWithMemory());
  // A first good read fills ReplyBytes.
  ASSERT_TRUE(ReadConfigBlock(rig.app.Engine, 0));
  const auto first = rig.app.Engine.ReplyBytes;
  // The dropped reply key makes the second read wait out its timeout.
  rig.reader.Faults().dropReplyKey = 255;
  const uint64_t start = rig.clock.Elapsed();
  EXPECT_FALSE(ReadConfigBlock(rig.app.Engine, 128));
  // The failing read used at least 5000 clock units.
  EXPECT_GE(rig.clock.Elapsed() - start, 5000u);
  // The failed read leaves the earlier ReplyBytes in place.
  EXPECT_EQ(rig.app.Engine.ReplyBytes, first);
}

struct VersionCase {
  const char *name;
  std::string text;
  bool is190;
};
class VersionLayoutTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLayoutTest, OnlyExactly190AtCharacters23To26SelectsThe190Layout) {
  // In the full texts the version follows 22 characters, filling positions 23 to 26; text after it
  // is allowed, while "1.9", a bare "1.90" and the empty string fail.
  EXPECT_EQ(IsVersion190(GetParam().text), GetParam().is190);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionLayoutTest,
    ::testing::Values(VersionCase{"Exactly190", "QUENLOR VR68 MSR FW   1.90", true},
                      VersionCase{"190ThenMore", "QUENLOR VR68 MSR FW   1.90 extra", true},
                      VersionCase{"Version200", "QUENLOR VR68 MSR FW   2.00", false},
                      VersionCase{"Version191", "QUENLOR VR68 MSR FW   1.91", false},
                      VersionCase{"Version19", "QUENLOR VR68 MSR FW   1.9", false},
                      VersionCase{"Bare190", "1.90", false}, VersionCase{"Empty", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VersionDisplayTest, MakerNameIsStrippedOnlyInFrontAndInExactCase) {
  // Only the exact upper-case maker name at the very start is removed, and the blank after it is
  // kept; the name alone leaves an empty string, and a shorter prefix stays intact.
  EXPECT_EQ(VersionForDisplay("QUENLOR VR68 MSR FW   2.00"), " VR68 MSR FW   2.00");
  EXPECT_EQ(VersionForDisplay("Quenlor VR68"), "Quenlor VR68");
  EXPECT_EQ(VersionForDisplay("VR68 QUENLOR"), "VR68 QUENLOR");
  EXPECT_EQ(VersionForDisplay("QUENLOR"), "");
  EXPECT_EQ(VersionForDisplay("QUENLO"), "QUENLO");
}

// The launcher's Connect with the main menu loading inside the first wait, as in the program.
class ConnectTest : public ::testing::Test {
 protected:
  // Writes the default data file and makes the first timer use run MainMenuLoad and then onLoad,
  // so a test can change the reader between the first and second detection.
  void Wire(Rig &rig) {
    rig.WriteDataFile(kDefaultFile, ImageCells{});
    rig.timers.onFirstUse = [&rig, this] {
      rig.app.MainMenuLoad();
      if (onLoad) {
        onLoad(rig);
      }
    };
  }
  // Optional hook run after MainMenuLoad; empty unless a test sets it.
  std::function<void(Rig &)> onLoad;
  // Records the launcher steps Connect takes, such as showing the main menu or quitting.
  RecordingSteps steps;
};

TEST_F(ConnectTest, TwoDetectionsTheFirstUnpacedTheSecondAt50ms) {
  Rig rig;
  Wire(rig);
  EXPECT_EQ(rig.app.Connect(steps), ConnectOutcome::MainMenu);
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"ShowMainMenu", "CloseLauncher"}));
  EXPECT_EQ(rig.app.VersionText, FactoryReaderState("2.00").version);

  const auto &w = rig.port.writes;
  // 36 writes are three frames of 12: two detections and one version read.
  ASSERT_EQ(w.size(), 36u);  // detection, detection, version
  const auto detect = Frame({0x78, 0x04, 0x00, 0x01});
  for (size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(w[i].value, detect[i % 12]);
  }
  // The writes of the first detection are one tick apart.
  for (size_t i = 1; i < 12; ++i) {
    EXPECT_EQ(w[i].tick - w[i - 1].tick, 1u) << i;
  }
  // The second detection's writes are 50 ticks apart; the gap between the two frames, where the
  // main menu loads, is not checked.
  for (size_t i = 13; i < 24; ++i) {
    EXPECT_EQ(w[i].tick - w[i - 1].tick, 50u) << i;
  }
}

struct LayoutCase {
  const char *name;
  std::string firmware;
  std::string version;  // empty: the factory text
  bool dropVersionKey;
  Layout layout;
};
class ConnectLayoutTest : public ConnectTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ConnectLayoutTest, TheVersionTextFixesTheLayout) {
  ReaderState s = FactoryReaderState(GetParam().firmware);
  if (!GetParam().version.empty()) {
    s.version = GetParam().version;
  }
  Rig rig(s);
  Wire(rig);
  if (GetParam().dropVersionKey) {
    // beforeWrite runs with the index of each port write.
    rig.port.beforeWrite = [&rig](size_t index) {
      if (index == 24) {  // the version frame follows the two detections
        rig.reader.Faults().dropReplyKey = 3;
      }
    };
  }
  ASSERT_EQ(rig.app.Connect(steps), ConnectOutcome::MainMenu);
  const ConfigTables &t = rig.app.Tables;
  EXPECT_EQ(t.Fw200Mode, GetParam().layout.fw200);
  EXPECT_EQ(t.PreambleStart, GetParam().layout.preambleStart);
  EXPECT_EQ(t.PostambleStart, GetParam().layout.postambleStart);
  EXPECT_EQ(t.PreambleLength, GetParam().layout.preambleLength);
  if (GetParam().dropVersionKey) {
    // With the version reply lost, the version text stays empty.
    EXPECT_EQ(rig.app.VersionText, "");
  }
}

// Almost190 has "1.9 " in positions 23 to 26, and VersionLost gets an empty text; both end in the
// 2.00 layout.
INSTANTIATE_TEST_SUITE_P(Readers, ConnectLayoutTest,
                         ::testing::Values(LayoutCase{"Firmware190", "1.90", "", false, kLayout190},
                                           LayoutCase{"Firmware200", "2.00", "", false, kLayout200},
                                           LayoutCase{"Almost190", "1.90",
                                                      "QUENLOR VR68 MSR FW   1.9 ", false,
                                                      kLayout200},
                                           LayoutCase{"VersionLost", "1.90", "", true, kLayout200}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConnectTest, OnlyTheSecondDetectionDecides) {
  {
    Rig rig;  // silent at first, answers the second detection
    Wire(rig);
    rig.reader.Faults().silent = true;
    // The hook runs between the detections, so the reader answers only the second.
    onLoad = [](Rig &r) { r.reader.Faults().silent = false; };
    EXPECT_EQ(rig.app.Connect(steps), ConnectOutcome::MainMenu);
    // No program is started when the second detection succeeds.
    EXPECT_TRUE(rig.system.started.empty());
  }
  steps.calls.clear();
  {
    Rig rig;  // answers the first detection only
    Wire(rig);
    // The reader goes silent after the first detection, so Connect starts eepvane from the program
    // folder and quits without a message.
    onLoad = [](Rig &r) { r.reader.Faults().silent = true; };
    EXPECT_EQ(rig.app.Connect(steps), ConnectOutcome::HandedOver);
    EXPECT_EQ(steps.calls, std::vector<std::string>{"Quit"});
    ASSERT_EQ(rig.system.started.size(), 1u);
    EXPECT_EQ(rig.system.started[0], rig.system.JoinPath(rig.system.programFolder, kEepvaneName));
    EXPECT_TRUE(rig.dialogs.boxes.empty());
  }
}

TEST_F(ConnectTest, AnEepvaneThatCannotStartIsReportedBeforeMagvaneEnds) {
  // A 1.7 reader makes Connect hand over; startSucceeds set to false makes starting eepvane fail.
  Rig rig(FactoryReaderState("1.7"));
  Wire(rig);
  rig.system.startSucceeds = false;
  EXPECT_EQ(rig.app.Connect(steps), ConnectOutcome::HandedOver);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  const std::string path = rig.system.JoinPath(rig.system.programFolder, kEepvaneName);
  // The error names the full path, and Quit is still the only launcher step.
  EXPECT_EQ(rig.dialogs.boxes[0].text, "Can't start eepvane: " + path);
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_EQ(steps.calls, std::vector<std::string>{"Quit"});
}

}  // namespace
}  // namespace vane::magvane
