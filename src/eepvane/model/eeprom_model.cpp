/*
 * Keeps the reader's EEPROM image and the item rows in step. After a read, UnpackReply fills
 * EepromImage and ShowImage decodes it. Each byte that is not part of a text field goes through
 * DecodeSettingByte, each text field is shown once at its last byte, and the combos then select
 * the decoded choices. An edit enters through ChooseInRow, ChooseInCombo or ChooseScanCodeMode,
 * which set ImageOnly and pass to ApplyItem. ApplyItem dispatches by item kind to the Apply and
 * Encode methods, which change EepromImage or, with ImageOnly false, send a setting frame instead.
 * BatchMode skips the dialogs, and the PrePost fields carry text between ApplyText and the text
 * dialog.
 */
#include "eepvane/model/eeprom_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "common/protocol.h"
#include "common/text.h"
#include "eepvane/commands/setting_commands.h"
#include "eepvane/model/item_values.h"
#include "eepvane/model/tokens.h"

namespace vane::eepvane {

namespace {

constexpr uint8_t kChoiceBase = 0x30;      // '0' + position
// A reader type at position 0 goes out as 0x31, and 0x31 decodes back to 0.
constexpr uint8_t kReaderTypeBase = 0x31;  // the reader types count from '1'

int DigitValue(char c) {
  const int value = HexDigit(c);
  return value < 0 ? 0 : value;
}

}  // namespace

EepromModel::EepromModel(EepromTransfer &transfer, RowModel &rows, Dialogs &dialogs,
                         PrePostDialogSeam &prePost)
    : transfer_(transfer), rows_(rows), dialogs_(dialogs), prePost_(prePost) {}

void EepromModel::Message(const std::string &text, const std::string &title) {
  dialogs_.MessageBox(text, title, Icon::Error, Buttons::Ok);
}

// A selected entry wins; otherwise the row's first entry is used, or empty text when the row has
// none.
std::string EepromModel::CurrentEntry(int n) const {
  const ItemRow &row = rows_.Row(n);
  if (row.selected >= 0) {
    return row.SelectedText();
  }
  return row.entries.empty() ? "" : row.entries.front();
}

void EepromModel::UnpackReply() {
  // Old selections are cleared before the image is overwritten; entry 128 keeps its value.
  rows_.ClearAllSelections();
  eepvane::UnpackReply(transfer_.Reply(), EepromImage);
}

void EepromModel::ShowImage() {
  for (int b = 0; b < kImageBytes; ++b) {
    // A text field is shown once, when b reaches its last byte: a three-byte field starting at f
    // shows at f + 2, and its other bytes are skipped.
    const ItemInfo *field = TextItemAt(b);
    if (field == nullptr) {
      DecodeSettingByte(static_cast<int16_t>(EepromImage[static_cast<size_t>(b)]),
                        static_cast<int16_t>(b));
    } else if (b == field->byte + field->fieldLength - 1) {
      // Byte 49 comes first, so the mode of the MSR texts is already known here.
      const bool scanCodes = field->AllowsScanCodes() && ScanCodeMode == 1;
      const std::span<const int32_t> bytes(EepromImage.data() + field->byte,
                                           static_cast<size_t>(field->fieldLength));
      ShowPrePostRow(FieldText(ShownFieldBytes(bytes, scanCodes), scanCodes), b);
    }
  }

  // The combos first show their rows' current selections, then select the decoded choices, and
  // then show their texts again.
  for (int k = 1; k <= kItemCombos; ++k) {
    rows_.SetComboText(k, rows_.SelectedText(ComboItem(k)));
  }
  BatchMode = false;
  Channel().SetWriteTimeouts(0);
  for (int k = 1; k <= kItemCombos; ++k) {
    rows_.Select(ComboItem(k), decodedChoice_[static_cast<size_t>(k)]);
  }
  for (int k = 1; k <= kItemCombos; ++k) {
    rows_.SetComboText(k, rows_.SelectedText(ComboItem(k)));
  }
  // A refresh handler, when one is set, replaces GoRefresh.
  if (onRefresh) {
    onRefresh();
  } else {
    GoRefresh();
  }
}

void EepromModel::DecodeSettingByte(int16_t value, int16_t byte) {
  const int32_t v = value;
  const int b = byte;
  // Bytes 0 and 1 hold the guard pair. A mismatch reports a read error and adds a write time-out,
  // and these bytes decode nothing else.
  if (b == 0 || b == 1) {
    if (v != kGuardPair[b]) {
      Message(kReadFromEepromError, "Message");
      Channel().AddWriteTimeout();
    }
    return;
  }
  // Every item at this byte is decoded, not just the first one found.
  for (const ItemInfo &info : ItemTable()) {
    if (info.byte != b || info.kind == ItemKind::Text) {
      continue;
    }
    const int n = info.item;
    int &decoded = decodedChoice_[static_cast<size_t>(info.ComboNumber())];
    switch (info.kind) {
      case ItemKind::Bit:
      case ItemKind::ScannerType:
        rows_.Select(n, DecodedPosition(info, v));
        break;
      case ItemKind::Number:
        rows_.SetSingleEntry(n, NumberText(v));
        break;
      case ItemKind::StartStop:
        // Gives the position of the matching character, and 0 also when none matches.
        decoded = SelectListChar(n, v);
        break;
      case ItemKind::Supplemental:
        ShowSupplemental(n, v);
        break;
      case ItemKind::Country:
        // The low nibble is the position: 0x35 selects position 5.
        rows_.Select(n, v & 0x0F);
        decoded = v & 0x0F;
        break;
      case ItemKind::ReaderType:
        // No row is selected here; ShowImage selects the combo from decoded. The value is the low
        // nibble less one, so 0x33 gives 2.
        decoded = (v & 0x0F) - (kReaderTypeBase - kChoiceBase);
        break;
      case ItemKind::Fixed:
      case ItemKind::Text:
        break;
    }
  }
  // This also sets ScanCodeMode, which the text fields read later in ShowImage.
  if (b == kScanCodeModeByte) {
    ScanCodeMode = BitChoice(v, kScanCodeModeMask);
    rows_.ShowScanCodeMode(ScanCodeMode);
  }
}

void EepromModel::ShowSupplemental(int item, int32_t v) {
  // Any value but the three numbers is no choice: the list shows none, the chooser the number.
  const int position = DecodedPosition(Item(item), v);
  if (position < 0) {
    rows_.ClearSelection(item);
  } else {
    rows_.Select(item, position);
  }
  // The chooser shows the stored number in decimal, whether or not it is a known choice: 255 shows
  // as "255".
  rows_.SetChooserText(item, std::to_string(v));
}

void EepromModel::ShowPrePostRow(const std::string &text, int lastByte) {
  const int item = TextItemEndingAt(lastByte);
  // 0 means that no text item ends at this byte.
  if (item == 0) {
    return;
  }
  rows_.SetSingleEntry(item, TrimBlanks(TextToTokens(text)));
}

int16_t EepromModel::SelectListChar(int item, int32_t value) {
  rows_.ClearSelection(item);
  // The low byte becomes a one-character string, which is matched against the row's entries.
  const std::string ch(1, static_cast<char>(value & 0xFF));
  const auto &entries = rows_.Row(item).entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == ch) {
      rows_.Select(item, static_cast<int>(i));
      return static_cast<int16_t>(i);
    }
  }
  // No match leaves the row without a selection and returns 0, the same value as a match at
  // position 0.
  return 0;
}

