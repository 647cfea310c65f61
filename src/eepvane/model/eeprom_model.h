#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "eepvane/channel/eeprom_transfer.h"
#include "eepvane/model/row_model.h"
#include "platform/dialogs.h"

namespace vane::eepvane {

class EepromModel;

// The pre/postamble dialog (frmPrePost). Run shows it modally: it reads PrePostText,
// PrePostScanInput and PrePostHint (its Labeldes), clears PrePostCancelled when it loads, and
// on OK stores the typed text in PrePostText, on Cancel sets PrePostCancelled.
class PrePostDialogSeam {
 public:
  virtual ~PrePostDialogSeam() = default;
  virtual void Run(EepromModel &model) = 0;
};

inline constexpr const char *kNumberPrompt = "Please input 1 or 2 digit (0-9, 00-99)";
inline constexpr const char *kReadFromEepromError = "Read from EEPROM error!";

// The EEPROM image, the window-wide flags and every operation that moves values between the
// image, the rows and the device: the decode (ShowImage) and the item actions (ApplyItem with
// its encoders).
class EepromModel {
 public:
  EepromModel(EepromTransfer &transfer, RowModel &rows, Dialogs &dialogs,
              PrePostDialogSeam &prePost);

  Image EepromImage{};
  int16_t ScanCodeMode = 0;
  bool ImageOnly = true;
  bool BatchMode = false;
  bool ImageValid = false;
  bool DefaultsLoaded = false;
  int16_t PrePostScanInput = 0;
  std::string PrePostText;
  bool PrePostCancelled = false;
  std::string PrePostHint;  // the dialog's Labeldes text for the current entry

  // The window's refresh (gorefresh and a repaint); ShowImage runs it as its last step. Without
  // one, ShowImage runs the row model's GoRefresh.
  std::function<void()> onRefresh;

  RowModel &Rows() { return rows_; }
  EepromTransfer &Transfer() { return transfer_; }
  ControllerChannel &Channel() { return transfer_.Channel(); }

  // Clears every row's selection, then fills image entries 0..127 from the last reply.
  void UnpackReply();
  void ShowImage();
  void DecodeSettingByte(int16_t value, int16_t byte);
  void ShowPrePostRow(const std::string &text, int lastByte);
  int16_t SelectListChar(int item, int32_t value);
  static int16_t BitChoice(int32_t value, int32_t mask);
  // gorefresh over the rows with the current ScanCodeMode.
  void GoRefresh() { rows_.GoRefresh(ScanCodeMode); }

  void ApplyItem(int item);
  bool EncodeChoiceItem(int item, int32_t settingCode, bool imageOnly);
  bool EncodeNumberItem(int32_t settingCode, const std::string &text, int byte, int item);
  bool EncodeListItem(int32_t settingCode, const std::string &text, int byte, int item,
                      bool imageOnly);
  void EncodeTextItem(int32_t settingCode, const std::string &text, int fieldLength, int firstByte,
                      int item);
  bool EncodeScanCodeMode(int16_t mode);

  // Window events that end in ApplyItem.
  // cb(n) picked at position: select it in lstItem(n), ImageOnly true, ApplyItem(n).
  void ChooseInRow(int n, int position);
  // Combo1..Combo4 picked at position: ImageOnly true, ApplyItem(5, 6, 19 or 20).
  void ChooseInCombo(int k, int position);
  // Combo5 picked (-1: no selection): the scan-code switch, which changes only the image.
  void ChooseScanCodeMode(int position);

 private:
  void ApplyNumber(int item);
  void ApplyText(int item);
  void ApplyList(int item);
  void ApplyChoice(int item);
  void Message(const std::string &text, const std::string &title);
  // The row's value text: its selected entry, else its first entry.
  std::string CurrentEntry(int n) const;
  // A supplemental-digits byte into its row and chooser.
  void ShowSupplemental(int item, int32_t value);

  EepromTransfer &transfer_;
  RowModel &rows_;
  Dialogs &dialogs_;
  PrePostDialogSeam &prePost_;
  // Positions the decoder recorded for the rows of Combo1..Combo4 (index k), which ShowImage
  // selects in its last step; index 0 takes what belongs to no combo.
  std::array<int, kItemCombos + 1> decodedChoice_{-1, -1, -1, -1, -1};
};

}  // namespace vane::eepvane
