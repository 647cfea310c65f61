/*
 * Maps MsrTable onto the advanced window: 100 scan-code boxes in ten groups of ten cells from
 * kCellScanGroups, and ten character fields. The first two fields take their cells from the layout
 * and the rest have fixed starts. Load runs FormSetting, which decodes the fields, trims each
 * group at its first zero and fills the boxes, then re-shows the first eight boxes of each group
 * with two digits. Save checks every box, writes the cells, closes gaps, encodes the fields and
 * clears SettingsInvented on any change. Edit changes one field through the dialog and then saves.
 */
#include "magvane/model/advanced_form.h"

#include <span>

namespace vane::magvane {

namespace {

// Cells of the track and JIS II character fields, in window order (the preambles and
// postambles of a track sit apart in the table).
constexpr std::array<int, kCharFields> kFixedFieldStart = {
    0, 0, kCellTrackPre1, 95, 79, 103, 87, 111, kCellJisPre, kCellJisPost};
// Fields 2 to 9 each span eight cells, while fields 0 and 1 take the layout's preamble length.
constexpr int kTrackFieldCells = 8;
// Boxes 0 to 7 of a group are shown with two digits after the load; 8 and 9 keep one.
constexpr int kPaddedBoxes = 8;
// A scan-code cell holding this is shown and stored as no code.
constexpr int32_t kNoScanCode = 255;

std::string TwoDigitHex(int value) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Only the low byte shows: 5 gives "05" and 0x1A3 gives "A3".
  return {kDigits[(value >> 4) & 0x0F], kDigits[value & 0x0F]};
}

}  // namespace

int CharFieldStart(int field, const Layout &layout) {
  if (field == 0) {
    return layout.preambleStart;
  }
  if (field == 1) {
    return layout.postambleStart;
  }
  return kFixedFieldStart[static_cast<size_t>(field)];
}

int CharFieldCells(int field, const Layout &layout) {
  return field < 2 ? layout.preambleLength : kTrackFieldCells;
}

AdvancedForm::AdvancedForm(ConfigTables &tables, const TokenTable &tokens, Dialogs &dialogs,
                           PrePostEditor &editor)
    : tables_(tables), tokens_(tokens), dialogs_(dialogs), editor_(editor) {}

int AdvancedForm::FieldStart(int field) const {
  return CharFieldStart(field, CurrentLayout());
}

int AdvancedForm::FieldCells(int field) const {
  return CharFieldCells(field, CurrentLayout());
}

Layout AdvancedForm::CurrentLayout() const {
  return {tables_.Fw200Mode, tables_.PreambleStart, tables_.PostambleStart, tables_.PreambleLength};
}

std::string AdvancedForm::FieldPrompt(int field) const {
  return "Please input preamble or postamble characters <= " + std::to_string(FieldCells(field)) +
         " Chrs";
}

int AdvancedForm::FindZeroCell(int first, int last) const {
  for (int c = first; c < last; ++c) {
    if (tables_.MsrTable[c] == 0) {
      return c;
    }
  }
  return -1;
}

void AdvancedForm::Load(bool sendAsScancode) {
  scanEditable_ = sendAsScancode;
  FormSetting();
  for (int g = 0; g < kScanGroups; ++g) {
    for (int k = 0; k < kPaddedBoxes; ++k) {
      std::string &text = boxes_[g * kBoxesPerGroup + k];
      // A box whose text parses to 0 is emptied and any other becomes two digits, so "5" shows as
      // "05".
      const int value = ParseHexByte(text);
      text = value == 0 ? std::string() : TwoDigitHex(value);
    }
  }
  tables_.RefreshInProgress = false;
}

void AdvancedForm::FormSetting() {
  std::span<int32_t> table(tables_.MsrTable);
  for (int f = 0; f < kCharFields; ++f) {
    fields_[f] = DecodeKeyText(tokens_, table, FieldStart(f), FieldCells(f));
  }
  // A sequence ends at its first zero; whatever follows it is cleared.
  for (int g = 0; g < kScanGroups; ++g) {
    const int first = ScanGroupStart(g);
    // A group starting 5, 0, 7 keeps only the 5.
    const int zero = FindZeroCell(first, first + kBoxesPerGroup);
    if (zero >= 0) {
      for (int c = zero; c < first + kBoxesPerGroup; ++c) {
        tables_.MsrTable[c] = 0;
      }
    }
  }
  // ChangeBox returns -1 while this is set, so filling the boxes moves no focus.
  tables_.RefreshInProgress = true;
  for (int k = 0; k < kScanBoxes; ++k) {
    if (ScanCell(k) == kNoScanCode) {
      // The cell itself is set to 0, not only the box.
      ScanCell(k) = 0;
    }
    boxes_[k] = ScanCellText(ScanCell(k));
  }
  tables_.RefreshInProgress = false;
}

int AdvancedForm::ChangeBox(int box, const std::string &text) {
  boxes_[box] = text;
  // Focus moves after two characters, except during a refresh and from the last box, 99.
  if (text.size() < 2 || tables_.RefreshInProgress || box + 1 >= kScanBoxes) {
    return -1;
  }
  return box + 1;
}

bool AdvancedForm::Save() {
  for (int k = 0; k < kScanBoxes; ++k) {
    // Every box is checked before any cell is written, and the first bad one stops the save.
    if (!CheckHexByte(dialogs_, boxes_[k])) {
      if (onBadBox) {
        onBadBox(k);
      }
      dialogs_.MessageBox(kBadHexadecimal, "", Icon::Information, Buttons::Ok);
      return false;
    }
  }
  const auto before = tables_.MsrTable;
  for (int k = 0; k < kScanBoxes; ++k) {
    ScanCell(k) = ParseHexByte(boxes_[k]);
  }
  // Close the gaps that empty boxes leave, keeping the codes in their order.
  for (int g = 0; g < kScanGroups; ++g) {
    const int first = ScanGroupStart(g);
    // Each nonzero cell moves down to the first zero before it: 0, 7, 0, 9 becomes 7, 0, 0, 9 and
    // then 7, 9, 0, 0.
    for (int c = first; c < first + kBoxesPerGroup; ++c) {
      if (tables_.MsrTable[c] == 0) {
        continue;
      }
      const int zero = FindZeroCell(first, c);
      if (zero >= 0) {
        tables_.MsrTable[zero] = tables_.MsrTable[c];
        tables_.MsrTable[c] = 0;
      }
    }
  }
  std::span<int32_t> table(tables_.MsrTable);
  for (int f = 0; f < kCharFields; ++f) {
    const int start = FieldStart(f);
    const int count = FieldCells(f);
    if (!fields_[f].empty()) {
      EncodeKeyText(tokens_, dialogs_, table, start, fields_[f], count);
    } else {
      for (int c = start; c < start + count; ++c) {
        tables_.MsrTable[c] = 0;
      }
    }
  }
  // The table is compared with the copy taken before any box was stored, so a save that changes
  // nothing keeps SettingsInvented.
  if (tables_.MsrTable != before) {
    tables_.SettingsInvented = false;
  }
  return true;
}

void AdvancedForm::Edit(int field) {
  std::optional<std::string> text = editor_.Edit(fields_[field], FieldPrompt(field));
  // Cancelled or rejected text leaves the field and the table as they were.
  if (!text) {
    return;
  }
  if (!CheckLength(tokens_, dialogs_, *text, field, tables_.PreambleLength)) {
    return;
  }
  fields_[field] = *text;
  // Save stores the whole form, scan-code boxes included.
  Save();
}

}  // namespace vane::magvane