int16_t EepromModel::BitChoice(int32_t value, int32_t mask) {
  // Returns 1 when any bit of value under mask is set, and 0 otherwise; only the low 16 bits are
  // tested.
  return (value & mask & 0xFFFF) != 0 ? 1 : 0;
}

void EepromModel::ApplyItem(int item) {
  Channel().SetWriteTimeouts(0);
  // The scan-code switch is not a table item, so it is handled before the range check.
  if (item == kScanCodeModeItem) {
    EncodeScanCodeMode(ScanCodeMode);
    return;
  }
  if (item < kFirstItem || item > kLastItem) {
    return;
  }
  switch (Item(item).kind) {
    case ItemKind::Number:
      ApplyNumber(item);
      break;
    case ItemKind::Text:
      ApplyText(item);
      break;
    case ItemKind::StartStop:
    case ItemKind::Supplemental:
      ApplyList(item);
      break;
    case ItemKind::Bit:
    case ItemKind::Country:
    case ItemKind::ReaderType:
    case ItemKind::ScannerType:
      ApplyChoice(item);
      break;
    case ItemKind::Fixed:
      break;
  }
}

void EepromModel::ApplyNumber(int item) {
  const ItemInfo &info = Item(item);
  // In batch mode the row's current entry is used as it is, with no prompt and no check.
  if (!BatchMode) {
    const auto answer = dialogs_.InputBox(kNumberPrompt, "Input", CurrentEntry(item));
    const std::string typed = answer ? TrimBlanks(*answer) : "";
    if (typed.empty()) {
      return;
    }
    // Only one or two decimal digits pass: "7" and "42" do, while "123" and "4a" are refused.
    bool digits = typed.size() <= 2;
    for (char c : typed) {
      digits = digits && c >= '0' && c <= '9';
    }
    if (!digits) {
      Message(kNumberPrompt, "Error");
      return;
    }
    rows_.SetSingleEntry(item, typed);
    // An interactive number edit only changes the image.
    ImageOnly = true;
  }
  EncodeNumberItem(info.settingCode, CurrentEntry(item), info.byte, item);
}

