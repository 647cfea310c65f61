/*
 * Tests for MagvaneApp run against the Rig, which pairs the app with a virtual reader, a virtual
 * clock, scripted dialogs and a temporary program folder. Most tests write default.dat through
 * Start, then run MainMenuLoad, then call one app operation. They check what reached the reader's
 * memory and data port, which message boxes appeared, the waiting view's events and how much
 * virtual time passed. Together they cover where data files are found, when programming is
 * enabled, the question asked before programming tables that no real source filled, refusal of
 * operations while a program is running, and how presets are applied on both firmware layouts.
 */
#include "magvane/app/magvane_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "magvane/model/msr_settings_form.h"
#include "magvane_rig.h"

namespace vane::magvane {
namespace {

using test::PatternImage;
using test::Rig;

// Data-port writes of the verification's read-back after a block program: two block-read frames.
constexpr size_t kReadBackWrites = 20;

// Joins the name onto the VANE_DATA_DIR folder, not the rig's program folder, so the tests that
// use it read the shipped data files themselves.
std::string ShippedFile(const std::string &name) {
  return (std::filesystem::path(VANE_DATA_DIR) / name).string();
}

// Defaults whose side cells and flags are all nonzero.
ImageCells Defaults() {
  // Cells start with distinct values, some of them negative; the flags cell then gets 0x0F so a
  // test can tell a read-back of the flags from a zeroed image.
  ImageCells d = PatternImage(21);
  d[kImageFlagsCell] = 0x0F;
  return d;
}

// Keeps the low byte of the first 256 cells only, so a table can be compared with the reader's
// byte memory; for example, a cell holding 300 becomes 44.
std::vector<uint8_t> LowBytes(const std::array<int32_t, kMsrCells> &table) {
  std::vector<uint8_t> v;
  for (int i = 0; i < 256; ++i) {
    v.push_back(static_cast<uint8_t>(table[i]));
  }
  return v;
}

class AppTest : public ::testing::Test {
 protected:
  // The callback is hooked before the load, so any enable notification the load sends is recorded
  // too.
  void Start(const ImageCells &defaults = Defaults()) {
    rig.WriteDataFile(kDefaultFile, defaults);
    rig.app.OnProgramDeviceEnabled([this](bool on) { enabledCalls.push_back(on); });
    rig.app.MainMenuLoad();
  }
  Rig rig;
  std::vector<bool> enabledCalls;
};

// After loading, the defaults sit only in MsrTable, and ConfigImage stays all zero until a read,
// open or preset fills it.
TEST_F(AppTest, StartUpKeepsTheDefaultsOnlyInTheWorkingTables) {
  Start();
  const ConfigTables &t = rig.app.Tables;
  EXPECT_EQ(t.ConfigImage, ImageCells{});
  for (int i = 0; i < kMsrCells; ++i) {
    ASSERT_EQ(t.MsrTable[i], Defaults()[kMsrAreaStart + i]);
  }
  EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
  EXPECT_TRUE(enabledCalls.empty());
  EXPECT_EQ(rig.app.Engine.WriteDelayMs, 50);
  // The load spends at least 500 ms of virtual time.
  EXPECT_GE(rig.clock.Elapsed(), 500u);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

// Save writes ConfigImage, which the load left zero, so the values that reach the file show which
// default cells the save fills in itself.
TEST_F(AppTest, SavingRightAfterStartWritesTheSideCellsBack) {
  Start();
  const std::string path = rig.system.JoinPath(rig.system.programFolder, "now.dat");
  rig.dialogs.QueueFileName(path);
  rig.app.Save();
  ImageCells saved{};
  ASSERT_EQ(LoadImageText(rig.system, path, saved), "");
  const ImageCells d = Defaults();
  for (int i = 0; i < kImageCells; ++i) {
    // The side cells are 1296, 1300 to 1303, 1306 to 1309 and 1536 to 1791; together with the MSR
    // area, which runs from kMsrAreaStart to cell 2048 inclusive, they must hold the defaults, and
    // every other cell is zero.
    const bool side = i == 1296 || (i >= 1300 && i <= 1303) || (i >= 1306 && i <= 1309) ||
                      (i >= 1536 && i <= 1791);
    const bool msr = i >= kMsrAreaStart && i <= 2048;
    ASSERT_EQ(saved[i], side || msr ? d[i] : 0) << "cell " << i;
  }
}

// No Start, so no default.dat is written: the load shows one error box naming the full path that
// DataFile gives, leaves the MSR table zero and still sets the 50 ms write delay.
TEST_F(AppTest, AMissingDefaultFileIsReportedAndTheTablesStartEmpty) {
  rig.app.MainMenuLoad();
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(rig.app.DataFile(kDefaultFile)), std::string::npos);
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_EQ(rig.app.Tables.MsrTable, (std::array<int32_t, kMsrCells>{}));
  EXPECT_EQ(rig.app.Engine.WriteDelayMs, 50);
}

// An installed magvane finds its data files in the share folder; a file beside the program
// (the build folder, a copied folder) comes first. A file in neither place is reported under
// the name beside the program.
struct DataPlaceCase {
  const char *name;
  bool beside;
  bool installed;
  // Seed 1 is written beside the program and seed 2 in the installed folder, so the seed found in
  // MsrTable tells which file was read.
  int32_t expectedSeed;  // 0: no file found
};

class DataPlaceTest : public ::testing::TestWithParam<DataPlaceCase> {};

TEST_P(DataPlaceTest, DefaultsComeFromTheFirstPlaceThatHasThem) {
  const DataPlaceCase c = GetParam();
  Rig rig;
  const std::string beside = rig.system.JoinPath(rig.system.programFolder, kDefaultFile);
  // The installed place is the kInstalledDataFolder subfolder of the program folder.
  const std::string installed = rig.system.JoinPath(
      rig.system.JoinPath(rig.system.programFolder, kInstalledDataFolder), kDefaultFile);
  if (c.beside) {
    rig.system.WriteFile(beside, FormatImageText(PatternImage(1)));
  }
  if (c.installed) {
    rig.system.WriteFile(installed, FormatImageText(PatternImage(2)));
  }
  rig.app.MainMenuLoad();
  // When neither file exists, the single error box names the path beside the program, not the
  // installed one.
  if (c.expectedSeed == 0) {
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    EXPECT_NE(rig.dialogs.boxes[0].text.find(beside), std::string::npos);
    return;
  }
  EXPECT_TRUE(rig.dialogs.boxes.empty());
  const ImageCells expected = PatternImage(c.expectedSeed);
  for (int i = 0; i < kMsrCells; ++i) {
    ASSERT_EQ(rig.app.Tables.MsrTable[i], expected[kMsrAreaStart + i]) << "cell " << i;
  }
}

// Each case is named after its name field, so a failure reports BesideOnly, InstalledOnly, Both or
// Neither.
INSTANTIATE_TEST_SUITE_P(Places, DataPlaceTest,
                         ::testing::Values(DataPlaceCase{"BesideOnly", true, false, 1},
                                           DataPlaceCase{"InstalledOnly", false, true, 2},
                                           DataPlaceCase{"Both", true, true, 1},
                                           DataPlaceCase{"Neither", false, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without default.dat the tables are all zero. Programming them asks first, from the main menu
// and from the settings window; No sends nothing, Yes programs.
struct InventedCase {
  const char *name;
  bool fromSettingsWindow;
  Answer answer;
};

class InventedSettingsTest : public ::testing::TestWithParam<InventedCase> {};

TEST_P(InventedSettingsTest, ProgrammingAsksFirst) {
  const InventedCase c = GetParam();
  Rig rig;
  // Clearing the boxes and the port log after the failed load keeps only the programming's own
  // question and writes in view.
  rig.app.MainMenuLoad();  // no default.dat
  rig.dialogs.Clear();
  rig.port.writes.clear();
  rig.dialogs.QueueAnswer(c.answer);
  const DeviceResult result =
      c.fromSettingsWindow ? rig.app.SettingsProgram({}) : rig.app.ProgramDevice();
  EXPECT_EQ(result, DeviceResult::Ok);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].text,
            "The settings were not read from the reader or a file. Program them anyway?");
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Question);
  EXPECT_EQ(rig.dialogs.boxes[0].buttons, Buttons::YesNoDefaultNo);
  if (c.answer == Answer::Yes) {
    // Yes sends 267 writes for the block program plus the verification's read-back, and it leaves
    // the reader's 256 cells all zero.
    EXPECT_EQ(rig.port.writes.size(), 267u + kReadBackWrites);
    EXPECT_EQ(rig.ReaderMemory(), std::vector<uint8_t>(256, 0));
  } else {
    // No sends nothing at all, does not show the waiting view, and leaves the reader's memory as
    // it came from the factory.
    EXPECT_TRUE(rig.port.writes.empty());
    EXPECT_TRUE(rig.waiting.events.empty());
    EXPECT_EQ(rig.ReaderMemory(), FactoryReaderState("2.00").memory);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, InventedSettingsTest,
                         ::testing::Values(InventedCase{"MainMenuYes", false, Answer::Yes},
                                           InventedCase{"MainMenuNo", false, Answer::No},
                                           InventedCase{"SettingsWindowYes", true, Answer::Yes},
                                           InventedCase{"SettingsWindowNo", true, Answer::No}),
                         [](const auto &info) { return std::string(info.param.name); });

// Settings from the reader, a file or the person's own edits are programmed without the
// question; a settings window that only shows the tables changes nothing about that.
TEST(InventedSettingsSourceTest, OnlyARealSourceSilencesTheQuestion) {
  // Every source except the last gives the tables a real origin; "refresh only" opens the settings
  // form and picks the language that is already shown, which must not count as an edit.
  const std::vector<std::pair<std::string, std::function<void(Rig &)>>> sources = {
      {"read", [](Rig &r) { r.app.ReadAllDevices(); }},
      {"settings read", [](Rig &r) { r.app.SettingsRead({}); }},
      {"open",
       [](Rig &r) {
         r.dialogs.QueueFileName(r.WriteDataFile("mine.dat", PatternImage(2)));
         r.app.Open();
       }},
      {"click",
       [](Rig &r) {
         MsrSettingsForm form(r.app.Tables, r.dialogs);
         form.Refresh();
         form.Click(MsrOption::Track2, kNo);
       }},
      {"typed delay",
       [](Rig &r) { MsrSettingsForm(r.app.Tables, r.dialogs).ChangeDelayText("5"); }},
      {"refresh only",
       [](Rig &r) {
         MsrSettingsForm form(r.app.Tables, r.dialogs);
         form.Refresh();
         form.ChooseLanguage(form.LanguagePosition());
       }},
  };
  // Each source gets a new Rig, so no earlier source can silence the question.
  for (const auto &[name, source] : sources) {
    Rig rig;
    rig.app.MainMenuLoad();
    source(rig);
    // No is queued so that, if the question does appear, nothing is programmed; only the number of
    // boxes shown during ProgramDevice is checked.
    rig.dialogs.Clear();
    rig.dialogs.QueueAnswer(Answer::No);
    rig.app.ProgramDevice();
    EXPECT_EQ(rig.dialogs.boxes.size(), name == "refresh only" ? 1u : 0u) << name;
  }
}

// A person at the box types keys: Enter, and a key whose code would pass for a reply nibble.
class TypingDialogs : public ScriptedDialogs {
 public:
  explicit TypingDialogs(KeySink &keys) : keys_(keys) {}
  // Records whether the engine was inside a transaction when the box appeared, then types each of
  // the two codes twice, with the last field false and then true, before the scripted answer is
  // returned.
  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override {
    shownInTransaction.push_back(engine != nullptr && engine->InTransaction());
    for (uint8_t code : {0x1C, 0x41}) {
      keys_.Type({code, 0, false});
      keys_.Type({code, 0, true});
    }
    return ScriptedDialogs::MessageBox(text, title, icon, buttons);
  }
  // Stays null until a test sets it, and while it is null every box is recorded as shown outside a
  // transaction.
  const TransactionEngine *engine = nullptr;
  std::vector<bool> shownInTransaction;

 private:
  KeySink &keys_;
};

TEST(TransactionMessageTest, AMessageFromInsideTheFirstDetectionShowsAfterItsWait) {
  vane::test::TempFolder temp;
  VirtualClock clock;
  DirectHook hook;
  FakeSystem system(temp.path());  // no default.dat: the main menu's load has a message
  VirtualReader reader(clock, hook, FactoryReaderState("2.00"));
  TypingDialogs dialogs(hook);
  Platform platform{reader, hook, clock, dialogs, system};
  MagvaneApp app(platform);
  dialogs.engine = &app.Engine;
  test::TestTimerSource timers(clock);
  // Connect asks for the reply timer during the first detection; the first request runs the main
  // menu load, so the load's missing-file box is raised from inside that detection.
  timers.onFirstUse = [&] { app.MainMenuLoad(); };
  app.SetReplyTimerSource(&timers);
  test::RecordingSteps steps;

  EXPECT_EQ(app.Connect(steps), ConnectOutcome::MainMenu);

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find(kDefaultFile), std::string::npos);
  // The box appears only once the engine is out of its transaction, not while the detection is
  // still waiting for a reply.
  EXPECT_EQ(dialogs.shownInTransaction, std::vector<bool>{false});
  // The keys typed at the box reached it and were not caught as replies.
  EXPECT_EQ(hook.ReachedWindows().size(), 4u);
  EXPECT_EQ(app.VersionText, FactoryReaderState("2.00").version);
  EXPECT_TRUE(app.Tables.Fw200Mode);
}

TEST_F(AppTest, ShippedDataFilesAreCompleteImagesThatDiffer) {
  ImageCells def{};
  ImageCells chr{};
  ASSERT_EQ(LoadImageText(rig.system, ShippedFile(kDefaultFile), def), "");
  ASSERT_EQ(LoadImageText(rig.system, ShippedFile(kCharModeFile), chr), "");
  // Reads MSR cell i of a whole image by adding the kMsrAreaStart offset.
  const auto msr = [](const ImageCells &c, int i) { return c[kMsrAreaStart + i]; };
  EXPECT_EQ(msr(def, kCellOptions), 0x84);
  EXPECT_EQ(msr(def, kCellTracks), 0x0F);
  EXPECT_EQ(msr(def, kCellLanguage), '0');
  EXPECT_EQ(msr(def, kCellErrorBeep), 1);
  EXPECT_EQ(msr(def, kCellOutputFormat), 0);
  // Only the character-mode file ends track 1 with 13, and it has a nonzero preamble start in the
  // 2.00 layout.
  EXPECT_EQ(msr(chr, kCellTrackPost1), 13);
  EXPECT_NE(msr(chr, kLayout200.preambleStart), 0);
}

TEST_F(AppTest, ReadDeviceEnablesProgrammingReadAllDevicesDoesNot) {
  Start();
  // ReadAllDevices reads all 256 cells, as the progress shows, but it leaves ProgramDevice
  // disabled and sends no callback.
  EXPECT_EQ(rig.app.ReadAllDevices(), DeviceResult::Ok);
  EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
  EXPECT_EQ(rig.app.Tables.ImageFlags(), 0x0F);
  EXPECT_EQ(rig.waiting.events, (std::vector<std::string>{"Show", "Close"}));
  EXPECT_EQ(rig.waiting.lastDone, 256);
  EXPECT_EQ(rig.waiting.lastTotal, 256);

  // ReadDevice enables programming with exactly one callback and copies the reader's bytes into
  // MsrTable.
  EXPECT_EQ(rig.app.ReadDevice(), DeviceResult::Ok);
  EXPECT_TRUE(rig.app.ProgramDeviceEnabled());
  EXPECT_EQ(enabledCalls, std::vector<bool>{true});
  EXPECT_EQ(LowBytes(rig.app.Tables.MsrTable), rig.ReaderMemory());
}

TEST_F(AppTest, AFailedReadSaysSoAndChangesNothing) {
  Start();
  const ConfigTables before = rig.app.Tables;
  // A silent reader never answers, so each read fails.
  rig.reader.Faults().silent = true;
  EXPECT_EQ(rig.app.ReadDevice(), DeviceResult::Failed);
  // The refresh callback fails the test if it runs, because a failed settings read must not
  // refresh the form.
  EXPECT_EQ(rig.app.SettingsRead([] { FAIL() << "no refresh after a failed read"; }),
            DeviceResult::Failed);
  EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
  EXPECT_EQ(rig.app.Tables.ConfigImage, before.ConfigImage);
  EXPECT_EQ(rig.app.Tables.MsrTable, before.MsrTable);
  // Each failed read shows its own box, two in all, and the waiting view ends closed.
  ASSERT_EQ(rig.dialogs.boxes.size(), 2u);
  EXPECT_EQ(rig.dialogs.boxes[0].text,
            "Can't read the configuration from the device. Nothing was changed.");
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Error);
  EXPECT_EQ(rig.waiting.events.back(), "Close");
}

TEST_F(AppTest, SettingsReadStoresTheMsrAreaAndFlags) {
  Start();
  int refreshes = 0;
  // A good settings read calls the refresh exactly once.
  EXPECT_EQ(rig.app.SettingsRead([&] { ++refreshes; }), DeviceResult::Ok);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(rig.app.Tables.ImageFlags(), 0x04);
  // MSR cell 49 of ConfigImage now matches reader byte 49, so the read filled the image's MSR
  // area.
  EXPECT_EQ(rig.app.Tables.ConfigImage[kMsrAreaStart + 49], rig.ReaderMemory()[49]);
  EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
}

TEST_F(AppTest, ProgramDeviceSendsMsrTableAndRefusesOperationsMeanwhile) {
  Start();
  rig.app.Tables.MsrTable[kCellTracks] = 0x03;
  rig.app.Tables.MsrTable[kCellDelay] = 0x25;
  std::vector<DeviceResult> refused;
  std::optional<std::string> version = "x";
  test::RecordingSteps steps;
  // Runs 3000 ms into the program, while the block writes are still in progress; every operation
  // posted here must be refused.
  rig.clock.Post(3000, [&] {
    refused.push_back(rig.app.ReadDevice());
    refused.push_back(rig.app.ProgramDevice());
    refused.push_back(rig.app.ApplyPreset(PresetChoice::ReaderDefault));
    refused.push_back(rig.app.SettingsProgram({}));
    version = rig.app.ReadVersionForLabel();
    EXPECT_EQ(rig.app.Connect(steps), ConnectOutcome::Refused);
  });
  // 267 writes at 50 ms each take 13350 ms, so 14000 ms falls within the 2000 ms pause that
  // follows them.
  rig.clock.Post(14000, [&] { refused.push_back(rig.app.ReadAllDevices()); });  // in the pause
  const uint64_t start = rig.clock.Elapsed();
  EXPECT_EQ(rig.app.ProgramDevice(), DeviceResult::Ok);
  // At least 267 × 50 + 2000 = 15350 ms pass.
  EXPECT_GE(rig.clock.Elapsed() - start, 267u * 50 + 2000);
  // Five refusals in all: ReadDevice, ProgramDevice, ApplyPreset and SettingsProgram at 3000 ms,
  // and ReadAllDevices in the pause.
  EXPECT_EQ(refused, std::vector<DeviceResult>(5, DeviceResult::Refused));
  EXPECT_EQ(version, std::nullopt);
  // The refused Connect calls none of the connect steps.
  EXPECT_TRUE(steps.calls.empty());
  EXPECT_EQ(rig.reader.DataWrites().size(), 267u + kReadBackWrites);
  EXPECT_EQ(LowBytes(rig.app.Tables.MsrTable), rig.ReaderMemory());
  // The progress ends with the verification's read-back.
  EXPECT_EQ(rig.waiting.lastDone, 256);
  EXPECT_EQ(rig.waiting.events, (std::vector<std::string>{"Show", "Close"}));
  // Once the program finishes, the app is no longer busy.
  EXPECT_FALSE(rig.app.Busy());
}

TEST_F(AppTest, SettingsProgramStoresChoicesBeforeSending) {
  Start();
  // The callback runs before anything is sent, so its language '3' is the value that reaches
  // reader cell kCellLanguage.
  EXPECT_EQ(rig.app.SettingsProgram([&] { rig.app.Tables.MsrTable[kCellLanguage] = '3'; }),
            DeviceResult::Ok);
  EXPECT_EQ(rig.ReaderMemory()[kCellLanguage], '3');
}

TEST_F(AppTest, OpenEnablesProgrammingByFlagsAndNeverDisablesIt) {
  Start();
  ImageCells file = PatternImage(1);
  // Two files that differ only in the flags cell: 0 in z.dat and 2 in t.dat.
  file[kImageFlagsCell] = 0;
  const std::string zero = rig.system.WriteFile(
      rig.system.JoinPath(rig.system.programFolder, "z.dat"), FormatImageText(file));
  file[kImageFlagsCell] = 2;
  const std::string two = rig.system.WriteFile(
      rig.system.JoinPath(rig.system.programFolder, "t.dat"), FormatImageText(file));
  for (const auto &[path, enabled] :
       std::vector<std::pair<std::string, bool>>{{zero, false}, {two, true}, {zero, true}}) {
    rig.dialogs.QueueFileName(path);
    rig.app.Open();
    EXPECT_EQ(rig.app.ProgramDeviceEnabled(), enabled) << path;
  }
}

TEST_F(AppTest, VersionLabelDropsTheMakerNameOrSaysTheReadFailed) {
  Start();
  EXPECT_EQ(rig.app.ReadVersionForLabel(), " VR68 MSR FW   2.00");
  rig.reader.Faults().silent = true;
  // When the read fails, the label gets no text; instead an information box with a fixed text and
  // title appears.
  EXPECT_EQ(rig.app.ReadVersionForLabel(), std::nullopt);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_EQ(rig.dialogs.boxes[0].text, "Can't Read the Version from Device ");
  EXPECT_EQ(rig.dialogs.boxes[0].title, "Read MSR Firmware Version");
  EXPECT_EQ(rig.dialogs.boxes[0].icon, Icon::Information);
}

TEST_F(AppTest, CharacterModeProgramsTheFileWithoutTouchingTheButton) {
  Start();
  ImageCells chr = PatternImage(17);
  for (int i = 0; i < kMsrCells; ++i) {
    // MSR cell i holds (i × 5) & 0xFF, so reader cell 3 should end as 15.
    chr[kMsrAreaStart + i] = (i * 5) & 0xFF;
  }
  chr[kImageFlagsCell] = 9;
  rig.WriteDataFile(kCharModeFile, chr);
  int refreshes = 0;
  rig.app.SetSettingsRefresh([&] { ++refreshes; });
  const uint64_t start = rig.clock.Elapsed();
  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::CharacterMode), DeviceResult::Ok);
  // The preset takes at least 267 × 50 + 4000 = 17350 ms.
  EXPECT_GE(rig.clock.Elapsed() - start, 267u * 50 + 4000);
  EXPECT_EQ(rig.app.Tables.ConfigImage, chr);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(LowBytes(rig.app.Tables.MsrTable), rig.ReaderMemory());
  EXPECT_EQ(rig.ReaderMemory()[3], 15);
  // Applying the preset does not enable ProgramDevice.
  EXPECT_FALSE(rig.app.ProgramDeviceEnabled());
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

