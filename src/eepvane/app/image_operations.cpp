/*
 * Runs eepvane's whole-image commands over the EEPROM model. Each public command refuses while
 * another runs, then holds busy_ for its whole length. Reads go through ReadAndShow, which unpacks
 * the reply into the model and rows and records the bytes in History. Writes go through
 * WriteImage, which applies the combo items, keeps the reader's prior state in History, sends the
 * numbered items, and then reports lost bytes or a verify mismatch. The file commands load or save
 * the image through the settings-file helpers and resolve bare names against the current
 * directory.
 */
#include "eepvane/app/image_operations.h"

#include <chrono>
#include <filesystem>

#include "common/delay.h"
#include "common/driver_setup.h"
#include "eepvane/commands/read_back.h"
#include "eepvane/commands/setting_commands.h"
#include "eepvane/model/eeprom_family.h"
#include "settings/verification.h"

namespace vane::eepvane {

namespace fs = std::filesystem;

namespace {

// Pauses of the whole-image operations, in milliseconds.
constexpr int32_t kWriteStartPauseMs = 150;    // after the waiting dialog comes up
constexpr int32_t kWriteSettlePauseMs = 1500;  // before the waiting dialog goes
constexpr int32_t kResetStepPauseMs = 150;
constexpr int32_t kResetTextPauseMs = 100;  // after blanking each MSR text row
constexpr int32_t kLoadSettlePauseMs = 100;
constexpr int32_t kSaveSettlePauseMs = 150;

// The items a write takes from their combos first: the country code and the Code 39 start and
// stop codes.
constexpr int kComboFirstItems[] = {kCountryItem, kStartCodeItem, kStopCodeItem};

// Open and save use the same spec: every file type, with no preset name.
FileDialogSpec SettingsFileDialog() {
  FileDialogSpec spec;
  spec.filter = "*.* | *.*";
  spec.fileName = "";
  return spec;
}

}  // namespace

// MakerDefault sends these in array order, then encodes the scan-code mode and reads the reader
// back.
const ImageOperations::HexWrite ImageOperations::kMakerDefaultWrites[8] = {
    {46, "<63>", 3}, {47, "<63>", 3}, {67, "<64>", 8}, {68, "<67>", 8},
    {69, "<68>", 8}, {70, "<64>", 8}, {71, "<67>", 8}, {72, "<68><6A><6A>", 8},
};

ImageOperations::ImageOperations(EepromModel &model, PortIo &port, Clock &clock, Dialogs &dialogs,
                                 System &system)
    : model_(model), port_(port), clock_(clock), dialogs_(dialogs), system_(system) {}

bool ImageOperations::RefuseIfBusy() {
  if (!Busy()) {
    return false;
  }
  dialogs_.MessageBox(kBusyRefusal, kMessageTitle, Icon::Information, Buttons::Ok);
  return true;
}

bool ImageOperations::Startup() {
  // Startup holds busy without the refusal check, so it never shows the busy message.
  BusyGuard busy(busy_);
  model_.ScanCodeMode = 0;
  model_.ImageOnly = true;
  model_.BatchMode = false;
  model_.Channel().SetWriteTimeouts(0);
  model_.Rows().SetComboEntries(kScanCodeCombo, {"NO", "YES"});
  // A missing driver shows up as a failed read below, which is what the user is told.
  InstallDriverFiles(system_, port_);
  const bool ok = ReadAndShow();
  Refresh();
  if (!ok) {
    dialogs_.MessageBox(kStartupReadError, kMessageTitle, Icon::Error, Buttons::Ok);
  }
  return ok;
}

void ImageOperations::Read() {
  if (RefuseIfBusy()) {
    return;
  }
  BusyGuard busy(busy_);
  ReadImage();
}

void ImageOperations::ReadImage() {
  const bool ok = ReadAndShow();
  Refresh();
  if (ok) {
    // Reset sets DefaultsLoaded, and that flag picks the wording for a read of the defaults.
    dialogs_.MessageBox(model_.DefaultsLoaded ? kReadDefaultSuccess : kReadSuccess, kMessageTitle,
                        Icon::Information, Buttons::Ok);
  } else {
    dialogs_.MessageBox(kReadError, kMessageTitle, Icon::Error, Buttons::Ok);
  }
}

bool ImageOperations::ReadAndShow() {
  // A failed read leaves the image bytes untouched here but marks them invalid, which makes a
  // Reset from the button refuse.
  if (!model_.Transfer().ReadEepromImage()) {
    model_.ImageValid = false;
    return false;
  }
  model_.UnpackReply();
  NoteSeen(EepromBytes(model_.EepromImage));
  model_.ShowImage();
  model_.ImageValid = true;
  return true;
}

void ImageOperations::NoteSeen(const std::vector<uint8_t> &configuration) {
  History.Seen(configuration);
  // The frame count is kept so that WriteImage can tell whether anything was sent to the reader
  // since it was last seen.
  framesAtSeen_ = model_.Transfer().FramesBegun();
}

bool ImageOperations::Write(bool fromButton) {
  if (RefuseIfBusy()) {
    return false;
  }
  BusyGuard busy(busy_);
  return WriteImage(fromButton, VerifyAfterWrite);
}

bool ImageOperations::Restore(const std::vector<uint8_t> &configuration) {
  if (RefuseIfBusy()) {
    return false;
  }
  BusyGuard busy(busy_);
  // A shorter configuration is padded with zeros and a longer one is cut at kImageBytes. For
  // example, 100 bytes fill bytes 0 to 99, and the rest become 0.
  for (size_t i = 0; i < static_cast<size_t>(kImageBytes); ++i) {
    model_.EepromImage[i] = i < configuration.size() ? configuration[i] : 0;
  }
  model_.ImageOnly = true;
  model_.ShowImage();
  model_.ImageValid = true;
  return WriteImage(false, true);
}

bool ImageOperations::WriteImage(bool fromButton, bool verify) {
  ControllerChannel &channel = model_.Channel();
  EepromTransfer &transfer = model_.Transfer();
  channel.ResetDroppedBytes();

  // The country code and the Code 39 start and stop items are applied before the numbered loop.
  for (int n : kComboFirstItems) {
    model_.ApplyItem(n);
  }
  waiting_.Show();
  // Item writes and resets since the last read leave its bytes out of date.
  if (transfer.FramesBegun() != framesAtSeen_) {
    History.Programmed();
  }
  const std::string historyError = History.KeepBeforeProgramming(
      settings::ReaderFamily::Fw17, [&transfer] { return ReadEepromConfiguration(transfer); },
      std::chrono::system_clock::now());
  // If the history could not be kept, the person may go on without it; answering No returns before
  // any item is sent.
  if (!historyError.empty()) {
    waiting_.Close();
    if (dialogs_.MessageBox(settings::WithoutHistoryQuestion(historyError), kMessageTitle,
                            Icon::Exclamation, Buttons::YesNoDefaultNo) != Answer::Yes) {
      return false;  // nothing was sent
    }
  }
  // A read for the history closes the waiting dialog it shares.
  waiting_.Show();
  Pause(kWriteStartPauseMs);
  model_.BatchMode = true;
  // Progress counts items sent. Item n reports n - kWriteFirstItem + 1 of kWriteItemCount, so the
  // first item shows 1 of 77 and kScanCodeModeItem shows 77 of 77.
  for (int n = kWriteFirstItem; n <= kScanCodeModeItem; ++n) {
    model_.ImageOnly = false;
    model_.ApplyItem(n);
    waiting_.SetProgress(n - kWriteFirstItem + 1, kWriteItemCount);
  }
  model_.EncodeScanCodeMode(model_.ScanCodeMode);
  channel.SetWriteTimeouts(0);
  EndOfWrite(transfer, clock_);
  History.Programmed();

  // This counts the bytes dropped since ResetDroppedBytes at the start of this write.
  const uint32_t lost = channel.DroppedBytes();
  const std::string lostText = "Write to EEPROM error! " + std::to_string(lost) +
                               " byte(s) did not reach the MSR device. "
                               "Please check MSR device and write again.";
  // The reader is read back only when every byte reached it; otherwise the loss is the news.
  const auto verifyError = [&]() -> std::string {
    if (!verify || lost > 0) {
      return {};
    }
    const settings::Verification v = VerifyEepromWrite(transfer, EepromBytes(model_.EepromImage));
    if (v.outcome != settings::VerifyOutcome::Unreadable) {
      NoteSeen(v.readBack);
    }
    return v.Message();
  };
  std::string mismatch;
  // After a Reset, the write skips the settle pause and the success box and clears the flag; the
  // waiting dialog stays up unless fromButton closes it below.
  if (model_.DefaultsLoaded) {
    model_.DefaultsLoaded = false;
    mismatch = verifyError();
    if (verify && lost == 0) {
      // This write leaves the waiting dialog up, as it always did; the read-back closed it.
      waiting_.Show();
    }
    if (lost > 0) {
      Error(lostText);
    } else if (!mismatch.empty()) {
      Error(mismatch);
    }
  } else {
    // The pause comes before the read-back, so the reader has settled when it is verified.
    Pause(kWriteSettlePauseMs);
    mismatch = verifyError();
    waiting_.Close();
    if (lost > 0) {
      Error(lostText);
    } else if (!mismatch.empty()) {
      Error(mismatch);
    } else {
      dialogs_.MessageBox(kWriteSuccess, "", Icon::Information, Buttons::Ok);
    }
  }
  model_.ImageOnly = true;
  model_.BatchMode = false;
  if (fromButton) {
    waiting_.Close();
  }
  // A write succeeds only when no bytes were lost and no mismatch was found; an unverified write
  // with no lost bytes counts as a success.
  return lost == 0 && mismatch.empty();
}

void ImageOperations::Reset(bool fromButton) {
  if (RefuseIfBusy()) {
    return;
  }
  BusyGuard busy(busy_);
  // A Reset from the button needs an image that was read or loaded first.
  if (fromButton && !model_.ImageValid) {
    Error(kResetRefused);
    return;
  }
  if (dialogs_.MessageBox(kResetQuestion, "", Icon::Information, Buttons::YesNo) != Answer::Yes) {
    return;
  }
  RowModel &rows = model_.Rows();
  model_.Channel().SetWriteTimeouts(0);
  waiting_.Show();
  ResetEeprom(model_.Transfer(), clock_);

  // The window shows the reader's own defaults before it reads them back.
  for (int n : ItemsOfKind(ItemKind::Supplemental)) {
    rows.Select(n, 0);
    rows.SetChooserText(n, rows.SelectedText(n));
  }
  for (int n : TextItems(false)) {
    rows.SetSingleEntry(n, "");
  }
  for (int n : TextItems(true)) {
    rows.SetSingleEntry(n, "");
    // Each MSR text row gets a pause after it is blanked.
    Pause(kResetTextPauseMs);
  }
  for (int n : {kStartCodeItem, kStopCodeItem, kCountryItem}) {
    rows.Select(n, 0);
    rows.SetComboText(Item(n).ComboNumber(), rows.SelectedText(n));
  }
  Pause(kResetStepPauseMs);
  for (int n : kComboFirstItems) {
    model_.ApplyItem(n);
    Pause(kResetStepPauseMs);
  }
  // DefaultsLoaded gives the read below its default-read message and sends the next write down its
  // Reset branch.
  model_.DefaultsLoaded = true;
  waiting_.Close();
  // This calls ReadImage rather than Read, because Read's refusal would fire against this
  // operation's own busy guard.
  ReadImage();
}

void ImageOperations::MakerDefault() {
  if (RefuseIfBusy()) {
    return;
  }
  BusyGuard busy(busy_);
  if (dialogs_.MessageBox(kMakerDefaultQuestion, "", Icon::Information, Buttons::YesNo) !=
      Answer::Yes) {
    return;
  }
  for (const HexWrite &w : kMakerDefaultWrites) {
    WriteHexText(model_.Transfer(), w.settingCode, w.codeText, w.fieldLength);
  }
  model_.ImageOnly = false;
  model_.EncodeScanCodeMode(model_.ScanCodeMode);
  ReadAndShow();
}

void ImageOperations::LoadFile() {
  if (RefuseIfBusy()) {
    return;
  }
  BusyGuard busy(busy_);
  const std::string name = dialogs_.OpenFileName(SettingsFileDialog());
  // BatchMode is set before the checks, so each early return below clears it again.
  model_.BatchMode = true;
  model_.Channel().SetWriteTimeouts(0);
  if (name.empty()) {
    model_.BatchMode = false;
    return;
  }
  if (!system_.FileExists(name)) {
    Error(kFileNotFound);
    model_.BatchMode = false;
    return;
  }
  waiting_.Show();
  // LoadSettingsFile fills EepromImage directly; a non-empty result is its error text.
  const std::string error = LoadSettingsFile(system_, Resolve(name), model_.EepromImage);
  if (!error.empty()) {
    waiting_.Close();
    model_.BatchMode = false;
    Error(error);
    return;
  }
  model_.ShowImage();
  model_.ImageValid = true;
  model_.ImageOnly = true;
  model_.BatchMode = false;
  Pause(kLoadSettlePauseMs);
  waiting_.Close();
}

void ImageOperations::SaveFile() {
  if (RefuseIfBusy()) {
    return;
  }
  BusyGuard busy(busy_);
  const std::string name = dialogs_.SaveFileName(SettingsFileDialog());
  if (name.empty()) {
    return;
  }
  waiting_.Show();
  if (!system_.ReplaceFile(Resolve(name), EncodeSettingsFile(model_.EepromImage))) {
    waiting_.Close();
    Error("Can't save the settings to the file " + name + ". The file was not changed.");
    return;
  }
  Pause(kSaveSettlePauseMs);
  waiting_.Close();
}

// Unlike LoadFile, this fills the caller's image and leaves the model, its flags and the waiting
// dialog alone.
bool ImageOperations::ReadFileImage(Image &image, std::string &name) {
  if (RefuseIfBusy()) {
    return false;
  }
  BusyGuard busy(busy_);
  name = dialogs_.OpenFileName(SettingsFileDialog());
  if (name.empty()) {
    return false;
  }
  if (!system_.FileExists(name)) {
    Error(kFileNotFound);
    return false;
  }
  const std::string error = LoadSettingsFile(system_, Resolve(name), image);
  if (!error.empty()) {
    Error(error);
    return false;
  }
  return true;
}

bool ImageOperations::ReadReaderImage(Image &image) {
  if (RefuseIfBusy()) {
    return false;
  }
  BusyGuard busy(busy_);
  if (!model_.Transfer().ReadEepromImage()) {
    Error(kReadError);
    return false;
  }
  UnpackReply(model_.Transfer().Reply(), image);
  // These bytes are what the reader holds, so History learns them even though the window's image
  // is not changed.
  NoteSeen(EepromBytes(image));
  return true;
}

void ImageOperations::Refresh() {
  // The window's refresh is used when one is set; otherwise the model refreshes its own rows.
  if (model_.onRefresh) {
    model_.onRefresh();
  } else {
    model_.GoRefresh();
  }
}

// The wait goes through DelayMs on the clock, during which the message loop keeps turning.
void ImageOperations::Pause(int32_t ms) {
  DelayMs(clock_, ms);
}

std::string ImageOperations::Resolve(const std::string &name) {
  // Bare names are relative to the current directory, as the file look-up takes them.
  fs::path p(name);
  // A bare name such as settings.txt is joined to the current directory; an absolute path passes
  // through unchanged.
  if (p.is_relative()) {
    return system_.JoinPath(system_.CurrentDirectory(), name);
  }
  return name;
}

void ImageOperations::Error(const std::string &text) {
  dialogs_.MessageBox(text, kMessageTitle, Icon::Error, Buttons::Ok);
}

}  // namespace vane::eepvane
