/*
 * Carries out magvane's button operations against the reader through TransactionEngine and keeps
 * the tables, history and enable state in step. The constructor hooks TransactionDialogs::ShowHeld
 * to the end of each transaction, so OK-only boxes raised while the engine holds the keyboard
 * appear afterwards. Each device operation runs through IfIdle on Engine.Operations(), whose
 * fallback value is what a caller gets when another operation runs; reads go through DoRead and
 * block programs through DoProgram, which records history first and verifies after. The waiting
 * view is shown around device traffic and closed before the failure and question boxes these
 * operations raise.
 */
#include "magvane/app/magvane_app.h"

#include <chrono>

#include "common/delay.h"
#include "magvane/model/config_files.h"

namespace vane::magvane {

namespace {
// Written into Engine.WriteDelayMs only for the default.dat load, then replaced by
// kRunningWriteDelayMs (50).
constexpr int32_t kLoadDelayMs = 30;  // pause between writes while the main menu loads
}  // namespace

Answer TransactionDialogs::MessageBox(const std::string &text, const std::string &title, Icon icon,
                                      Buttons buttons) {
  // Only OK-only boxes are held, answered Ok at once; a question passes straight through even
  // inside a transaction.
  if (engine_.InTransaction() && buttons == Buttons::Ok) {
    held_.push_back({text, title, icon});
    return Answer::Ok;
  }
  return inner_.MessageBox(text, title, icon, buttons);
}

void TransactionDialogs::ShowHeld() {
  // A box turns the message loop, where a new message may be held meanwhile: take the list first.
  std::vector<Held> held;
  // Messages held while these boxes are open land in the emptied held_ and wait for the next
  // ShowHeld.
  held.swap(held_);
  for (const Held &h : held) {
    inner_.MessageBox(h.text, h.title, h.icon, Buttons::Ok);
  }
}

MagvaneApp::MagvaneApp(Platform &p)
    : platform{p.port, p.hook, p.clock, dialogs_, p.system},
      Engine(p.port, p.hook, p.clock),
      dialogs_(p.dialogs, Engine) {
  Engine.SetAfterTransaction([this] { dialogs_.ShowHeld(); });
  Engine.SetProgress([this](int done, int total) { waiting_.SetProgress(done, total); });
}

// With the default share folder, for folder /opt/mv and default.dat: /opt/mv/default.dat if
// present, else /opt/mv/../share/magvane/default.dat if present, else /opt/mv/default.dat again.
std::string MagvaneApp::DataFile(const std::string &name) const {
  System &system = platform.system;
  const std::string folder = system.ProgramFolder();
  const std::string beside = system.JoinPath(folder, name);
  if (system.FileExists(beside)) {
    return beside;
  }
  const std::string installed =
      system.JoinPath(system.JoinPath(folder, kInstalledDataFolder), name);
  return system.FileExists(installed) ? installed : beside;
}

void MagvaneApp::EnableProgramIfFlags() {
  // Fires the callback only on the change to enabled; nothing here turns programDeviceEnabled_
  // back off, and zero flags leave it as it is.
  if (Tables.ImageFlags() != 0 && !programDeviceEnabled_) {
    programDeviceEnabled_ = true;
    if (programEnabledChanged_) {
      programEnabledChanged_(true);
    }
  }
}

void MagvaneApp::ReportReadFailure() {
  platform.dialogs.MessageBox(kReadFailed, kReadFailedTitle, Icon::Error, Buttons::Ok);
}

void MagvaneApp::MainMenuLoad(const std::function<void()> &centreWindow) {
  Engine.WriteDelayMs = kLoadDelayMs;
  ImageCells defaults{};
  const std::string error = LoadImageText(platform.system, DataFile(kDefaultFile), defaults);
  if (!error.empty()) {
    // The user can still read a reader; the tables simply start empty.
    platform.dialogs.MessageBox(error + " Magvane starts with empty settings.", "Error",
                                Icon::Error, Buttons::Ok);
  }
  Engine.WriteDelayMs = kRunningWriteDelayMs;
  Tables.StartUp(defaults);
  // A failed default.dat load marks the tables invented, so MayProgram asks before the all-zero
  // settings are programmed.
  Tables.SettingsInvented = !error.empty();
  EnableProgramIfFlags();
  if (centreWindow) {
    centreWindow();
  }
  DelayMs(platform.clock, kMainMenuSettleMs);
}

ConnectOutcome MagvaneApp::Connect(ConnectSteps &steps) {
  return FirmwareConnect(Engine, Tables, VersionText, platform.system, platform.dialogs, steps);
}

bool MagvaneApp::DetectFirmware() {
  return IfIdle(Engine.Operations(), false, [&] {
    if (!magvane::DetectFirmware(Engine, VersionText)) {
      return false;
    }
    // Any version text other than 1.90 passes true to SetLayout.
    Tables.SetLayout(!IsVersion190(VersionText));
    return true;
  });
}

void MagvaneApp::SelectMode(bool fw200, ConnectSteps &steps) {
  magvane::SelectMode(Tables, fw200, steps);
}

void MagvaneApp::HandOver(ConnectSteps &steps) {
  HandOverToEepvane(platform.system, platform.dialogs, steps);
}

DeviceResult MagvaneApp::DoRead(bool enableAfter) {
  waiting_.Show();
  const bool ok = ReadDeviceConfig(Engine, Tables);
  waiting_.Close();
  if (!ok) {
    ReportReadFailure();
    return DeviceResult::Failed;
  }
  Tables.SettingsInvented = false;
  // History sees kMsrCells - 1 cells of ConfigImage starting at kMsrAreaStart, converted by
  // MsrBytes.
  History.Seen(
      MsrBytes(std::span<const int32_t>(Tables.ConfigImage).subspan(kMsrAreaStart, kMsrCells - 1)));
  if (enableAfter) {
    EnableProgramIfFlags();
  }
  return DeviceResult::Ok;
}

DeviceResult MagvaneApp::ReadDevice() {
  return IfIdle(Engine.Operations(), DeviceResult::Refused,
                [&]() -> DeviceResult { return DoRead(true); });
}

DeviceResult MagvaneApp::ReadAllDevices() {
  return IfIdle(Engine.Operations(), DeviceResult::Refused,
                [&]() -> DeviceResult { return DoRead(false); });
}

DeviceResult MagvaneApp::DoProgram(const std::function<void()> &storeChoices, bool verify) {
  waiting_.Show();
  if (storeChoices) {
    storeChoices();
  }
  // What the reader holds is read and kept before anything is written; if that fails, the waiting
  // view is closed for the question, No returns Cancelled with nothing sent, and Yes shows the
  // view again and goes on.
  const std::string historyError = History.KeepBeforeProgramming(
      Family(), [this] { return ReadMsrConfiguration(Engine); }, std::chrono::system_clock::now());
  if (!historyError.empty()) {
    waiting_.Close();
    if (platform.dialogs.MessageBox(settings::WithoutHistoryQuestion(historyError), "",
                                    Icon::Exclamation, Buttons::YesNoDefaultNo) != Answer::Yes) {
      return DeviceResult::Cancelled;
    }
    waiting_.Show();
  }
  // kProgramCount cells of MsrTable from offset 0, then History.Programmed and the settle pause
  // whether or not verification follows.
  WriteConfigBlock(Engine, 0, Tables.MsrTable, kProgramCount);
  History.Programmed();
  DelayMs(platform.clock, kProgramSettleMs);
  std::string verifyError;
  if (verify) {
    const settings::Verification v = VerifyMsrProgram(Engine, Family(), MsrBytes(Tables.MsrTable));
    // A read-back that arrived goes into the history even when it differs from what was written.
    if (v.outcome != settings::VerifyOutcome::Unreadable) {
      History.Seen(v.readBack);
    }
    verifyError = v.Message();
  }
  waiting_.Close();
  if (!verifyError.empty()) {
    platform.dialogs.MessageBox(verifyError, kVerifyFailedTitle, Icon::Error, Buttons::Ok);
    return DeviceResult::Failed;
  }
  return DeviceResult::Ok;
}

bool MagvaneApp::MayProgram() {
  // Short-circuits: no question when the settings came from the reader or a file.
  return !Tables.SettingsInvented ||
         platform.dialogs.MessageBox(kInventedQuestion, "", Icon::Question,
                                     Buttons::YesNoDefaultNo) == Answer::Yes;
}

DeviceResult MagvaneApp::ProgramDevice() {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    if (!MayProgram()) {
      // A declined confirmation sends nothing but is returned as Ok.
      return DeviceResult::Ok;
    }
    return DoProgram({}, VerifyAfterProgramming);
  });
}

