/*
 * Drives an EepvaneApp against a virtual 1.7 reader through seeded random steps, each one
 * operation under randomly chosen reader faults, and after each step checks that the window, the
 * reader's memory and the files still agree. EepvaneSoak owns the platform, scripted dialogs, file
 * system and app. It journals each step so a failure prints a replay, and it may post a second
 * operation on the virtual clock to check that it is refused while the first runs. ReaderView
 * decodes reader memory through a separate model, so a successful write can be compared row by row
 * with the window.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "eepvane/app/eepvane_app.h"
#include "soak.h"
#include "support/support.h"

namespace vane::eepvane {
namespace {

using namespace ::vane::test::soak;

// Default seed and step count handed to PlanFromEnvironment, which builds the run's plan from
// them.
constexpr uint64_t kSeed = 1707;
constexpr int kSteps = 1000;

// Eepvane reads back what it wrote, so a write the reader ignored or stored wrongly, or one of
// an image holding values the reader refuses, is reported: a write reported successful is held
// by the reader under every fault.
constexpr bool kWritesVerified = true;

class RandomPrePost : public PrePostDialogSeam {
 public:
  explicit RandomPrePost(Random &random) : random_(random) {}
  // Clears the cancelled flag first, so a value from an earlier run does not carry over. On cancel
  // the text is left as it was. When PrePostScanInput is 1, the offered texts are byte codes in
  // angle brackets; otherwise they are characters and braced key names. Each list includes an
  // empty text and entries that are not well formed, such as "<ZZ>" and "{Foo}".
  void Run(EepromModel &model) override {
    model.PrePostCancelled = false;
    if (random_.Chance(15)) {
      model.PrePostCancelled = true;
      return;
    }
    model.PrePostText =
        model.PrePostScanInput == 1
            ? random_.Pick(std::vector<std::string>{"", "<1B><5A>", "<63>", "<E0><12>", "<68>",
                                                    "<01><02><03><04><05><06><07><08>", "<ZZ>",
                                                    "<01><02><03><04>"})
            : random_.Pick(std::vector<std::string>{"", "AB", "{TAB}A", "{ESC}.", "XYZ", "Q",
                                                    "T2{ENTER}", "{Foo}", "ABCDEFGHIJ"});
  }

 private:
  // The soak's own Random, held by reference, so these choices follow the same seeded sequence.
  Random &random_;
};

// What a reader's memory shows in a fresh window: the rows a read of it would fill.
class ReaderView {
 public:
  explicit ReaderView(System &system) : transfer_(channel_, clock_, system) {}
  // Builds the reply a read of the reader would produce: two header nibbles, then each memory byte
  // as a high and a low nibble with 0xC0 set, so 0x5A becomes 0xC5, 0xCA. It then unpacks and
  // shows that reply as a fresh window would. The returned rows_ is overwritten by the next call,
  // and scanCodeMode receives the mode the decoded image sets.
  const RowModel &Decode(const std::vector<uint8_t> &memory, int16_t &scanCodeMode) {
    ReplyNibbles &reply = transfer_.Reply();
    reply[0] = 0xC1;
    reply[1] = 0xC7;
    for (size_t k = 0; k < memory.size(); ++k) {
      reply[2 + 2 * k] = static_cast<uint8_t>(0xC0 | (memory[k] >> 4));
      reply[3 + 2 * k] = static_cast<uint8_t>(0xC0 | (memory[k] & 0x0F));
    }
    model_.UnpackReply();
    model_.ShowImage();
    scanCodeMode = model_.ScanCodeMode;
    return rows_;
  }

 private:
  // Every port call fails, so this view never reaches the reader and only decodes what it is
  // handed.
  struct NoPort : PortIo {
    bool InitializeWinIo() override { return false; }
    void ShutdownWinIo() override {}
    bool SetPortVal(uint16_t, uint32_t, int) override { return false; }
    bool GetPortVal(uint16_t, uint32_t &, int) override { return false; }
  };
  // Cancels any pre/post dialog, so decoding never waits for input.
  struct NoPrePost : PrePostDialogSeam {
    void Run(EepromModel &model) override { model.PrePostCancelled = true; }
  };
  // Members are built in declaration order, and timer_, channel_, transfer_ and model_ each use
  // members declared above them, so this order must be kept.
  NoPort port_;
  DirectHook hook_;
  VirtualClock clock_;
  std::unique_ptr<Timer> timer_ = clock_.CreateTimer();
  ControllerChannel channel_{port_, hook_, *timer_};
  ScriptedDialogs dialogs_;
  EepromTransfer transfer_;
  RowModel rows_;
  NoPrePost prePost_;
  EepromModel model_{transfer_, rows_, dialogs_, prePost_};
};

// The rows' values as the person sees them, for "nothing changed".
std::string RowValues(const RowModel &rows) {
  // One line per item from kFirstItem to kLastItem: the selected index, a colon, then every entry
  // followed by "|". A change to either the selection or the entries therefore alters the string.
  std::string out;
  for (int n = kFirstItem; n <= kLastItem; ++n) {
    out += std::to_string(rows.Selected(n)) + ":";
    for (const std::string &e : rows.Row(n).entries) {
      out += e + "|";
    }
    out += "\n";
  }
  return out;
}

std::vector<uint8_t> ImageBytes(const Image &image) {
  // Copies the first kImageBytes cells, each narrowed to a byte, for comparison with the reader's
  // memory.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < kImageBytes; ++i) {
    bytes.push_back(static_cast<uint8_t>(image[static_cast<size_t>(i)]));
  }
  return bytes;
}

class EepvaneSoak {
 public:
  // Members are initialized in declaration order, not in this list's order. folder_ comes first so
  // system_ can live under it, and platform_, dialogs_ and system_ come before seams_, which
  // refers to all three.
  EepvaneSoak(const std::string &test, Plan plan)
      : plan_(plan),
        random_(plan.seed),
        journal_(test, plan),
        platform_(FactoryReaderState("1.7")),
        dialogs_(random_),
        system_(folder_.path() + "/fs"),
        seams_{platform_.platform.port, platform_.hook, platform_.clock, dialogs_, system_},
        prePost_(random_),
        view_(system_) {
    // The reader's state is saved to a file and attached to the reader, and CheckCommon compares
    // that file with the reader's state after every step.
    statePath_ = folder_.path() + "/reader.txt";
    EXPECT_TRUE(SaveReaderState(statePath_, platform_.reader.State()));
    platform_.reader.AttachStateFile(statePath_);
    // Load targets of a wrong size: 300 bytes, and one byte more than kMaxSettingsFileBytes.
    short_ = system_.WriteFile(system_.currentDirectory + "/short.bin", std::string(300, 'x'));
    huge_ = system_.WriteFile(system_.currentDirectory + "/huge.bin",
                              std::string(kMaxSettingsFileBytes + 1, 'x'));
    // The three targets are watched so that files_ can compare them with what saves are expected
    // to write.
    for (const char *name : {"a.bin", "b.bin", "c.bin"}) {
      const std::string path = system_.currentDirectory + "/" + std::string(name);
      targets_.push_back(path);
      files_.Watch(path);
    }
    // The first app is created only after the files and the state file exist.
    Restart();
  }

  void Run() {
    // Stops at the first failure, since later steps would build on a broken state and Fail has
    // already printed the replay.
    for (int i = 0; i < plan_.steps && !::testing::Test::HasFailure(); ++i) {
      Step();
      ++steps_;
    }
  }
  int Steps() const { return steps_; }
  int Faulty() const { return faulty_; }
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
  enum Op { kRead, kWrite, kReset, kMakerDefault, kLoad, kSave, kEdit, kRestart };
  static constexpr const char *kOpNames[] = {"read",      "write",     "reset", "maker default",
                                             "load file", "save file", "edit",  "restart"};

  struct Snapshot {
    Image image;
    std::string rows;
    int16_t scanCodeMode;
  };
  // Captures the image, the row text and the scan-code mode, the three things Unchanged compares,
  // so operations that must not alter the window can be checked.
  Snapshot Take() const {
    return {app_->Model.EepromImage, RowValues(app_->Rows), app_->Model.ScanCodeMode};
  }
  bool Unchanged(const Snapshot &s) const {
    return s.image == app_->Model.EepromImage && s.rows == RowValues(app_->Rows) &&
           s.scanCodeMode == app_->Model.ScanCodeMode;
  }
  const std::vector<uint8_t> &Memory() const { return platform_.reader.State().memory; }
  // Reports the failure with the journal's replay and the text of every message box from the
  // current step, since dialogs_ starts afresh at each step.
  void Fail(const std::string &what) {
    std::string boxes;
    for (const auto &box : dialogs_.boxes) {
      boxes += "\n  \"" + box.text + "\"";
    }
    ADD_FAILURE() << what << "\n" << journal_.Replay() << "Boxes of the last step:" << boxes;
  }

  void Restart() {
    // The old app is destroyed before the new one is built, so two apps never hold the platform at
    // once.
    app_.reset();
    app_ = std::make_unique<EepvaneApp>(seams_, [] {});
    app_->SetWaitingView(&waiting_);
    app_->SetPrePostDialog(&prePost_);
    app_->Startup();
    // An image nobody read is not the reader's: it must not count as something a write sends.
    foreign_ = !app_->Model.ImageValid;
  }

  // What the window does when a person starts something: refused while an operation runs.
  void Edit() {
    // When called from a posted second operation, the app is busy. The second-operation check then
    // expects this refusal to add one busy box and nothing else.
    if (app_->Operations.RefuseIfBusy()) {
      return;
    }
    EepromModel &model = app_->Model;
    // Five kinds of edit: a row choice, a combo choice, the scan-code mode, a typed number, and a
    // text item.
    switch (random_.Below(5)) {
      case 0: {
        std::vector<int> rows;
        for (int n = kFirstItem; n <= kLastItem; ++n) {
          if (Item(n).chooser.rfind("cb(", 0) == 0) {
            rows.push_back(n);
          }
        }
        const int n = random_.Pick(rows);
        // The index may be choices.size(), one past the last choice.
        model.ChooseInRow(n, random_.Below(static_cast<int>(Item(n).choices.size()) + 1));
        break;
      }
      case 1: {
        // Combos are numbered from 1 to kItemCombos.
        const int k = 1 + random_.Below(kItemCombos);
        model.ChooseInCombo(k, random_.Below(static_cast<int>(Item(ComboItem(k)).choices.size())));
        break;
      }
      case 2:
        // Picks -1, 0 or 1.
        model.ChooseScanCodeMode(random_.Below(3) - 1);
        break;
      case 3: {
        const std::vector<int> numbers = ItemsOfKind(ItemKind::Number);
        // The queued answer is what the input dialog opened by ApplyItem receives. The list mixes
        // plain numbers with 0, 100, a non-number and a number padded with spaces.
        dialogs_.QueueInput(
            random_.Pick(std::vector<std::string>{"5", "25", "99", "0", "100", "x", " 7 "}));
        model.ApplyItem(random_.Pick(numbers));
        break;
      }
      default: {
        // Both kinds of item that TextItems returns.
        std::vector<int> texts = TextItems(true);
        for (int n : TextItems(false)) {
          texts.push_back(n);
        }
        model.ApplyItem(random_.Pick(texts));
        break;
      }
    }
  }

  // Another operation started while this step's operation runs: refused, nothing sent.
  void ArmSecondOperation(uint32_t within) {
    // Copies the current step's flag. Step and CheckCommon set it to false, so a callback that
    // fires after its step has ended does nothing.
    auto armed = armed_;
    const int which = random_.Below(7);
    // The delay is below within milliseconds of virtual time: 160 for load and save, 4000 for the
    // rest.
    const uint32_t delay = static_cast<uint32_t>(random_.Below(static_cast<int>(within)));
    // Same order as kOpNames without restart, so which indexes both.
    static constexpr const char *kNames[] = {"read",      "write",     "reset", "maker default",
                                             "load file", "save file", "edit"};
    journal_.Note(std::string("a second operation (") + kNames[which] + ") at " +
                  std::to_string(delay) + " ms");
    platform_.clock.Post(delay, [this, armed, which] {
      // Also does nothing when the step's operation has already returned.
      if (!*armed || !app_->Busy()) {
        return;
      }
      // Records the reader's writes, the box count and the image, so the refusal can be shown to
      // change none of them.
      const size_t writes = platform_.reader.DataWrites().size();
      const size_t boxes = dialogs_.boxes.size();
      const Image image = app_->Model.EepromImage;
      ImageOperations &ops = app_->Operations;
      switch (which) {
        case 0:
          ops.Read();
          break;
        case 1:
          ops.Write(true);
          break;
        case 2:
          ops.Reset(true);
          break;
        case 3:
          ops.MakerDefault();
          break;
        case 4:
          ops.LoadFile();
          break;
        case 5:
          ops.SaveFile();
          break;
        default:
          Edit();
          break;
      }
      // A refusal must send nothing, leave the image alone and add exactly one box, the busy
      // refusal.
      if (platform_.reader.DataWrites().size() != writes || image != app_->Model.EepromImage ||
          dialogs_.boxes.size() != boxes + 1 || dialogs_.boxes.back().text != kBusyRefusal) {
        Fail("an operation started while another ran was not refused");
      }
    });
  }

  std::string LoadTarget() {
    // Chooses what the open dialog returns: a watched target (two of the six cases), a fresh file
    // of random bytes at the settings size, a file of the wrong size, a missing file or a folder,
    // or an empty name for a cancelled dialog.
    switch (random_.Below(6)) {
      case 0:
      case 1:
        return random_.Pick(targets_);
      case 2: {
        std::string bytes(kSettingsFileBytes, '\0');
        for (char &c : bytes) {
          c = static_cast<char>(random_.Below(256));
        }
        const std::string path = system_.WriteFile(system_.currentDirectory + "/made.bin", bytes);
        // A file of random bytes is recorded as foreign, since its image was never read from the
        // reader.
        foreignFiles_.insert(path);
        return path;
      }
      case 3:
        return random_.Pick(std::vector<std::string>{short_, huge_});
      case 4:
        return random_.Pick(std::vector<std::string>{system_.currentDirectory + "/missing.bin",
                                                     system_.currentDirectory});
      default:
        return "";
    }
  }

  void Step() {
    dialogs_.NewStep();
    waiting_.events.clear();
    // Weights follow the Op order, so edits (25) are picked most often and restarts (4) least
    // often.
    const Op op = static_cast<Op>(random_.Weighted({12, 12, 6, 5, 10, 10, 25, 4}));
    // A controller that is busy for good costs every byte the whole poll; reads send few bytes.
    const FaultSet faults = ChooseFaults(random_, platform_.reader.Faults(), Memory().size(),
                                         op == kRead || op == kRestart);
    // Counts steps whose fault set is anything other than "none".
    faulty_ += faults.text == "none" ? 0 : 1;
    journal_.Step(std::string(kOpNames[op]) + " under " + faults.text);
    // Taken before the operation, so refused and read-only actions can be checked against it.
    const Snapshot before = Take();
    *armed_ = false;
    // A fresh flag for each step. The previous step's flag was cleared, so its callback, if still
    // pending, cannot act.
    armed_ = std::make_shared<bool>(true);
    // Only the six operations up to kSave can have a second operation armed.
    if (op <= kSave && random_.Chance(25)) {
      ArmSecondOperation(op == kLoad || op == kSave ? 160 : 4000);
    }
    std::vector<std::string> saved;
    std::vector<std::string> failed;
    // Set only by the write case.
    bool waitingMayStay = false;
    ImageOperations &ops = app_->Operations;
    EepromModel &model = app_->Model;

    switch (op) {
      case kRead:
        ops.Read();
        break;
      case kWrite: {
        // Comparing the count of reader writes before and after shows whether a reported success
        // sent anything.
        const size_t writes = platform_.reader.DataWrites().size();
        const bool fromButton = random_.Chance(50);
        // The menu's first write after a reset leaves its waiting dialog up, as the window has
        // always done; the next operation's dialog takes its place.
        waitingMayStay = !fromButton && model.DefaultsLoaded;
        ops.Write(fromButton);
        if (dialogs_.Shown(kWriteSuccess) && platform_.reader.DataWrites().size() == writes) {
          Fail("a write was reported successful but nothing reached the reader");
        }
        // Compares the reader row by row only when no error box came up. With kWritesVerified
        // true, the foreign-image and untruthful-storage conditions always hold.
        if (dialogs_.Shown(kWriteSuccess) && !dialogs_.AnyError() &&
            (!foreign_ || kWritesVerified) && (kWritesVerified || !faults.storesUntruthfully)) {
          CheckReaderHoldsRows();
        }
        break;
      }
      case kReset:
        // The answer is set before the reset asks its question.
        dialogs_.answers[kResetQuestion] = random_.Chance(70) ? Answer::Yes : Answer::No;
        ops.Reset(random_.Chance(50));
        // Under faults that store untruthfully, the reader's memory cannot be expected to equal
        // the factory defaults.
        if (dialogs_.Shown(kReadDefaultSuccess) && !faults.storesUntruthfully &&
            Memory() != FactoryReaderState("1.7").memory) {
          Fail("a reset was reported but the reader does not hold its defaults");
        }
        break;
      case kMakerDefault:
        dialogs_.answers[kMakerDefaultQuestion] = random_.Chance(70) ? Answer::Yes : Answer::No;
        ops.MakerDefault();
        // The maker's default may be declined or leave everything as it was. Any change it does
        // make must match the reader's memory.
        if (!Unchanged(before) && ImageBytes(model.EepromImage) != Memory()) {
          Fail("the maker's default changed the image to something the reader does not hold");
        }
        break;
      case kLoad: {
        const std::string name = LoadTarget();
        // An empty name leaves nothing queued for the file dialog, standing for a cancelled
        // dialog.
        if (!name.empty()) {
          dialogs_.QueueFileName(name);
        }
        journal_.Note("load " + (name.empty() ? std::string("(cancelled)") : name));
        // Read before LoadFile, so the expected image comes from the file as it was.
        const std::string content = name.empty() ? "" : test::ReadWholeFile(name);
        ops.LoadFile();
        Image fromFile{};
        // A load counts as refused when it was cancelled, when the file was not found, or when any
        // box says nothing was loaded.
        bool refused = name.empty() || dialogs_.Shown(kFileNotFound);
        for (const auto &box : dialogs_.boxes) {
          refused = refused || box.text.find("Nothing was loaded") != std::string::npos;
        }
        if (refused) {
          if (!Unchanged(before)) {
            Fail("a load that was refused or cancelled changed the image or the rows");
          }
        } else if (!DecodeSettingsFile(content, fromFile) ||
                   ImageBytes(fromFile) != ImageBytes(model.EepromImage)) {
          Fail("a loaded file did not become the image");
        } else {
          // The image stays foreign only if the file was made of random bytes or saved from a
          // foreign image.
          foreign_ = foreignFiles_.count(name) != 0;
        }
        break;
      }
      case kSave: {
        std::string name;
        // Save name: a watched target, a path in a missing folder, a target whose replace fails,
        // or empty for a cancelled dialog.
        switch (random_.Below(5)) {
          case 0:
          case 1:
            name = random_.Pick(targets_);
            break;
          case 2:
            name = system_.currentDirectory + "/no-such-folder/x.bin";
            break;
          case 3:
            name = random_.Pick(targets_);
            // Replacing this file fails for this save only, because failingReplaces is cleared
            // right after.
            system_.failingReplaces.insert(name);
            break;
          default:
            break;
        }
        journal_.Note("save " + (name.empty() ? std::string("(cancelled)") : name) +
                      (system_.failingReplaces.count(name) != 0 ? " (the write fails)" : ""));
        if (!name.empty()) {
          dialogs_.QueueFileName(name);
          // files_ is given the bytes the save should produce: the image encoded as a settings
          // file.
          files_.Expect(name, EncodeSettingsFile(model.EepromImage));
        }
        ops.SaveFile();
        system_.failingReplaces.clear();
        // A cancelled save, or one that showed an error, is handed to files_.Check as failed.
        if (name.empty() || dialogs_.AnyError()) {
          failed.push_back(name);
        } else {
          saved.push_back(name);
          // A saved file inherits whether the image was foreign, so a later load of it sets
          // foreign_ correctly.
          if (foreign_) {
            foreignFiles_.insert(name);
          } else {
            foreignFiles_.erase(name);
          }
        }
        if (!Unchanged(before)) {
          Fail("saving changed the image or the rows");
        }
        break;
      }
      case kEdit:
        Edit();
        break;
      case kRestart:
        if (random_.Chance(25)) {
          // The port driver cannot be opened for this run of the program.
          platform_.reader.Faults().libraryFails = true;
          journal_.Note("without port access");
        }
        Restart();
        break;
    }

    // A failed read must leave the window exactly as it was.
    if (dialogs_.Shown(kReadError) && op == kRead && !Unchanged(before)) {
      Fail("a failed read changed the image or the rows");
    }
    // Any reported read, including one of the defaults, must show the reader's memory byte for
    // byte, and the first differing byte is named.
    if ((dialogs_.Shown(kReadSuccess) || dialogs_.Shown(kReadDefaultSuccess)) &&
        ImageBytes(model.EepromImage) != Memory()) {
      Fail("a read reported successful does not show what the reader holds: " +
           FirstDifference(Memory(), ImageBytes(model.EepromImage)));
    }
    // A reported read makes the image the reader's again.
    if (dialogs_.Shown(kReadSuccess) || dialogs_.Shown(kReadDefaultSuccess)) {
      foreign_ = false;
    }
    CheckCommon(saved, failed, waitingMayStay);
    // Outcome counts are keyed by operation name and by whether any error box appeared.
    ++outcomes_[std::string(kOpNames[op]) + (dialogs_.AnyError() ? " with an error box" : "")];
    for (const auto &box : dialogs_.boxes) {
      // Each box is journalled, cut to its first 60 characters.
      journal_.Note("box \"" + box.text.substr(0, 60) + "\"");
    }
  }

  // After a write reported successful, a fresh read of the reader shows every row as the
  // window shows it.
  void CheckReaderHoldsRows() {
    // Decodes reader memory through ReaderView. It then compares each item's selected text from 3
    // to kLastItem with the window's rows, and the scan-code mode with the model's, collecting
    // every difference into one failure.
    int16_t scanCodeMode = 0;
    const RowModel &held = view_.Decode(Memory(), scanCodeMode);
    const RowModel &rows = app_->Rows;
    std::string differ;
    for (int n = 3; n <= kLastItem; ++n) {
      if (held.SelectedText(n) != rows.SelectedText(n)) {
        differ += " item " + std::to_string(n) + " (" + Item(n).label + ") \"" +
                  rows.SelectedText(n) + "\" sent, \"" + held.SelectedText(n) + "\" held;";
      }
    }
    if (scanCodeMode != app_->Model.ScanCodeMode) {
      differ += " the scan-code mode;";
    }
    if (!differ.empty()) {
      Fail("a write was reported successful but the reader does not hold what was sent:" + differ);
    }
  }

  // Checks every step must pass, whatever the operation. It first clears the step's flag, so a
  // pending second operation cannot act after this point.
  void CheckCommon(const std::vector<std::string> &saved, const std::vector<std::string> &failed,
                   bool waitingMayStay) {
    *armed_ = false;
    if (app_->Busy()) {
      Fail("an operation is still counted as running after it returned");
    }
    if (platform_.hook.Installed()) {
      Fail("the capture hook was left installed");
    }
    int shown = 0;
    for (const std::string &e : waiting_.events) {
      // shown follows the last Show or Close event; other events leave it unchanged.
      shown = e == "Show" ? 1 : (e == "Close" ? 0 : shown);
    }
    // A menu write after a reset may leave the dialog shown, as recorded in waitingMayStay.
    if (shown != 0 && !waitingMayStay) {
      Fail("the waiting dialog was left open");
    }
    if (const std::string problem = files_.Check(saved, failed); !problem.empty()) {
      Fail(problem);
    }
    // Leftovers searches the whole soak folder, which holds both the file system and the state
    // file.
    if (const std::string left = WatchedFiles::Leftovers(folder_.path()); !left.empty()) {
      Fail("temporary files were left behind: " + left);
    }
    // The state file attached at construction must match the reader's state.
    if (const std::string problem = StateFileMismatch(statePath_, platform_.reader.State());
        !problem.empty()) {
      Fail(problem);
    }
  }

  SoakFolder folder_;
  Plan plan_;
  Random random_;
  Journal journal_;
  test::VirtualPlatform platform_;
  SoakDialogs dialogs_;
  SoakSystem system_;
  Platform seams_;
  RandomPrePost prePost_;
  ReaderView view_;
  test::RecordingWaiting waiting_;
  std::unique_ptr<EepvaneApp> app_;
  // Starts false, so the first Step can clear it before replacing it.
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(false);
  WatchedFiles files_;
  std::vector<std::string> targets_;
  // Files whose bytes came from random data or from saving a foreign image.
  std::set<std::string> foreignFiles_;
  // True while the image did not come from a read of the reader. It is set at restart and on
  // loads, and cleared by reported reads.
  bool foreign_ = false;
  std::string statePath_;
  std::string short_;
  std::string huge_;
  int steps_ = 0;
  int faulty_ = 0;
  std::map<std::string, int> outcomes_;
};

TEST(EepvaneSoakTest, EveryStepKeepsTheReaderTheImageAndTheFilesTruthful) {
  // Built from kSeed and kSteps by PlanFromEnvironment; the seed used is printed below.
  const Plan plan = PlanFromEnvironment(kSeed, kSteps);
  EepvaneSoak soak(CurrentTestName(), plan);
  soak.Run();
  // Prints the seed, the step count, the faulty steps, the virtual seconds and the outcome counts,
  // so a run can be repeated and shows what it exercised.
  std::cout << "eepvane 1.7 soak: seed " << plan.seed << ", " << soak.Steps() << " steps, "
            << soak.Faulty() << " of them with reader faults, " << soak.VirtualSeconds()
            << " s of virtual time\n"
            << soak.Outcomes();
}

}  // namespace
}  // namespace vane::eepvane
