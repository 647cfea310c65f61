/*
 * Drives the magvane application through a long, seeded random run against a simulated reader and
 * checks, after each step, that the reader, the tables and the watched files stay truthful.
 * MagvaneSoak owns a scratch folder, a virtual platform whose reader state is mirrored to a file,
 * scripted dialogs and a file system, and hands these to MagvaneApp as its seams. Step picks
 * reader faults and one weighted operation, may arm a second operation to fire while the first
 * runs, performs the operation and checks its outcome. CheckCommon then checks what must hold
 * after any step. Each step is noted in a journal, so a failure prints a command that replays the
 * run up to it. The test runs once per firmware version.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "magvane/app/magvane_app.h"
#include "magvane/model/advanced_form.h"
#include "magvane/model/config_files.h"
#include "magvane/model/msr_settings_form.h"
#include "soak.h"
#include "support/support.h"

namespace vane::magvane {
namespace {

namespace fs = std::filesystem;
using namespace ::vane::test::soak;

// Default seed and step count; PlanFromEnvironment replaces either from the environment.
constexpr uint64_t kSeed = 1913;
constexpr int kSteps = 600;

// Magvane reads back what it programmed, so a block program the reader ignored or stored wrongly
// is reported: a programming reported as done is held by the reader under every fault.
constexpr bool kProgramsVerified = true;

// Takes the first 256 cells, each cast down to its low eight bits, which is the form compared with
// the reader's memory; for example, a cell holding 300 becomes 44.
std::vector<uint8_t> LowBytes(const std::array<int32_t, kMsrCells> &table) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<uint8_t>(table[i]));
  }
  return bytes;
}

// Compares every field the soak treats as state, including SettingsInvented, so a step that should
// leave the tables alone is caught even when it only flips that flag.
bool SameTables(const ConfigTables &a, const ConfigTables &b) {
  return a.ConfigImage == b.ConfigImage && a.MsrTable == b.MsrTable && a.SideCells == b.SideCells &&
         a.SideBlock == b.SideBlock && a.Fw200Mode == b.Fw200Mode &&
         a.PreambleStart == b.PreambleStart && a.PostambleStart == b.PostambleStart &&
         a.PreambleLength == b.PreambleLength && a.SettingsInvented == b.SettingsInvented;
}

// Stands in for the person editing a pre/post string: ignores both arguments, returns no text 15%
// of the time, and otherwise returns one of fixed strings that include empty text, unbalanced
// braces and unknown brace names.
class RandomEditor : public PrePostEditor {
 public:
  explicit RandomEditor(Random &random) : random_(random) {}
  std::optional<std::string> Edit(const std::string &, const std::string &) override {
    if (random_.Chance(15)) {
      return std::nullopt;
    }
    return random_.Pick(std::vector<std::string>{"", "AB", "{F1}x", "MSR", "{CR}", "123456789",
                                                 "{Foo}", "{", "{Ctrl a}{Ctrl b}{CR}"});
  }

 private:
  Random &random_;
};

// Connect and SelectMode report through these steps; only Quit is recorded, so the soak can tell
// that a hand-over quit and that a refused connect did not.
class LauncherSteps : public ConnectSteps {
 public:
  void ShowMainMenu() override {}
  void CloseLauncher() override {}
  void Quit() override { quit = true; }
  bool quit = false;
};

// Holds one soak run; construct it, call Run once, then read the counters.
class MagvaneSoak {
 public:
  // Members initialise in declaration order, so folder_ exists before system_ uses its path,
  // random_ before dialogs_ and editor_ take it, and platform_, dialogs_ and system_ before seams_
  // refers to them.
  MagvaneSoak(const std::string &test, const std::string &firmware, Plan plan)
      : plan_(plan),
        random_(plan.seed),
        journal_(test, plan),
        platform_(FactoryReaderState(firmware)),
        dialogs_(random_),
        system_(folder_.path() + "/fs"),
        seams_{platform_.platform.port, platform_.hook, platform_.clock, dialogs_, system_},
        editor_(random_) {
    // The reader's state is written to a file and attached to the reader, so CheckCommon can
    // compare that file with the reader after every step.
    statePath_ = folder_.path() + "/reader.txt";
    EXPECT_TRUE(SaveReaderState(statePath_, platform_.reader.State()));
    platform_.reader.AttachStateFile(statePath_);
    // Starts from the shipped default and character-mode files in the program folder, as a real
    // install would.
    for (const char *name : {kDefaultFile, kCharModeFile}) {
      fs::copy_file(fs::path(VANE_DATA_DIR) / name, fs::path(system_.programFolder) / name);
    }
    // Files a person might open that are no configuration, or that no configuration could be.
    garbage_ = system_.WriteFile(system_.currentDirectory + "/notes.dat", "hello\r\n12 x 4\r\n");
    // A few numbers followed by one long run of sevens, which is too short or malformed to be an
    // image; huge_ is one byte over the largest accepted config file.
    short_ = system_.WriteFile(system_.currentDirectory + "/short.dat",
                               std::string(1000, '7').insert(0, "1 2 3 "));
    huge_ = system_.WriteFile(system_.currentDirectory + "/huge.dat",
                              std::string(kMaxConfigFileBytes + 1, '1'));
    // These three paths are what saves and many opens aim at; they and the default file are
    // watched so that each step can check every change made to them.
    for (const char *name : {"a.dat", "b.dat", "c.dat"}) {
      const std::string path = system_.currentDirectory + "/" + std::string(name);
      targets_.push_back(path);
      files_.Watch(path);
    }
    files_.Watch(system_.programFolder + "/" + kDefaultFile);
    Restart();
  }

  // Stops at the first failure, so the journal's step count and replay command point at the step
  // that failed.
  void Run() {
    for (int i = 0; i < plan_.steps && !::testing::Test::HasFailure(); ++i) {
      Step();
      steps_++;
    }
  }
  int Steps() const { return steps_; }
  int Faulty() const { return faulty_; }
  // The virtual clock counts milliseconds; this reports whole seconds.
  uint64_t VirtualSeconds() const { return platform_.clock.Elapsed() / 1000; }
  // How often each outcome came up, so a run shows what it exercised.
  std::string Outcomes() const {
    std::string out;
    for (const auto &[what, count] : outcomes_) {
      out += "  " + what + ": " + std::to_string(count) + "\n";
    }
    return out;
  }

 private:
  // Order matters: the weights in Step and kOpNames follow it, the device operations run from
  // kConnect to kPresetDefault, and the edit and file commands start at kEdit.
  enum Op {
    kConnect,
    kSelectMode,
    kRead,
    kReadAll,
    kSettingsRead,
    kReadVersion,
    kProgram,
    kSettingsProgram,
    kPresetCharacters,
    kPresetDefault,
    kEdit,
    kOpen,
    kSave,
    kRestart,
  };

  static constexpr const char *kOpNames[] = {"connect",
                                             "select mode",
                                             "read device",
                                             "read all devices",
                                             "settings read",
                                             "read version",
                                             "program device",
                                             "settings program",
                                             "character-mode preset",
                                             "reader-default preset",
                                             "edit",
                                             "open",
                                             "save",
                                             "restart"};

  // State a step may be required to leave alone: the tables, the version text and whether Program
  // Device is enabled.
  struct Snapshot {
    ConfigTables tables;
    std::string version;
    bool enabled;
  };
  Snapshot Take() const { return {app_->Tables, app_->VersionText, app_->ProgramDeviceEnabled()}; }
  bool Unchanged(const Snapshot &s) const {
    return SameTables(s.tables, app_->Tables) && s.version == app_->VersionText &&
           s.enabled == app_->ProgramDeviceEnabled();
  }

  const std::vector<uint8_t> &Memory() const { return platform_.reader.State().memory; }

  // Appends the journal's replay and the text of each box shown in this step, so a failure can be
  // reproduced and read without a debugger.
  void Fail(const std::string &what) {
    std::string boxes;
    for (const auto &box : dialogs_.boxes) {
      boxes += "\n  \"" + box.text + "\"";
    }
    ADD_FAILURE() << what << "\n" << journal_.Replay() << "Boxes of the last step:" << boxes;
  }

  // The old app goes before a new one is built; the new form is created after MainMenuLoad, so it
  // starts from the tables that the load produced.
  void Restart() {
    app_.reset();
    form_.reset();
    app_ = std::make_unique<MagvaneApp>(seams_);
    app_->SetWaitingView(&waiting_);
    app_->MainMenuLoad();
    form_ = std::make_unique<MsrSettingsForm>(app_->Tables, dialogs_);
  }

  // A device operation started from the message loop while this step's operation runs: it
  // must be refused and send nothing.
  void ArmSecondOperation() {
    // Copies the current step's flag; once a later step or CheckCommon clears it, this callback
    // does nothing even if the clock fires it late.
    auto armed = armed_;
    const int which = random_.Below(6);
    // Anywhere in the first 16 s of virtual time; if the step's operation has ended by then, the
    // flag is already cleared and the callback returns.
    const uint32_t delay = static_cast<uint32_t>(random_.Below(16000));
    static constexpr const char *kNames[] = {"read device",   "program device", "reader default",
                                             "settings read", "read version",   "connect"};
    journal_.Note(std::string("a second operation (") + kNames[which] + ") at " +
                  std::to_string(delay) + " ms");
    platform_.clock.Post(delay, [this, armed, which] {
      if (!*armed) {
        return;
      }
      // A refused operation must send nothing, so the reader's data writes are counted before and
      // compared after.
      const size_t writes = platform_.reader.DataWrites().size();
      bool refused = true;
      LauncherSteps steps;
      switch (which) {
        case 0:
          refused = app_->ReadDevice() == DeviceResult::Refused;
          break;
        case 1:
          refused = app_->ProgramDevice() == DeviceResult::Refused;
          break;
        case 2:
          refused = app_->ApplyPreset(PresetChoice::ReaderDefault) == DeviceResult::Refused;
          break;
        case 3:
          refused = app_->SettingsRead({}) == DeviceResult::Refused;
          break;
        case 4:
          refused = !app_->ReadVersionForLabel().has_value();
          break;
        default:
          refused = app_->Connect(steps) == ConnectOutcome::Refused;
          break;
      }
      // Every one of the six must be refused, write nothing and, for connect, must not quit.
      if (!refused || platform_.reader.DataWrites().size() != writes || steps.quit) {
        Fail("an operation started while another ran was not refused");
      }
    });
  }

  // 60% of the time edits through the settings form (an option, the delay text, the language or a
  // refresh); otherwise edits through the advanced form, either one character field or a scan box
  // with text that may be invalid hex, followed by Save.
  void RandomEdit() {
    if (random_.Chance(60)) {
      switch (random_.Below(4)) {
        case 0: {
          const auto option = static_cast<MsrOption>(random_.Below(kMsrOptionCount));
          form_->Click(option, random_.Below(OptionRow(option).choiceCount));
          break;
        }
        case 1:
          form_->ChangeDelayText(
              random_.Pick(std::vector<std::string>{"0", "5", "25", "99", "100", "x1", ""}));
          break;
        case 2:
          form_->ChooseLanguage(random_.Below(kLanguageCount));
          form_->StoreLanguage();
          break;
        default:
          form_->Refresh();
          break;
      }
      return;
    }
    const TokenTable tokens = app_->Tokens();
    AdvancedForm advanced(app_->Tables, tokens, dialogs_, editor_);
    advanced.Load(random_.Chance(50));
    if (random_.Chance(50)) {
      advanced.Edit(random_.Below(kCharFields));
    } else {
      advanced.ChangeBox(random_.Below(kScanBoxes),
                         random_.Pick(std::vector<std::string>{"1C", "E0", "0", "", "G1", "ff"}));
      advanced.Save();
    }
  }

  // Eight equally likely choices: a save target, a shipped file, a freshly written valid image,
  // random bytes of the old form's size, one of the bad files, a missing file, a folder, or an
  // empty name for a cancelled dialog.
  std::string OpenTarget() {
    switch (random_.Below(8)) {
      case 0:
        return random_.Pick(targets_);
      case 1:
        return system_.programFolder + "/" +
               random_.Pick(std::vector<std::string>{kDefaultFile, kCharModeFile});
      case 2: {
        ImageCells cells{};
        for (int32_t &c : cells) {
          // Below(512) gives 0..511, so cells range from -128 to 383 and include values outside a
          // byte.
          c = random_.Below(512) - 128;
        }
        return system_.WriteFile(system_.currentDirectory + "/made.dat", FormatImageText(cells));
      }
      case 3: {
        std::string old(kOldFormBytes, '\0');
        for (char &c : old) {
          c = static_cast<char>(random_.Below(256));
        }
        return system_.WriteFile(system_.currentDirectory + "/old.dat", old);
      }
      case 4:
        return random_.Pick(std::vector<std::string>{garbage_, short_, huge_});
      case 5:
        return system_.currentDirectory + "/missing.dat";
      case 6:
        return system_.currentDirectory;
      default:
        return "";  // cancelled
    }
  }

  void Step() {
    dialogs_.NewStep();
    waiting_.events.clear();
    // Faults are chosen fresh for every step; faulty_ counts the steps that got at least one.
    const FaultSet faults = ChooseFaults(random_, platform_.reader.Faults(), Memory().size(), true);
    faulty_ += faults.text == "none" ? 0 : 1;
    const Snapshot before = Take();
    const std::vector<uint8_t> memoryBefore = Memory();
    const size_t writesBefore = platform_.reader.DataWrites().size();
    *armed_ = false;
    armed_ = std::make_shared<bool>(true);
    std::vector<std::string> saved;
    std::vector<std::string> failed;

    // The weights total 97, with edit the most frequent at 16 and restart the rarest at 3.
    const Op op =
        static_cast<Op>(random_.Weighted({5, 2, 10, 4, 6, 5, 10, 8, 4, 4, 16, 10, 10, 3}));
    // Only device operations get a second operation armed, and select mode never does.
    const bool second = op <= kPresetDefault && op != kSelectMode && random_.Chance(25);
    journal_.Step(std::string(kOpNames[op]) + " under " + faults.text);
    const bool programAnyway = random_.Chance(70);
    // Fixes the answer to the invented-settings question, so the program checks below know whether
    // the person declined.
    dialogs_.answers[kInventedQuestion] = programAnyway ? Answer::Yes : Answer::No;
    if (second) {
      ArmSecondOperation();
    }

    // sent stays empty unless a program ran; for a settings read, readBytes holds the table as it
    // stood before the refresh.
    std::optional<DeviceResult> read;               // a read's result
    std::optional<std::vector<uint8_t>> readBytes;  // what it put into the table
    std::optional<std::vector<uint8_t>> sent;
    bool programReported = false;
    switch (op) {
      case kConnect: {
        LauncherSteps steps;
        const ConnectOutcome outcome = app_->Connect(steps);
        // After a connect, the layout must be the 2.00 one exactly when the version read is not
        // 1.90.
        if (outcome == ConnectOutcome::MainMenu &&
            app_->Tables.Fw200Mode != !IsVersion190(app_->VersionText)) {
          Fail("the layout does not follow the version read");
        }
        if (outcome == ConnectOutcome::MainMenu && !app_->VersionText.empty() &&
            app_->VersionText != platform_.reader.State().version) {
          Fail("the version text is not the reader's: \"" + app_->VersionText + "\"");
        }
        // A hand-over must start eepvane from the program folder and quit, after which magvane is
        // started afresh.
        if (outcome == ConnectOutcome::HandedOver) {
          if (!steps.quit || system_.started.empty() ||
              system_.started.back() != system_.JoinPath(system_.programFolder, kEepvaneName)) {
            Fail("the hand-over did not start eepvane from the program folder and quit");
          }
          journal_.Note("handed over; magvane starts again");
          // The connect has ended: what the person does next is no second operation.
          *armed_ = false;
          Restart();
        }
        break;
      }
      case kSelectMode: {
        LauncherSteps steps;
        app_->SelectMode(random_.Chance(50), steps);
        break;
      }
      case kRead:
        read = app_->ReadDevice();
        break;
      case kReadAll:
        read = app_->ReadAllDevices();
        break;
      case kSettingsRead:
        // The window's refresh then acts as clicks that may rewrite a cell (a nonzero error beep
        // becomes 1); the read is what the table held before it.
        read = app_->SettingsRead([&] {
          readBytes = LowBytes(app_->Tables.MsrTable);
          form_->Refresh();
        });
        break;
      case kReadVersion: {
        const std::optional<std::string> text = app_->ReadVersionForLabel();
        // A failed version read must leave the tables alone and show its box; a good one must show
        // the reader's version as formatted for display.
        if (!text && !Unchanged(before)) {
          Fail("a failed version read changed the tables");
        }
        if (text && *text != VersionForDisplay(platform_.reader.State().version)) {
          Fail("the version shown is not the reader's: \"" + *text + "\"");
        }
        if (!text && !dialogs_.Shown(kCantReadVersion)) {
          Fail("a failed version read was not reported");
        }
        break;
      }
      case kProgram:
        // Captured before ProgramDevice, because what was sent is the table as it stood when
        // programming began.
        sent = LowBytes(app_->Tables.MsrTable);
        programReported = app_->ProgramDevice() == DeviceResult::Ok;
        break;
      case kSettingsProgram:
        // The callback runs inside the operation, so any edit made there is part of what is sent,
        // and sent is taken after it.
        programReported = app_->SettingsProgram([&] {
          if (random_.Chance(70)) {
            RandomEdit();
          }
          sent = LowBytes(app_->Tables.MsrTable);
        }) == DeviceResult::Ok;
        break;
      case kPresetCharacters: {
        const DeviceResult r = app_->ApplyPreset(PresetChoice::CharacterMode);
        programReported = r == DeviceResult::Ok;
        if (programReported) {
          sent = LowBytes(app_->Tables.MsrTable);
        } else if (dialogs_.Shown(kReadFailed) && !Unchanged(before)) {
          Fail("a preset whose read failed changed the tables");
        }
        break;
      }
      case kPresetDefault: {
        // The read-back answer decides whether the preset also counts as a read for the checks
        // after the switch.
        const bool readBack = random_.Chance(60);
        dialogs_.answers[kReadBackQuestion] = readBack ? Answer::Yes : Answer::No;
        const DeviceResult r = app_->ApplyPreset(PresetChoice::ReaderDefault);
        // Skipped under faults that make the reader store untruthfully, since the reader's memory
        // then need not match its factory state.
        if (r == DeviceResult::Ok && !faults.storesUntruthfully &&
            Memory() != FactoryReaderState(platform_.reader.State().firmware).memory) {
          Fail("the reader's defaults were reported loaded but the reader does not hold them");
        }
        if (readBack) {
          read = r;
        }
        break;
      }
      case kEdit:
        RandomEdit();
        break;
      case kOpen: {
        const std::string name = OpenTarget();
        if (!name.empty()) {
          dialogs_.QueueFileName(name);
        }
        journal_.Note("open " + (name.empty() ? std::string("(cancelled)") : name));
        // The content is read before Open, so the check compares against what the file held when
        // it was chosen.
        const std::string content = name.empty() ? "" : test::ReadWholeFile(name);
        app_->Open();
        if (dialogs_.AnyError() && !Unchanged(before)) {
          Fail("an open that was refused changed the tables");
        }
        ImageCells parsed{};
        // The image check is made only when the open succeeded, was not cancelled, the file is not
        // the old form's size and the text parses without error.
        if (!dialogs_.AnyError() && !name.empty() && content.size() != kOldFormBytes &&
            ParseImageText(content, parsed).empty() && app_->Tables.ConfigImage != parsed) {
          Fail("an opened file did not become the image");
        }
        break;
      }
      case kSave: {
        std::string name;
        // Two in five saves go to a plain target; the rest go to a folder that does not exist, to
        // a target whose replace is made to fail, or to a cancelled dialog.
        switch (random_.Below(5)) {
          case 0:
          case 1:
            name = random_.Pick(targets_);
            break;
          case 2:
            name = system_.currentDirectory + "/no-such-folder/x.dat";
            break;
          case 3:
            name = random_.Pick(targets_);
            system_.failingReplaces.insert(name);
            break;
          default:
            name = "";
            break;
        }
        journal_.Note("save " + (name.empty() ? std::string("(cancelled)") : name) +
                      (system_.failingReplaces.count(name) != 0 ? " (the write fails)" : ""));
        const bool overwrite = random_.Chance(60);
        dialogs_.answers[kOverwriteQuestion] =
            overwrite ? Answer::Yes : random_.Pick(std::vector<Answer>{Answer::No, Answer::Cancel});
        // The expected bytes come from a copy with its settings collected, so the app's own tables
        // are not touched before Save runs.
        ConfigTables collected = app_->Tables;
        collected.CollectSettings();
        if (!name.empty()) {
          dialogs_.QueueFileName(name);
          files_.Expect(name, FormatImageText(collected.ConfigImage));
        }
        app_->Save();
        // Cleared right after the save, so later steps write to that target normally.
        system_.failingReplaces.clear();
        // Declining the overwrite question is treated like a cancel: nothing may change, and the
        // file must stay as it was.
        const bool declined = dialogs_.Shown(kOverwriteQuestion) && !overwrite;
        if (name.empty() || declined) {
          failed.push_back(name);
          if (!Unchanged(before)) {
            Fail("a save that was not made changed the tables");
          }
        } else if (dialogs_.AnyError()) {
          failed.push_back(name);
          if (!Unchanged(before)) {
            Fail("a failed save changed the tables");
          }
        } else {
          saved.push_back(name);
          if (app_->Tables.ConfigImage != collected.ConfigImage) {
            Fail("a save did not keep what it wrote as the image");
          }
        }
        break;
      }
      case kRestart:
        if (random_.Chance(30)) {
          // A start without its defaults, or with a spoilt one.
          const std::string path = system_.programFolder + "/" + kDefaultFile;
          const std::string keep = test::ReadWholeFile(path);
          test::WriteWholeFile(path, random_.Chance(50) ? "spoilt" : "");
          files_.Watch(path);
          journal_.Note("default.dat spoilt for this start");
          Restart();
          test::WriteWholeFile(path, keep);
          files_.Watch(path);
        } else {
          Restart();
        }
        break;
    }

    if (read) {
      if (*read == DeviceResult::Failed) {
        if (!Unchanged(before)) {
          Fail("a failed read changed the tables");
        }
        if (!dialogs_.Shown(kReadFailed)) {
          Fail("a failed read was not reported");
        }
      } else if (*read == DeviceResult::Ok &&
                 readBytes.value_or(LowBytes(app_->Tables.MsrTable)) != Memory()) {
        Fail("a read reported good does not show what the reader holds: " +
             FirstDifference(Memory(), readBytes.value_or(LowBytes(app_->Tables.MsrTable))));
      } else if (*read == DeviceResult::Refused) {
        // The only second operation is armed to be refused, so the step's own read must never be.
        Fail("a read was refused with nothing else running");
      }
    }
    // A declined programming must leave the reader's memory exactly as it was at the start of the
    // step.
    const bool declined = dialogs_.Shown(kInventedQuestion) && !programAnyway;
    if (programReported && declined) {
      if (Memory() != memoryBefore) {
        Fail("a programming the person declined changed the reader");
      }
    } else if (programReported && sent && !dialogs_.AnyError() &&
               (kProgramsVerified || !faults.storesUntruthfully) && Memory() != *sent) {
      Fail("a programming was reported done but the reader does not hold what was sent: " +
           FirstDifference(*sent, Memory()));
    }
    // Edit, open and save must send nothing to the reader; restart is excluded from the check.
    if (op >= kEdit && op != kRestart && platform_.reader.DataWrites().size() != writesBefore) {
      Fail("an edit or a file command wrote to the reader");
    }
    CheckCommon(saved, failed);
    ++outcomes_[std::string(kOpNames[op]) + (dialogs_.AnyError() ? " with an error box" : "")];
    for (const auto &box : dialogs_.boxes) {
      journal_.Note("box \"" + box.text.substr(0, 60) + "\"");
    }
  }

  void CheckCommon(const std::vector<std::string> &saved, const std::vector<std::string> &failed) {
    *armed_ = false;
    if (app_->Busy()) {
      Fail("an operation is still counted as running after it returned");
    }
    if (platform_.hook.Installed()) {
      Fail("the reply hook was left installed");
    }
    // Counts Show as +1 and Close as -1 and stops once the count leaves 0..1; for example, Show,
    // Close, Close stops at -1. Any end other than 0 is a failure.
    int shown = 0;
    for (const std::string &e : waiting_.events) {
      shown += e == "Show" ? 1 : (e == "Close" ? -1 : 0);
      if (shown < 0 || shown > 1) {
        break;
      }
    }
    if (shown != 0) {
      Fail("the waiting dialog was left open or closed twice");
    }
    if (const std::string problem = files_.Check(saved, failed); !problem.empty()) {
      Fail(problem);
    }
    // Any name under the soak folder that begins with a dot is reported.
    if (const std::string left = WatchedFiles::Leftovers(folder_.path()); !left.empty()) {
      Fail("temporary files were left behind: " + left);
    }
    if (const std::string problem = StateFileMismatch(statePath_, platform_.reader.State());
        !problem.empty()) {
      Fail(problem);
    }
  }

  // Declared first, so it is built before the members that use its path and destroyed, with its
  // contents, after them.
  SoakFolder folder_;
  Plan plan_;
  Random random_;
  Journal journal_;
  test::VirtualPlatform platform_;
  SoakDialogs dialogs_;
  SoakSystem system_;
  Platform seams_;
  RandomEditor editor_;
  test::RecordingWaiting waiting_;
  std::unique_ptr<MagvaneApp> app_;
  std::unique_ptr<MsrSettingsForm> form_;
  // A shared flag, so a callback posted in an earlier step can still read its own flag after Step
  // has replaced this pointer.
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(false);
  WatchedFiles files_;
  std::vector<std::string> targets_;
  std::string statePath_;
  std::string garbage_;
  std::string short_;
  std::string huge_;
  int steps_ = 0;
  int faulty_ = 0;
  std::map<std::string, int> outcomes_;
};

class MagvaneSoakTest : public ::testing::TestWithParam<const char *> {};

// The parameter is the firmware string given to FactoryReaderState.
TEST_P(MagvaneSoakTest, EveryStepKeepsTheReaderTheTablesAndTheFilesTruthful) {
  const Plan plan = PlanFromEnvironment(kSeed, kSteps);
  MagvaneSoak soak(CurrentTestName(), GetParam(), plan);
  soak.Run();
  std::cout << "magvane " << GetParam() << " soak: seed " << plan.seed << ", " << soak.Steps()
            << " steps, " << soak.Faulty() << " of them with reader faults, "
            << soak.VirtualSeconds() << " s of virtual time\n"
            << soak.Outcomes();
}

// Names each instance by firmware, so a gtest filter can pick one.
INSTANTIATE_TEST_SUITE_P(Firmware, MagvaneSoakTest, ::testing::Values("2.00", "1.90"),
                         [](const auto &info) {
                           return std::string(info.param) == "2.00" ? "Firmware200" : "Firmware190";
                         });

}  // namespace
}  // namespace vane::magvane
