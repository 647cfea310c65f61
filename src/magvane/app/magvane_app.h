#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/waiting_view.h"
#include "magvane/channel/transaction.h"
#include "magvane/commands/device_commands.h"
#include "magvane/commands/read_back.h"
#include "magvane/model/config_tables.h"
#include "magvane/model/key_tokens.h"
#include "magvane/model/msr_family.h"
#include "platform/platform.h"
#include "settings/history.h"
#include "settings/verification.h"

namespace vane::magvane {

inline constexpr const char *kDefaultFile = "default.dat";
inline constexpr const char *kCharModeFile = "charmode.dat";
// Where an installed magvane keeps its data files, from its own folder (set by the build from
// the install layout, e.g. "../share/magvane").
#ifdef VANE_INSTALLED_DATA_FOLDER
inline constexpr const char *kInstalledDataFolder = VANE_INSTALLED_DATA_FOLDER;
#else
inline constexpr const char *kInstalledDataFolder = "../share/magvane";
#endif
inline constexpr const char *kReadBackQuestion = "Read back all Setting!";
inline constexpr const char *kReadBackTitle = "Default Setting";
inline constexpr const char *kReadFailed =
    "Can't read the configuration from the device. Nothing was changed.";
inline constexpr const char *kReadFailedTitle = "Error";
inline constexpr const char *kInventedQuestion =
    "The settings were not read from the reader or a file. Program them anyway?";
inline constexpr uint32_t kMainMenuSettleMs = 500;   // last step of the main menu's load
inline constexpr int32_t kRunningWriteDelayMs = 50;  // pause between writes once it has loaded
inline constexpr const char *kVerifyFailedTitle = "Error";

enum class DeviceResult {
  Ok,         // the operation ran (for reads: the data arrived)
  Failed,     // the device did not answer; the user has been told, nothing was changed
  Refused,    // another device operation is running; nothing was done
  Cancelled,  // the person declined to go on; nothing was sent
};

enum class PresetChoice { None, CharacterMode, ReaderDefault };

// The dialogs as magvane sees them. While a transaction runs, its hook swallows every key: a box
// opened then could not be answered from the keyboard, and the keys typed at it would count as
// replies. So a message that arises inside a transaction (default.dat's, from the main menu's
// load in the first detection's wait) is held and shown once the transaction has ended.
// Questions need their answer at once; none is asked inside a transaction.
class TransactionDialogs : public Dialogs {
 public:
  TransactionDialogs(Dialogs &inner, const TransactionEngine &engine)
      : inner_(inner), engine_(engine) {}

  Answer MessageBox(const std::string &text, const std::string &title, Icon icon,
                    Buttons buttons) override;
  std::optional<std::string> InputBox(const std::string &prompt, const std::string &title,
                                      const std::string &defaultAnswer) override {
    return inner_.InputBox(prompt, title, defaultAnswer);
  }
  std::string OpenFileName(const FileDialogSpec &spec) override {
    return inner_.OpenFileName(spec);
  }
  std::string SaveFileName(const FileDialogSpec &spec) override {
    return inner_.SaveFileName(spec);
  }

  // Shows the held messages in the order they arose.
  void ShowHeld();

 private:
  struct Held {
    std::string text;
    std::string title;
    Icon icon;
  };
  Dialogs &inner_;
  const TransactionEngine &engine_;
  std::vector<Held> held_;
};

// Magvane's program-wide state and the operations its windows wire to buttons. One per run;
// the windows hold a reference. Messages go through the platform's dialogs.
class MagvaneApp {
 public:
  explicit MagvaneApp(Platform &platform);
  MagvaneApp(const MagvaneApp &) = delete;
  MagvaneApp &operator=(const MagvaneApp &) = delete;

  // The program's seams, with its dialogs seen through TransactionDialogs.
  Platform platform;
  TransactionEngine Engine;
  ConfigTables Tables;
  std::string VersionText;
  // Every block program (main menu, settings window, presets, restore) reads the reader back
  // and compares; a difference or a failed read-back is reported and the program counts as
  // failed. On by default; the Tools menu switches it.
  bool VerifyAfterProgramming = true;
  // Keeps what the reader held before every block program, when a history is set.
  settings::HistoryKeeper History;

