#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/busy.h"
#include "common/waiting_view.h"
#include "eepvane/model/eeprom_model.h"
#include "eepvane/model/settings_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/port_io.h"
#include "platform/system.h"
#include "settings/history.h"

namespace vane::eepvane {

inline constexpr const char *kStartupReadError =
    "Read setting from EEPROM error! Please check MSR device. ";
inline constexpr const char *kReadSuccess = "Read setting from EEPROM success!";
inline constexpr const char *kReadDefaultSuccess = "Read default setting from EEPROM success!";
inline constexpr const char *kReadError = "Read setting from EEPROM error!";
inline constexpr const char *kWriteSuccess = "Write to EEPROM Successful!";
inline constexpr const char *kResetRefused = "Wrote setting to EEPROM error!";
inline constexpr const char *kResetQuestion = "Are you sure to reset EEPROM to default?";
inline constexpr const char *kMakerDefaultQuestion =
    "Do you want to set EEPROM as Quenlor OPOS default?";
inline constexpr const char *kFileNotFound = "File not found!";
inline constexpr const char *kBusyRefusal =
    "Another operation is still running. Please wait until it has finished.";
inline constexpr const char *kMessageTitle = "Message";

inline constexpr int kWriteFirstItem = 3;  // items 1 and 2 are never sent
inline constexpr int kWriteItemCount = kScanCodeModeItem - kWriteFirstItem + 1;  // 77

// Eepvane's commands that act on the whole EEPROM or the whole image: the start-up read, Read,
// Write, Reset, the maker's OPOS default, and the settings file. Each runs to its end on the
// user-interface thread while the message loop turns in its pauses; while one runs, Busy() is
// true and the window refuses to start another.
class ImageOperations {
 public:
  ImageOperations(EepromModel &model, PortIo &port, Clock &clock, Dialogs &dialogs, System &system);

  // The waiting dialog; a write reports items sent of kWriteItemCount. May be null.
  void SetWaitingView(WaitingView *waiting) { waiting_.Set(waiting); }
  bool Busy() const { return busy_.Busy(); }
  // Says so in a message box and returns true while an operation runs; the window calls it
  // before anything that would touch the image or the device.
  bool RefuseIfBusy();

  // The device part of the window's load: flags, Combo5's entries, driver set-up and the first
  // read; the error box when that read fails. Returns the read's result.
  bool Startup();
  void Read();
  // fromButton: Command4, which closes the waiting dialog at the end whatever happened. Returns
  // false when the write failed: bytes were lost, or the read-back found settings that differ
  // or could not be made.
  bool Write(bool fromButton);
  // "Restore" of the history window: the 128 bytes become the image and the rows, and are
  // written and verified whatever VerifyAfterWrite says. False when refused or failed.
  bool Restore(const std::vector<uint8_t> &configuration);
  // fromButton: Command5, which refuses while no image was read or loaded.
  void Reset(bool fromButton);
  void MakerDefault();
  void LoadFile();
  void SaveFile();
  // For a comparison: the settings file the person picks (its name in name), or the reader's
  // EEPROM, into image; the window's image, rows and flags stay as they are. A failure is
  // reported and gives false.
  bool ReadFileImage(Image &image, std::string &name);
  bool ReadReaderImage(Image &image);

  // Every whole-image write reads the reader back and compares, setting by setting; a
  // difference replaces the success message with an error naming the settings. On by default;
  // the Tools menu switches it.
  bool VerifyAfterWrite = true;
  // Keeps what the reader held before every whole-image write, when a history is set.
  settings::HistoryKeeper History;

  // Frames sent by MakerDefault, in order: setting code, code text, field length.
  struct HexWrite {
    int settingCode;
    const char *codeText;
    int fieldLength;
  };
  static const HexWrite kMakerDefaultWrites[8];

 private:
  // Read without the busy check, shared with Reset.
  void ReadImage();
  bool WriteImage(bool fromButton, bool verify);
  // Says what the reader was seen to hold, for the history.
  void NoteSeen(const std::vector<uint8_t> &configuration);
  bool ReadAndShow();
  void Refresh();
  void Pause(int32_t ms);
  std::string Resolve(const std::string &name);
  void Error(const std::string &text);

  EepromModel &model_;
  PortIo &port_;
  Clock &clock_;
  Dialogs &dialogs_;
  System &system_;
  WaitingSlot waiting_;
  BusyCount busy_;
  uint64_t framesAtSeen_ = 0;
};

}  // namespace vane::eepvane