TEST_F(AppTest, CharacterModeWithoutItsFileProgramsNothing) {
  Start();
  const ConfigTables before = rig.app.Tables;
  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::CharacterMode), DeviceResult::Failed);
  // The preset stops before writing anything to the reader and leaves the tables unchanged.
  EXPECT_TRUE(rig.reader.DataWrites().empty());
  EXPECT_EQ(rig.app.Tables.ConfigImage, before.ConfigImage);
  ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
  EXPECT_NE(rig.dialogs.boxes[0].text.find(rig.app.DataFile(kCharModeFile)), std::string::npos);
}

// The shipped preset on both layouts, the reader's memory afterwards byte for byte. Cells 3 to
// 18 start with values the 1.90 layout leaves to the reader.
class CharacterModeTest : public ::testing::TestWithParam<const char *> {
 protected:
  // Cells 3 to 18 get 0xA0 + i, values unlike the factory ones, so on the 1.90 layout the test can
  // show these cells keep what the reader held.
  static ReaderState Reader(const std::string &firmware) {
    ReaderState state = FactoryReaderState(firmware);
    for (int i = 3; i <= 18; ++i) {
      state.memory[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return state;
  }
};

TEST_P(CharacterModeTest, GivesTheSameOutputOnBothLayouts) {
  const std::string firmware = GetParam();
  const bool fw200 = firmware == "2.00";
  Rig rig(Reader(firmware));
  ImageCells shipped{};
  ASSERT_EQ(LoadImageText(rig.system, ShippedFile(kCharModeFile), shipped), "");
  rig.WriteDataFile(kDefaultFile, shipped);
  rig.WriteDataFile(kCharModeFile, shipped);
  rig.app.MainMenuLoad();
  // The layout is chosen by the parameter after the load, so both runs apply the same shipped
  // preset.
  rig.app.Tables.SetLayout(fw200);
  const std::vector<uint8_t> before = rig.ReaderMemory();

  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::CharacterMode), DeviceResult::Ok);

