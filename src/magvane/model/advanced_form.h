#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "magvane/model/config_tables.h"
#include "magvane/model/key_tokens.h"
#include "platform/dialogs.h"

namespace vane::magvane {

inline constexpr int kScanGroups = 10;
inline constexpr int kBoxesPerGroup = 10;
inline constexpr int kScanBoxes = kScanGroups * kBoxesPerGroup;
inline constexpr int kCharFields = 10;

inline constexpr const char *kAdvanceCaption = "Msr Advance Settings ";
inline constexpr const char *kBadHexadecimal = "Bad Hexidecimal ";
inline constexpr const char *kPrePostCaption = "Preamble / Postamble Characters input format";

// Captions of the scan-code group frames and of the character field frames, in window order.
inline constexpr std::array<const char *, kScanGroups> kScanGroupCaptions = {
    "Msr  Preamble ",   "Msr Postamble",     "Track 1 Preamble", "Track 1 Postamble",
    "Track 2 Preamble", "Track 2 Postamble", "Track 3 Preamble", "Track 3 Postamble",
    "Jis II Preamble",  "Jis II Postamble"};
inline constexpr std::array<const char *, kCharFields> kCharFieldCaptions = {
    "Msr Data Preamble", "Msr Data Postamble", "Track 1 Preamble", "Track 1 Postamble",
    "Track 2  Preamble", "Track 2 Postamble",  "Track 3 Preamble", "Track 3 Postamble",
    "JIS II Preamble",   "JIS II Postamble"};

inline constexpr const char *kScanCodesCaption =
    "SCAN CODES for Preamble and Postamble (SCAN Set 2)";
inline constexpr const char *kCharactersCaption = "Preamble / Postamble Characters";

// First cell and cell count of character field f (0..9) in a layout.
int CharFieldStart(int field, const Layout &layout);
int CharFieldCells(int field, const Layout &layout);
// First cell of scan-code group g (0..9).
constexpr int ScanGroupStart(int group) {
  return kCellScanGroups + group * kBoxesPerGroup;
}

// The pre/postamble input dialog as the advanced window uses it: shows the starting text with
// the prompt, modally; nullopt when the user cancelled (Cancel or the close box).
class PrePostEditor {
 public:
  virtual ~PrePostEditor() = default;
  virtual std::optional<std::string> Edit(const std::string &initialText,
                                          const std::string &prompt) = 0;
};

// What the advanced MSR settings window shows: 100 scan-code boxes (ten groups of ten) and ten
// character fields, filled from MsrTable and stored back by the save.
class AdvancedForm {
 public:
  AdvancedForm(ConfigTables &tables, const TokenTable &tokens, Dialogs &dialogs,
               PrePostEditor &editor);

  // Load: chooses the editable half by the output format, refills and re-shows the boxes.
  void Load(bool sendAsScancode);
  // FormSetting: field texts and boxes from MsrTable.
  void FormSetting();
  // The save. False when a box held no hexadecimal byte; nothing was stored then.
  bool Save();
  // The Edit button of field f.
  void Edit(int field);

  // Typing in box k. Returns the box that takes the focus next, or -1 when the focus stays.
  int ChangeBox(int box, const std::string &text);

  const std::string &BoxText(int box) const { return boxes_[box]; }
  const std::string &FieldText(int field) const { return fields_[field]; }
  bool ScanCodesEditable() const { return scanEditable_; }
  bool CharactersEditable() const { return !scanEditable_; }
  // First cell and cell count of a character field in the current layout.
  int FieldStart(int field) const;
  int FieldCells(int field) const;
  // The dialog prompt of a field.
  std::string FieldPrompt(int field) const;

  // Called with the box that failed the save, before "Bad Hexidecimal " is shown.
  std::function<void(int box)> onBadBox;

 private:
  int32_t &ScanCell(int box) { return tables_.MsrTable[kCellScanGroups + box]; }
  Layout CurrentLayout() const;
  // First cell holding 0 in [first, last), or -1.
  int FindZeroCell(int first, int last) const;

  ConfigTables &tables_;
  const TokenTable &tokens_;
  Dialogs &dialogs_;
  PrePostEditor &editor_;
  std::array<std::string, kScanBoxes> boxes_;
  std::array<std::string, kCharFields> fields_;
  bool scanEditable_ = false;
};

}  // namespace vane::magvane