bool EepromModel::EncodeNumberItem(int32_t settingCode, const std::string &text, int byte,
                                   int item) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) {
    return false;
  }
  // For the image the digits are parsed as hexadecimal, so "12" stores 0x12. In a frame each
  // character goes out as 0x30 plus its digit value, so "12" sends 0x31, 0x32.
  if (ImageOnly) {
    EepromImage[static_cast<size_t>(byte)] = HexTextToByte(t);
  } else {
    std::vector<int32_t> digits;
    for (char c : t) {
      digits.push_back(kChoiceBase + DigitValue(c));
    }
    WriteSetting(transfer_, settingCode, digits);
  }
  rows_.Select(item, 0);
  return true;
}

void EepromModel::ApplyText(int item) {
  const ItemInfo &info = Item(item);
  const int length = info.fieldLength;
  // Scan-code entry applies only to fields that allow it, and only while scan-code mode is on.
  PrePostScanInput = info.AllowsScanCodes() && ScanCodeMode == 1 ? 1 : 0;
  PrePostText = CurrentEntry(item);
  std::string t;
  if (BatchMode) {
    t = TokensToText(PrePostText, item, PrePostScanInput, dialogs_);
    // A non-empty entry that converts to nothing stops the apply. An empty entry goes on and
    // writes an all-zero field.
    if (!PrePostText.empty() && t.empty()) {
      return;
    }
  } else {
    if (PrePostScanInput == 1) {
      PrePostHint = item == 65 || item == 66 ? "Please enter less than 6 scan codes"
                                             : "Please enter less than 8 scan codes";
    } else {
      PrePostHint = length == 3 ? "Please enter less than 3 characters"
                                : "Please enter less than 8 characters";
    }
    // The dialog works on this model and leaves its result in PrePostText and PrePostCancelled.
    prePost_.Run(*this);
    if (PrePostCancelled) {
      return;
    }
    if (PrePostText.empty()) {
      rows_.SetSingleEntry(item, "");
    } else {
      t = TokensToText(PrePostText, item, PrePostScanInput, dialogs_);
      if (t.empty()) {
        return;
      }
    }
  }
  // The short MSR fields take up to six codes at entry but hold three bytes; more would be
  // lost, or would run into the neighbouring field, so such an entry is refused.
  if (PrePostScanInput == 1 && static_cast<int>(t.size() / 4) > length) {
    Message("Bad Input! " + ValueForMessage(t) + "  It is only allowed no more than " +
                std::to_string(length) + " scan codes to enter.",
            "Error");
    return;
  }
  if (!BatchMode && !PrePostText.empty()) {
    // Scan-code entries show the converted text; other entries show the text as typed.
    rows_.SetSingleEntry(item, PrePostScanInput == 1 ? t : PrePostText);
  }
  EncodeTextItem(info.settingCode, t, length, info.byte, item);
}