  std::vector<uint8_t> expected(shipped.begin() + kMsrAreaStart,
                                shipped.begin() + kMsrAreaStart + 256);
  // Writes the text from the given cell onward and zero-fills the rest of the field; put(11, "\r",
  // 8) gives 13 followed by seven zeros.
  const auto put = [&](int cell, const std::string &text, int length) {
    for (int k = 0; k < length; ++k) {
      expected[cell + k] = k < static_cast<int>(text.size()) ? text[k] : 0;
    }
  };
  // The 2.00 layout holds "MSR" and "\r" in 8-cell fields at cells 3 and 11, while the 1.90 layout
  // holds them in 3-cell fields at cells 50 and 53.
  if (fw200) {
    put(3, "MSR", 8);
    put(11, "\r", 8);
  } else {
    put(50, "MSR", 3);
    put(53, "\r", 3);
    // On 1.90 cells 3 to 18 keep the values the reader held before the preset.
    std::copy(before.begin() + 3, before.begin() + 19, expected.begin() + 3);
  }
  // On both layouts the 8-cell fields at 95, 103 and 111 each hold "\r".
  for (int cell : {95, 103, 111}) {
    put(cell, "\r", 8);
  }
  EXPECT_EQ(rig.ReaderMemory(), expected);
  EXPECT_EQ(LowBytes(rig.app.Tables.MsrTable), expected);
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

TEST_F(CharacterModeTest, OnA190ReaderThatDoesNotAnswerNothingIsProgrammed) {
  Rig rig(Reader("1.90"));
  rig.WriteDataFile(kDefaultFile, PatternImage(3));
  rig.WriteDataFile(kCharModeFile, PatternImage(4));
  rig.app.MainMenuLoad();
  rig.app.Tables.SetLayout(false);
  const ConfigTables before = rig.app.Tables;
  rig.reader.Faults().silent = true;
  // The data-write log is cleared after the load, so only writes made by the preset are counted.
  rig.reader.ClearDataWrites();
  const std::vector<uint8_t> memory = rig.ReaderMemory();

  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::CharacterMode), DeviceResult::Failed);
  EXPECT_EQ(rig.dialogs.Texts(),
            std::vector<std::string>{"Can't read the configuration from the device. Nothing was "
                                     "changed."});
  // Not a single block-program command reaches the data port.
  EXPECT_EQ(
      std::count(rig.reader.DataWrites().begin(), rig.reader.DataWrites().end(), kCmdBlockProgram),
      0);
  EXPECT_EQ(rig.ReaderMemory(), memory);
  EXPECT_EQ(rig.app.Tables.ConfigImage, before.ConfigImage);
  EXPECT_EQ(rig.app.Tables.MsrTable, before.MsrTable);
}