  // Seams the windows fill in. Without a waiting view nothing is shown.
  void SetReplyTimerSource(ReplyTimerSource *source) { Engine.SetReplyTimerSource(source); }
  void SetWaitingView(WaitingView *view) { waiting_.Set(view); }
  // MSRP1FSetting: refills the settings window from MsrTable (loading it hidden if needed).
  void SetSettingsRefresh(std::function<void()> refresh) { settingsRefresh_ = std::move(refresh); }
  // Called whenever "Program  Device" becomes enabled.
  void OnProgramDeviceEnabled(std::function<void(bool)> changed) {
    programEnabledChanged_ = std::move(changed);
  }

  bool ProgramDeviceEnabled() const { return programDeviceEnabled_; }
  bool Busy() const { return Engine.Busy(); }
  // The token table of the layout in use.
  TokenTable Tokens() const { return BuildTokenTable(Tables.Fw200Mode); }
  // A data file: beside the program when it is there (the build folder, a copied folder),
  // else in the installed share folder when it is there, else the one beside the program, so
  // that a message names the first place looked in.
  std::string DataFile(const std::string &name) const;

  // Main menu load, the table part: WriteDelayMs 30, default.dat (a missing or bad file is
  // reported and the tables start all zero), WriteDelayMs 50, the start-up copy and clear, the
  // enable step; then centreWindow (may be empty) and the 500 ms pause.
  void MainMenuLoad(const std::function<void()> &centreWindow = {});

  // Launcher.
  ConnectOutcome Connect(ConnectSteps &steps);  // "Connect to Msr"
  // The connect without the launcher's steps, for a caller that goes on its own way: the
  // detections, the version read into VersionText (empty when it failed) and the layout it
  // names, as the connect sets it. False when the reader did not answer the detection (the
  // launcher hands over to eepvane then) or another device operation runs.
  bool DetectFirmware();
  void SelectMode(bool fw200, ConnectSteps &steps);  // "v200" / "v190"
  void HandOver(ConnectSteps &steps);                // "v1.7"

  // Main menu.
  DeviceResult ReadDevice();      // "Read Device": read, then enable "Program  Device"
  DeviceResult ReadAllDevices();  // "Read All Devices": the read without the enable step
  DeviceResult ProgramDevice();   // "Program  Device": block program and the 2000 ms pause
  // "Read MSR Firmware Version": the text for Label1, or nullopt when the read failed (the
  // box has been shown) or was refused.
  std::optional<std::string> ReadVersionForLabel();
  void Open();  // "Open MSR configuration File"
  void Save();  // "Save MSR configuration as"

  // Preset window "OK" up to (not including) closing the window. hideWindow runs before the
  // read-back.
  DeviceResult ApplyPreset(PresetChoice choice, const std::function<void()> &hideWindow = {});

  // Settings window "Read     Device ": read into MsrTable, then refresh (may be empty), store
  // the MSR area and or 0x04 into ImageFlags.
  DeviceResult SettingsRead(const std::function<void()> &refresh);
  // Settings window "Program Device ": storeChoices (may be empty) runs after the waiting
  // dialog is shown and before the block program.
  DeviceResult SettingsProgram(const std::function<void()> &storeChoices);

  // The reader's 256 configuration bytes as it holds them now, under the waiting dialog; the
  // tables stay as they are. A failed read is reported (Failed).
  DeviceResult ReadReaderBytes(std::array<uint8_t, 256> &bytes);

  // "Restore" of the history window: the 256 bytes become the tables' configuration, as if
  // read from the reader (the settings window refreshed), and are programmed and verified
  // whatever VerifyAfterProgramming says.
  DeviceResult Restore(const std::vector<uint8_t> &configuration);
  // The catalogue family of the layout in use.
  settings::ReaderFamily Family() const { return settings::FamilyForLayout(Tables.Fw200Mode); }

 private:
  DeviceResult DoRead(bool enableAfter);
  // The block program of MsrTable with its pause, the history entry before it and the
  // verification after it; storeChoices (may be empty) runs first, under the waiting dialog.
  DeviceResult DoProgram(const std::function<void()> &storeChoices = {}, bool verify = true);
  void EnableProgramIfFlags();
  void ReportReadFailure();
  // False when the tables hold only made-up settings and the person does not confirm.
  bool MayProgram();

  TransactionDialogs dialogs_;
  WaitingSlot waiting_;
  std::function<void()> settingsRefresh_;
  std::function<void(bool)> programEnabledChanged_;
  bool programDeviceEnabled_ = false;
};

}  // namespace vane::magvane