void EepromModel::EncodeTextItem(int32_t settingCode, const std::string &text, int fieldLength,
                                 int firstByte, int item) {
  std::vector<int32_t> bytes;
  if (PrePostScanInput == 1) {
    // Scan codes take their two hex digits from each four-character group; plain text sends each
    // character as its byte.
    for (size_t j = 0; j < text.size() / 4; ++j) {
      bytes.push_back(HexTextToByte(text.substr(4 * j + 1, 2)));
    }
  } else {
    for (char c : text) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  // Anything past the field is cut off. The image is zero-filled to the field's end, and a frame
  // always carries the whole field.
  if (bytes.size() > static_cast<size_t>(fieldLength)) {
    bytes.resize(static_cast<size_t>(fieldLength));
  }
  if (ImageOnly) {
    for (int j = 0; j < fieldLength; ++j) {
      EepromImage[static_cast<size_t>(firstByte + j)] =
          j < static_cast<int>(bytes.size()) ? bytes[static_cast<size_t>(j)] : 0;
    }
  } else {
    bytes.resize(static_cast<size_t>(fieldLength), 0);
    WriteSetting(transfer_, settingCode, bytes);
  }
  rows_.Select(item, 0);
  PrePostScanInput = 0;
}

void EepromModel::ApplyList(int item) {
  // Every StartStop item's combo choice is copied into its row first, so SelectedText below sees
  // the combo's choice.
  for (int n : ItemsOfKind(ItemKind::StartStop)) {
    rows_.Select(n, rows_.Combo(Item(n).ComboNumber()).selected);
  }
  const ItemInfo &info = Item(item);
  EncodeListItem(info.settingCode, rows_.SelectedText(item), info.byte, item, ImageOnly);
}

bool EepromModel::EncodeListItem(int32_t settingCode, const std::string &text, int byte, int item,
                                 bool imageOnly) {
  // With no selected text, the image gets 0 or a frame goes out with no value bytes, and the row
  // then selects its first entry.
  if (text.empty()) {
    if (imageOnly) {
      EepromImage[static_cast<size_t>(byte)] = 0;
    } else {
      WriteSetting(transfer_, settingCode, {});
    }
    rows_.Select(item, 0);
    return true;
  }
  if (imageOnly) {
    if (Item(item).kind == ItemKind::Supplemental) {
      // The chosen number itself, which the decoder reads back as the same choice.
      EepromImage[static_cast<size_t>(byte)] = std::atoi(text.c_str());
    } else {
      // Other list items store their first character, so "%" stores 0x25.
      EepromImage[static_cast<size_t>(byte)] = static_cast<uint8_t>(text[0]);
    }
  } else {
    // A frame carries every character of the entry.
    std::vector<int32_t> characters;
    for (char c : text) {
      characters.push_back(static_cast<uint8_t>(c));
    }
    WriteSetting(transfer_, settingCode, characters);
  }
  return true;
}

bool EepromModel::EncodeScanCodeMode(int16_t mode) {
  if (ImageOnly) {
    int32_t &b = EepromImage[kScanCodeModeByte];
    // Mode 1 sets the mask bits; any other mode applies the clear mask. A frame write sends the
    // three scan-code frames instead.
    b = mode == 1 ? (b | kScanCodeModeMask) : (b & kScanCodeModeClearMask);
    return true;
  }
  WriteScanCodeMode(transfer_, mode == 1);
  return true;
}

void EepromModel::ApplyChoice(int item) {
  // Items whose combo number is positive take the combo's selection first.
  if (const int k = Item(item).ComboNumber(); k > 0) {
    rows_.Select(item, rows_.Combo(k).selected);
  }
  EncodeChoiceItem(item, Item(item).settingCode, ImageOnly);
}

bool EepromModel::EncodeChoiceItem(int item, int32_t settingCode, bool imageOnly) {
  const int p = rows_.Selected(item);
  // With no selection, nothing is written and the item is not selected again.
  if (p < 0) {
    return false;
  }
  const ItemInfo &info = Item(item);
  if (imageOnly) {
    int32_t &b = EepromImage[static_cast<size_t>(info.byte)];
    switch (info.kind) {
      case ItemKind::Bit:
        // Position 1 sets the item's bits; any other position clears them.
        b = p == 1 ? (b | info.setMask) : (b & info.clearMask);
        break;
      case ItemKind::ReaderType:
      case ItemKind::Country:
      case ItemKind::ScannerType:
        b = EncodedChoiceValue(info, p);
        break;
      default:
        break;
    }
  } else {
    // Reader types count from 0x31 and the rest from 0x30: reader type position 0 sends 0x31, and
    // another item's position 2 sends 0x32.
    const int32_t base = info.kind == ItemKind::ReaderType ? kReaderTypeBase : kChoiceBase;
    WriteSetting(transfer_, settingCode, {base + p});
  }
  rows_.ClearSelection(item);
  rows_.Select(item, p);
  return true;
}

void EepromModel::ChooseInRow(int n, int position) {
  // A position the row refuses changes nothing.
  if (!rows_.Select(n, position)) {
    return;
  }
  rows_.SetChooserText(n, rows_.SelectedText(n));
  ImageOnly = true;
  ApplyItem(n);
}

void EepromModel::ChooseInCombo(int k, int position) {
  // Combo numbers run from 1 to kItemCombos; any other number is ignored.
  if (k < 1 || k > kItemCombos) {
    return;
  }
  rows_.SelectCombo(k, position);
  ImageOnly = true;
  ApplyItem(ComboItem(k));
}

void EepromModel::ChooseScanCodeMode(int position) {
  rows_.SelectCombo(kScanCodeCombo, position);
  // Any position above 0 turns the mode on.
  ScanCodeMode = position <= 0 ? 0 : 1;
  rows_.ShowScanCodeMode(ScanCodeMode);
  ImageOnly = true;
  EncodeScanCodeMode(ScanCodeMode);
}

}  // namespace vane::eepvane
