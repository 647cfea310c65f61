/*
 * Tests that programming the reader is verified by reading it back, whichever path started it, and
 * tests the history of reader contents kept at every programming. Each test builds a Rig holding
 * the app, a simulated reader that can be given faults, scripted dialogs, a waiting dialog and a
 * test folder. A test reads the reader first, changes cells in the app's MSR table, and then
 * programs it. The test then checks the result, the dialogs shown and the reader's memory. The
 * history tests also restore entries and check that the reader gets its earlier bytes back
 * exactly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "magvane/model/msr_family.h"
#include "magvane_rig.h"
#include "settings/history.h"
#include "settings/verification.h"
#include "support/history_entries.h"

namespace vane::magvane {
namespace {

using test::PatternImage;
using test::Rig;

// The three ways a block program can be started.
enum class Path { MainMenu, SettingsWindow, CharacterMode };

struct VerifyCase {
  const char *name;
  Path path;
  // The fault text given to the simulated reader: empty, "ignore-program" or "corrupt=N".
  const char *faults;
  // The first setting the error names; empty: the programming passes without a word.
  const char *firstNamed;
};

// Makes gtest print a case by its name alone.
void PrintTo(const VerifyCase &c, std::ostream *os) {
  *os << c.name;
}

// The reader starts in its "2.00" factory state, with the given faults.
ReaderState WithFaults(const char *faults) {
  ReaderState state = FactoryReaderState("2.00");
  state.faults = faults;
  return state;
}

// Runs a block program by one of its paths, with the language set to UK.
DeviceResult Program(Rig &rig, Path path) {
  // The language is set in the app's table, so the main-menu and settings paths program the
  // changed cell.
  rig.app.Tables.MsrTable[kCellLanguage] = '1';
  switch (path) {
    case Path::MainMenu:
      return rig.app.ProgramDevice();
    case Path::SettingsWindow:
      return rig.app.SettingsProgram({});
    case Path::CharacterMode:
      break;
  }
  // The character-mode path writes a preset file, which is the reader's current 256 bytes in the
  // MSR area with the language set to '1', and then applies that preset.
  ImageCells preset{};
  for (int i = 0; i < 256; ++i) {
    preset[kMsrAreaStart + i] = rig.ReaderMemory()[i];
  }
  preset[kMsrAreaStart + kCellLanguage] = '1';
  rig.WriteDataFile(kCharModeFile, preset);
  return rig.app.ApplyPreset(PresetChoice::CharacterMode);
}

class VerifyTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyTest, AProgramTheReaderDidNotTakeFailsNamingTheSettings) {
  const VerifyCase &c = GetParam();
  Rig rig(WithFaults(c.faults));
  rig.app.MainMenuLoad();
  // The device is read first so the app holds the reader's contents. Clearing the dialogs leaves
  // only the programming's boxes to check.
  ASSERT_EQ(rig.app.ReadDevice(), DeviceResult::Ok);
  rig.dialogs.Clear();

  const DeviceResult result = Program(rig, c.path);
  if (std::string(c.firstNamed).empty()) {
    EXPECT_EQ(result, DeviceResult::Ok);
    EXPECT_TRUE(rig.dialogs.boxes.empty()) << rig.dialogs.Texts()[0];
    EXPECT_EQ(rig.ReaderMemory()[kCellLanguage], '1');
    return;
  }
  EXPECT_EQ(result, DeviceResult::Failed);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  const ScriptedDialogs::Box &box = rig.dialogs.boxes[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, Icon::Error);
  // An rfind from position 0 returning 0 means the text begins with the mismatch intro.
  EXPECT_EQ(box.text.rfind(settings::kMismatchIntro, 0), 0u) << box.text;
  // The named setting must begin a line and be followed by ": ".
  EXPECT_NE(box.text.find(std::string("\n") + c.firstNamed + ": "), std::string::npos) << box.text;
  // The reader was read back while the waiting dialog was up, and it is closed.
  EXPECT_EQ(rig.waiting.lastDone, 256);
  EXPECT_EQ(rig.waiting.events.back(), "Close");
}

// In every "ignore-program" case, Language Settings is named first, since the language is the cell
// each path changed.
INSTANTIATE_TEST_SUITE_P(
    Verify, VerifyTest,
    ::testing::Values(
        VerifyCase{"MainMenuGood", Path::MainMenu, "", ""},
        VerifyCase{"MainMenuIgnored", Path::MainMenu, "ignore-program", "Language Settings"},
        VerifyCase{"MainMenuCorrupted", Path::MainMenu, "corrupt=40",
                   "MSR Data Output Delay in ms"},
        VerifyCase{"SettingsWindowGood", Path::SettingsWindow, "", ""},
        VerifyCase{"SettingsWindowIgnored", Path::SettingsWindow, "ignore-program",
                   "Language Settings"},
        VerifyCase{"SettingsWindowCorrupted", Path::SettingsWindow, "corrupt=68",
                   "Language Settings"},
        VerifyCase{"PresetGood", Path::CharacterMode, "", ""},
        VerifyCase{"PresetIgnored", Path::CharacterMode, "ignore-program", "Language Settings"},
        VerifyCase{"PresetCorrupted", Path::CharacterMode, "corrupt=68", "Language Settings"}),
    [](const auto &info) { return std::string(info.param.name); });

// A silent reader makes the read-back fail, which gives the not-verified text and Failed. With
// verification off the same programming succeeds with no dialog.
TEST(VerifyTest, AReaderThatStopsAnsweringCannotBeVerifiedAndVerifyingCanBeSwitchedOff) {
  Rig rig;
  rig.app.MainMenuLoad();
  ASSERT_EQ(rig.app.ReadDevice(), DeviceResult::Ok);
  rig.reader.Faults().silent = true;
  rig.dialogs.Clear();
  EXPECT_EQ(rig.app.ProgramDevice(), DeviceResult::Failed);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{settings::kNotVerifiedText});

  rig.dialogs.Clear();
  rig.reader.ClearDataWrites();
  rig.app.VerifyAfterProgramming = false;
  EXPECT_EQ(rig.app.ProgramDevice(), DeviceResult::Ok);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  // 267 writes are one block program with no verifying read-back after it.
  EXPECT_EQ(rig.reader.DataWrites().size(), 267u) << "the block program alone";
}

// The main menu loaded with the reader's factory settings as its defaults.
void LoadMainMenu(Rig &rig) {
  // Using the reader's own bytes as the defaults file means the main menu loads without a dialog
  // about differences.
  ImageCells defaults{};
  for (int i = 0; i < 256; ++i) {
    defaults[kMsrAreaStart + i] = rig.ReaderMemory()[i];
  }
  rig.WriteDataFile(kDefaultFile, defaults);
  rig.app.MainMenuLoad();
  ASSERT_TRUE(rig.dialogs.boxes.empty()) << rig.dialogs.Texts()[0];
}

// The history in a folder of the test's own, over the rig's reader.
struct HistoryRig : Rig {
  HistoryRig() {
    // The history is attached before the menu loads, so every later programming records into it.
    app.History.SetHistory(&history);
    LoadMainMenu(*this);
  }
  // Entry(0) is the newest entry and higher numbers go back in time.
  std::vector<uint8_t> Entry(size_t newestFirst) {
    return ::vane::test::HistoryEntryBytes(history, newestFirst);
  }
  // The history file sits in the rig's folder. This member is built after the Rig base, so system
  // and folder already exist.
  settings::History history{system, folder.File("history")};
};

// Each of the three programmings stores what the reader held before it. So entry 2 is the factory
// memory, entry 1 is the UK programming, and entry 0 carries the pattern's language.
TEST(HistoryTest, EveryProgramKeepsWhatTheReaderHeldAndRestoreBringsItBackByteForByte) {
  HistoryRig rig;
  ReaderState original = FactoryReaderState("2.00");
  ASSERT_EQ(rig.app.ReadDevice(), DeviceResult::Ok);

  rig.app.Tables.MsrTable[kCellLanguage] = '1';
  ASSERT_EQ(rig.app.ProgramDevice(), DeviceResult::Ok);
  const std::vector<uint8_t> uk = rig.ReaderMemory();
  // Without verification nothing read the reader since: the entry comes from a read of its own.
  rig.app.VerifyAfterProgramming = false;
  for (int i = 0; i < 256; ++i) {
    // Only the low byte of each pattern value goes into the table.
    rig.app.Tables.MsrTable[i] = PatternImage(3)[i] & 0xFF;
  }
  ASSERT_EQ(rig.app.SettingsProgram({}), DeviceResult::Ok);
  rig.app.Tables.MsrTable[kCellDelay] = 0x10;
  ASSERT_EQ(rig.app.ProgramDevice(), DeviceResult::Ok);
  ASSERT_EQ(rig.history.List().size(), 3u);
  EXPECT_EQ(rig.Entry(2), original.memory);
  EXPECT_EQ(rig.Entry(1), uk);
  EXPECT_EQ(rig.Entry(0)[kCellLanguage], PatternImage(3)[kCellLanguage] & 0xFF);
  EXPECT_TRUE(rig.dialogs.boxes.empty());

  int refreshes = 0;
  rig.app.SetSettingsRefresh([&] { ++refreshes; });
  rig.reader.ClearDataWrites();
  // Restoring the oldest entry must bring back the factory memory, refresh the settings once, and
  // load the bytes into the table.
  EXPECT_EQ(rig.app.Restore(rig.Entry(2)), DeviceResult::Ok);
  EXPECT_EQ(rig.ReaderMemory(), original.memory);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(magvane::MsrBytes(rig.app.Tables.MsrTable), original.memory);
  EXPECT_TRUE(rig.app.ProgramDeviceEnabled());
  // Restore verifies even with verification switched off: a read, the program, the read-back.
  EXPECT_EQ(rig.reader.DataWrites().size(), 20u + 267u + 20u);
  // The restore records an entry of its own as well.
  EXPECT_EQ(rig.history.List().size(), 4u);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

TEST(HistoryTest, ARestoreTheReaderDropsIsReportedAsFailed) {
  HistoryRig rig;
  ASSERT_EQ(rig.app.ReadDevice(), DeviceResult::Ok);
  rig.app.Tables.MsrTable[kCellLanguage] = '2';
  ASSERT_EQ(rig.app.ProgramDevice(), DeviceResult::Ok);
  // The reader now ignores programming, so the restore reads back the '2' it still holds. The
  // message names the entry's language, US, against what the reader holds.
  rig.reader.Faults().ignoreProgram = true;
  EXPECT_EQ(rig.app.Restore(rig.Entry(0)), DeviceResult::Failed);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find("Language Settings: US (the reader holds: "),
            std::string::npos)
      << rig.dialogs.boxes[0].text;
}

TEST(HistoryTest, AnEntryThatCannotBeWrittenAsksFirstAndNoSendsNothing) {
  Rig rig;
  ::vane::test::WriteWholeFile(rig.folder.File("blocked"), "a file where the folder should be");
  settings::History history(rig.system, rig.folder.File("blocked/history"));
  rig.app.History.SetHistory(&history);
  LoadMainMenu(rig);
  const std::vector<uint8_t> before = rig.ReaderMemory();
  // Both language values are tried, to show the question comes at every programming and that No
  // each time leaves the reader's memory unchanged.
  for (int language : {'1', '2'}) {
    rig.dialogs.Clear();
    rig.reader.ClearDataWrites();
    rig.dialogs.QueueAnswer(Answer::No);
    rig.app.Tables.MsrTable[kCellLanguage] = language;
    EXPECT_EQ(rig.app.SettingsProgram({}), DeviceResult::Cancelled);
    EXPECT_EQ(rig.ReaderMemory(), before);
    EXPECT_LE(rig.reader.DataWrites().size(), 20u) << "no more than the read for the history";
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u) << "asked at every programming";
    EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Exclamation);
    EXPECT_EQ(rig.dialogs.boxes[0].buttons, Buttons::YesNoDefaultNo);
    EXPECT_NE(rig.dialogs.boxes[0].text.find(rig.folder.File("blocked/history")), std::string::npos)
        << rig.dialogs.boxes[0].text;
  }
  rig.dialogs.Clear();
  rig.dialogs.QueueAnswer(Answer::Yes);
  // After Yes the programming runs, leaving the '2' still set in the table from the last loop
  // pass.
  EXPECT_EQ(rig.app.SettingsProgram({}), DeviceResult::Ok);
  EXPECT_EQ(rig.ReaderMemory()[kCellLanguage], '2');
  EXPECT_EQ(rig.dialogs.boxes.size(), 1u) << "nothing more once the person said yes";

  // A preset asks the same way, and No leaves the reader as it was.
  ImageCells preset{};
  // The preset holds the reader's current bytes with the language changed to '1'.
  for (int i = 0; i < 256; ++i) {
    preset[kMsrAreaStart + i] = rig.ReaderMemory()[i];
  }
  preset[kMsrAreaStart + kCellLanguage] = '1';
  rig.WriteDataFile(kCharModeFile, preset);
  rig.dialogs.QueueAnswer(Answer::No);
  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::CharacterMode), DeviceResult::Cancelled);
  // Answering No to the preset's question leaves the '2' on the reader.
  EXPECT_EQ(rig.ReaderMemory()[kCellLanguage], '2');
}

}  // namespace
}  // namespace vane::magvane