// Cases are named Fw200 and Fw190.
INSTANTIATE_TEST_SUITE_P(Layouts, CharacterModeTest, ::testing::Values("2.00", "1.90"),
                         [](const auto &info) {
                           return std::string(info.param) == "2.00" ? "Fw200" : "Fw190";
                         });

TEST_F(AppTest, ReaderDefaultAsksToReadBackAndYesReadsTheRestoredMemory) {
  Start();
  // Programming tracks = 0x01 first gives the reader's memory something that differs from its
  // defaults.
  rig.app.Tables.MsrTable[kCellTracks] = 0x01;
  rig.app.ProgramDevice();
  ASSERT_EQ(rig.ReaderMemory()[kCellTracks], 0x01);
  const auto factory = FactoryReaderState("2.00").memory;

  {  // No: the reader restores its defaults, the tables stay as they are
    const ConfigTables before = rig.app.Tables;
    rig.reader.ClearDataWrites();
    rig.dialogs.QueueAnswer(Answer::No);
    // With No the hide callback must not run; the restore itself takes 8 data writes.
    EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::ReaderDefault, [] { FAIL(); }), DeviceResult::Ok);
    EXPECT_EQ(rig.ReaderMemory(), factory);
    EXPECT_EQ(rig.reader.DataWrites().size(), 8u);
    EXPECT_EQ(rig.app.Tables.MsrTable, before.MsrTable);
    EXPECT_EQ(rig.app.Tables.ConfigImage, before.ConfigImage);
  }
  {  // Yes: read back
    // The non-default value is programmed again, so the read-back has something to restore.
    rig.app.Tables.MsrTable[kCellTracks] = 0x01;
    rig.app.ProgramDevice();
    rig.dialogs.Clear();
    int hidden = 0;
    EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::ReaderDefault, [&] { ++hidden; }),
              DeviceResult::Ok);
    ASSERT_EQ(rig.dialogs.boxes.size(), 1u);
    EXPECT_EQ(rig.dialogs.boxes[0].text, "Read back all Setting!");
    EXPECT_EQ(rig.dialogs.boxes[0].title, "Default Setting");
    EXPECT_EQ(rig.dialogs.boxes[0].buttons, Buttons::YesNo);
    // With Yes the callback runs once, the tables take the reader's factory bytes, and programming
    // becomes enabled.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(LowBytes(rig.app.Tables.MsrTable), factory);
    EXPECT_TRUE(rig.app.ProgramDeviceEnabled());
  }
}

TEST_F(AppTest, NoPresetChosenOnlyWaits) {
  Start();
  const uint64_t start = rig.clock.Elapsed();
  EXPECT_EQ(rig.app.ApplyPreset(PresetChoice::None), DeviceResult::Ok);
  // Exactly 2000 ms pass, with no data writes and no box.
  EXPECT_EQ(rig.clock.Elapsed() - start, 2000u);
  EXPECT_TRUE(rig.reader.DataWrites().empty());
  EXPECT_TRUE(rig.dialogs.boxes.empty());
}

}  // namespace
}  // namespace vane::magvane