std::optional<std::string> MagvaneApp::ReadVersionForLabel() {
  return IfIdle(Engine.Operations(), std::optional<std::string>(),
                [&]() -> std::optional<std::string> {
                  const std::string text = ReadFirmwareVersion(Engine);
                  if (text.empty()) {
                    platform.dialogs.MessageBox(kCantReadVersion, kReadVersionTitle,
                                                Icon::Information, Buttons::Ok);
                    return std::nullopt;
                  }
                  return VersionForDisplay(text);
                });
}

void MagvaneApp::Open() {
  if (OpenConfigFile(Tables, platform.dialogs, platform.system)) {
    Tables.SettingsInvented = false;
    EnableProgramIfFlags();
  }
}

void MagvaneApp::Save() {
  if (SaveConfigFile(Tables, platform.dialogs, platform.system)) {
    waiting_.Show();
    waiting_.Close();
  }
}

DeviceResult MagvaneApp::ApplyPreset(PresetChoice choice, const std::function<void()> &hideWindow) {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    bool readerDefault = false;
    if (choice == PresetChoice::CharacterMode) {
      ImageCells preset{};
      const std::string error = LoadImageText(platform.system, DataFile(kCharModeFile), preset);
      if (!error.empty()) {
        platform.dialogs.MessageBox(error + " Nothing was programmed.", "Error", Icon::Error,
                                    Buttons::Ok);
        return DeviceResult::Failed;
      }
      // With Fw200Mode set the preset is programmed as loaded, with no read first.
      if (!Tables.Fw200Mode) {
        // The block program writes every cell, so the cells the 1.90 layout leaves to the reader
        // must first be read from it.
        std::array<uint8_t, 256> held{};
        waiting_.Show();
        const bool ok = ReadAllBlocks(Engine, held);
        waiting_.Close();
        if (!ok) {
          ReportReadFailure();
          return DeviceResult::Failed;
        }
        // The full 256 bytes go to the history before FitPresetTo190 uses them.
        History.Seen(std::vector<uint8_t>(held.begin(), held.end()));
        FitPresetTo190(preset, held);
      }
      Tables.ConfigImage = preset;
      Tables.DeviceSettings();
      Tables.SettingsInvented = false;
      if (settingsRefresh_) {
        settingsRefresh_();
      }
      // A failed or cancelled program returns here, skipping the pause below.
      if (const DeviceResult programmed = DoProgram({}, VerifyAfterProgramming);
          programmed != DeviceResult::Ok) {
        return programmed;
      }
    } else if (choice == PresetChoice::ReaderDefault) {
      // The reader default is one setting command, not a block program, so History.Programmed
      // follows it without KeepBeforeProgramming or verification.
      WriteSetting(Engine, kCmdDefaultSet, kReaderDefaultSet);
      History.Programmed();
      readerDefault = true;
    }
    // Every choice, None included, waits kProgramSettleMs here; for CharacterMode this follows
    // DoProgram's own pause.
    DelayMs(platform.clock, kProgramSettleMs);
    if (readerDefault && platform.dialogs.MessageBox(kReadBackQuestion, kReadBackTitle, Icon::None,
                                                     Buttons::YesNo) == Answer::Yes) {
      if (hideWindow) {
        hideWindow();
      }
      // The read-back goes through DoRead with the enable step, under the waiting view, after
      // hideWindow.
      return DoRead(true);
    }
    return DeviceResult::Ok;
  });
}

DeviceResult MagvaneApp::SettingsRead(const std::function<void()> &refresh) {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    waiting_.Show();
    // Reads into MsrTable; refresh runs while the waiting view is still up.
    const bool ok = uploadfrommsr_Click(Engine, Tables);
    if (ok) {
      History.Seen(MsrBytes(Tables.MsrTable));
      Tables.SettingsInvented = false;
      if (refresh) {
        refresh();
      }
      Tables.StoreMsrArea();
      // ImageFlags gains kFlagsSettingsRead only on a successful read; EnableProgramIfFlags is not
      // called here.
      Tables.ImageFlags() |= kFlagsSettingsRead;
    }
    waiting_.Close();
    if (!ok) {
      ReportReadFailure();
      return DeviceResult::Failed;
    }
    return DeviceResult::Ok;
  });
}

DeviceResult MagvaneApp::SettingsProgram(const std::function<void()> &storeChoices) {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    if (!MayProgram()) {
      return DeviceResult::Ok;
    }
    return DoProgram(storeChoices, VerifyAfterProgramming);
  });
}

DeviceResult MagvaneApp::Restore(const std::vector<uint8_t> &configuration) {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    std::array<uint8_t, 256> bytes{};
    // At most 256 bytes are taken: a 200-byte configuration leaves bytes 200 to 255 zero, and a
    // longer one is cut at 256.
    std::copy_n(configuration.begin(), std::min(configuration.size(), bytes.size()), bytes.begin());
    Tables.TakeDeviceBytes(bytes);
    Tables.SettingsInvented = false;
    EnableProgramIfFlags();
    if (settingsRefresh_) {
      settingsRefresh_();
    }
    return DoProgram({}, true);
  });
}

DeviceResult MagvaneApp::ReadReaderBytes(std::array<uint8_t, 256> &bytes) {
  return IfIdle(Engine.Operations(), DeviceResult::Refused, [&]() -> DeviceResult {
    waiting_.Show();
    const bool ok = ReadAllBlocks(Engine, bytes);
    waiting_.Close();
    if (!ok) {
      ReportReadFailure();
      return DeviceResult::Failed;
    }
    // Recorded in the history only after a complete read.
    History.Seen(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return DeviceResult::Ok;
  });
}

}  // namespace vane::magvane
