#include "eepvane/model/eeprom_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "common/protocol.h"
#include "common/text.h"
#include "eepvane/model/tokens.h"

namespace vane::eepvane {

namespace {

constexpr int kCountryItem = 5;
constexpr int kReaderTypeItem = 6;
constexpr int kScannerItem = 8;
constexpr int kStartCodeItem = 19;
constexpr int kStopCodeItem = 20;
constexpr int kComboItems[] = {kCountryItem, kReaderTypeItem, kStartCodeItem, kStopCodeItem};

constexpr uint8_t kChoiceBase = 0x30;      // '0' + position
constexpr uint8_t kReaderTypeBase = 0x31;  // the reader types count from '1'
constexpr uint8_t kScanModeOn = 0x31;      // '1'
constexpr uint8_t kScanModeOff = 0x30;     // '0'
constexpr uint8_t kScanThirdOn = 0x50;     // 'P'
constexpr uint8_t kScanThirdOff = 0x44;    // 'D'

int DigitValue(char c) {
  const int value = HexDigit(c);
  return value < 0 ? 0 : value;
}

std::string UpperHex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return buf;
}

bool IsMsrTextByte(int b) {
  return (b >= 50 && b <= 55) || (b >= 71 && b <= 118);
}
bool IsBarcodeTextByte(int b) {
  return b >= 32 && b <= 37;
}

bool IsBitByte(int b) {
  return (b >= 2 && b <= 8) || b == 11 || b == kScanCodeModeByte || b == 70;
}

bool IsNumberByte(int b) {
  return (b >= 12 && b <= 15) || (b >= 20 && b <= 31) || b == 40 || (b >= 122 && b <= 125);
}

int ItemAtByte(int b, ItemKind kind) {
  for (const ItemInfo &info : ItemTable()) {
    if (info.kind == kind && info.byte == b) {
      return info.item;
    }
  }
  return 0;
}

}  // namespace

EepromModel::EepromModel(EepromTransfer &transfer, RowModel &rows, Dialogs &dialogs,
                         PrePostDialogSeam &prePost)
    : transfer_(transfer), rows_(rows), dialogs_(dialogs), prePost_(prePost) {}

void EepromModel::Message(const std::string &text, const std::string &title) {
  dialogs_.MessageBox(text, title, Icon::Error, Buttons::Ok);
}

std::string EepromModel::CurrentEntry(int n) const {
  const ItemRow &row = rows_.Row(n);
  if (row.selected >= 0) {
    return row.SelectedText();
  }
  return row.entries.empty() ? "" : row.entries.front();
}

void EepromModel::UnpackReply() {
  rows_.ClearAllSelections();
  eepvane::UnpackReply(transfer_.Reply(), EepromImage);
}

void EepromModel::ShowImage() {
  std::string text;
  bool ended = false;  // a zero byte ends a character text
  for (int b = 0; b < kImageBytes; ++b) {
    const int32_t v = EepromImage[static_cast<size_t>(b)];
    const bool barcodeText = IsBarcodeTextByte(b);
    const bool msrText = IsMsrTextByte(b);
    if (!barcodeText && !msrText) {
      DecodeSettingByte(static_cast<int16_t>(v), static_cast<int16_t>(b));
      continue;
    }
    const ItemInfo *field = nullptr;
    for (const ItemInfo &info : ItemTable()) {
      if (info.kind == ItemKind::Text && b >= info.byte && b < info.byte + info.fieldLength) {
        field = &info;
        break;
      }
    }
    if (field == nullptr) {
      continue;
    }
    if (b == field->byte) {
      text.clear();
      ended = false;
    }
    if (msrText && ScanCodeMode == 1) {
      if ((v & 0xFF) != 0) {
        char group[8];
        std::snprintf(group, sizeof group, "<%02X>", static_cast<unsigned>(v & 0xFF));
        text += group;
      }
    } else if (!ended) {
      if ((v & 0xFF) == 0) {
        ended = true;
      } else if (v != 0x20) {
        text += static_cast<char>(v & 0xFF);
      }
    }
    if (b == field->byte + field->fieldLength - 1) {
      ShowPrePostRow(text, b);
    }
  }

  for (int k = 1; k <= 4; ++k) {
    rows_.SetComboText(k, rows_.SelectedText(kComboItems[k - 1]));
  }
  BatchMode = false;
  Channel().SetWriteTimeouts(0);
  rows_.Select(kCountryItem, country_);
  rows_.Select(kReaderTypeItem, readerType_);
  rows_.Select(kStartCodeItem, startCode_);
  rows_.Select(kStopCodeItem, stopCode_);
  for (int k = 1; k <= 4; ++k) {
    rows_.SetComboText(k, rows_.SelectedText(kComboItems[k - 1]));
  }
  if (onRefresh) {
    onRefresh();
  } else {
    GoRefresh();
  }
}

void EepromModel::DecodeSettingByte(int16_t value, int16_t byte) {
  const int32_t v = value;
  const int b = byte;
  if (b == 0 || b == 1) {
    if (v != kGuardPair[b]) {
      Message(kReadFromEepromError, "Message");
      Channel().AddWriteTimeout();
    }
    return;
  }
  if (IsBitByte(b)) {
    for (const ItemInfo &info : ItemTable()) {
      if (info.kind == ItemKind::Bit && info.byte == b) {
        rows_.Select(info.item, BitChoice(v, info.setMask));
      }
    }
    if (b == kScanCodeModeByte) {
      ScanCodeMode = BitChoice(v, kScanCodeModeMask);
      rows_.ShowScanCodeMode(ScanCodeMode);
    }
    return;
  }
  if (b == 9 || b == 10) {
    const int item = b == 9 ? kStartCodeItem : kStopCodeItem;
    (b == 9 ? startCode_ : stopCode_) = SelectListChar(item, v);
    return;
  }
  if (IsNumberByte(b)) {
    const int item = ItemAtByte(b, ItemKind::Number);
    rows_.SetSingleEntry(item, UpperHex(v));
    return;
  }
  if (b >= 16 && b <= 19) {
    // The byte holds the chosen number itself (0, 2 or 5), as the encoder stores it.
    const int item = ItemAtByte(b, ItemKind::Supplemental);
    const std::string number = std::to_string(v);
    const auto &entries = rows_.Row(item).entries;
    const auto found = std::find(entries.begin(), entries.end(), number);
    // Any other value is no choice: the list shows none, the chooser the number itself.
    if (found == entries.end()) {
      rows_.ClearSelection(item);
    } else {
      rows_.Select(item, static_cast<int>(found - entries.begin()));
    }
    rows_.SetChooserText(item, number);
    return;
  }
  if (b == 68) {
    rows_.Select(kCountryItem, v & 0x0F);
    country_ = v & 0x0F;
    return;
  }
  if (b == 69) {
    readerType_ = (v & 0x0F) - 1;
    return;
  }
  if (b == 126) {
    rows_.Select(kScannerItem, BitChoice(v, 0x0F));
  }
}

void EepromModel::ShowPrePostRow(const std::string &text, int lastByte) {
  const int item = TextItemEndingAt(lastByte);
  if (item == 0) {
    return;
  }
  rows_.SetSingleEntry(item, TrimBlanks(TextToTokens(text)));
}

int16_t EepromModel::SelectListChar(int item, int32_t value) {
  rows_.ClearSelection(item);
  const std::string ch(1, static_cast<char>(value & 0xFF));
  const auto &entries = rows_.Row(item).entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == ch) {
      rows_.Select(item, static_cast<int>(i));
      return static_cast<int16_t>(i);
    }
  }
  return 0;
}

int16_t EepromModel::BitChoice(int32_t value, int32_t mask) {
  return (value & mask & 0xFFFF) != 0 ? 1 : 0;
}

void EepromModel::ApplyItem(int item) {
  Channel().SetWriteTimeouts(0);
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
  if (!BatchMode) {
    const auto answer = dialogs_.InputBox(kNumberPrompt, "Input", CurrentEntry(item));
    const std::string typed = answer ? TrimBlanks(*answer) : "";
    if (typed.empty()) {
      return;
    }
    bool digits = typed.size() <= 2;
    for (char c : typed) {
      digits = digits && c >= '0' && c <= '9';
    }
    if (!digits) {
      Message(kNumberPrompt, "Error");
      return;
    }
    rows_.SetSingleEntry(item, typed);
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
  if (ImageOnly) {
    EepromImage[static_cast<size_t>(byte)] = HexTextToByte(t);
  } else {
    std::vector<int32_t> values = {settingCode};
    for (char c : t) {
      values.push_back(0x30 + DigitValue(c));
    }
    transfer_.BeginFrame();
    transfer_.SendPrefixedBytes(values);
    transfer_.EndFrame();
  }
  rows_.Select(item, 0);
  return true;
}

void EepromModel::ApplyText(int item) {
  const ItemInfo &info = Item(item);
  const int length = info.fieldLength;
  PrePostScanInput = info.AllowsScanCodes() && ScanCodeMode == 1 ? 1 : 0;
  PrePostText = CurrentEntry(item);
  std::string t;
  if (BatchMode) {
    t = TokensToText(PrePostText, item, PrePostScanInput, dialogs_);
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
    Message("Bad Input! " + t + "  It is only allowed no more than " + std::to_string(length) +
                " scan codes to enter.",
            "Error");
    return;
  }
  if (!BatchMode && !PrePostText.empty()) {
    rows_.SetSingleEntry(item, PrePostScanInput == 1 ? t : PrePostText);
  }
  EncodeTextItem(info.settingCode, t, length, info.byte, item);
}

void EepromModel::EncodeTextItem(int32_t settingCode, const std::string &text, int fieldLength,
                                 int firstByte, int item) {
  std::vector<int32_t> bytes;
  if (PrePostScanInput == 1) {
    for (size_t j = 0; j < text.size() / 4; ++j) {
      bytes.push_back(HexTextToByte(text.substr(4 * j + 1, 2)));
    }
  } else {
    for (char c : text) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  if (bytes.size() > static_cast<size_t>(fieldLength)) {
    bytes.resize(static_cast<size_t>(fieldLength));
  }
  if (ImageOnly) {
    for (int j = 0; j < fieldLength; ++j) {
      EepromImage[static_cast<size_t>(firstByte + j)] =
          j < static_cast<int>(bytes.size()) ? bytes[static_cast<size_t>(j)] : 0;
    }
  } else {
    std::vector<int32_t> values = {settingCode};
    values.insert(values.end(), bytes.begin(), bytes.end());
    values.resize(1 + static_cast<size_t>(fieldLength), 0);
    transfer_.BeginFrame();
    transfer_.SendPrefixedBytes(values);
    transfer_.EndFrame();
  }
  rows_.Select(item, 0);
  PrePostScanInput = 0;
}

void EepromModel::ApplyList(int item) {
  rows_.Select(kStartCodeItem, rows_.Combo(3).selected);
  rows_.Select(kStopCodeItem, rows_.Combo(4).selected);
  const ItemInfo &info = Item(item);
  EncodeListItem(info.settingCode, rows_.SelectedText(item), info.byte, item, ImageOnly);
}

bool EepromModel::EncodeListItem(int32_t settingCode, const std::string &text, int byte, int item,
                                 bool imageOnly) {
  if (text.empty()) {
    if (imageOnly) {
      EepromImage[static_cast<size_t>(byte)] = 0;
    } else {
      transfer_.BeginFrame();
      transfer_.SendPrefixedBytes({settingCode});
      transfer_.EndFrame();
    }
    rows_.Select(item, 0);
    return true;
  }
  if (imageOnly) {
    if (Item(item).kind == ItemKind::Supplemental) {
      // The chosen number itself, which the decoder reads back as the same choice.
      EepromImage[static_cast<size_t>(byte)] = std::atoi(text.c_str());
    } else {
      EepromImage[static_cast<size_t>(byte)] = static_cast<uint8_t>(text[0]);
    }
  } else {
    std::vector<int32_t> values = {settingCode};
    for (char c : text) {
      values.push_back(static_cast<uint8_t>(c));
    }
    transfer_.BeginFrame();
    transfer_.SendPrefixedBytes(values);
    transfer_.EndFrame();
  }
  return true;
}

bool EepromModel::EncodeScanCodeMode(int16_t mode) {
  if (ImageOnly) {
    int32_t &b = EepromImage[kScanCodeModeByte];
    b = mode == 1 ? (b | kScanCodeModeMask) : (b & 0x0F);
    return true;
  }
  const int32_t flag = mode == 1 ? kScanModeOn : kScanModeOff;
  transfer_.BeginFrame();
  transfer_.SendPrefixedBytes({kCmdScanModeFirst, flag});
  transfer_.EndFrame();
  transfer_.BeginFrame();
  transfer_.SendPrefixedBytes({kCmdScanModeSecond, flag});
  transfer_.EndFrame();
  // The device takes the third frame without a frame start.
  transfer_.SendPrefixedBytes({kCmdScanModeThird, mode == 1 ? kScanThirdOn : kScanThirdOff});
  transfer_.EndFrame();
  return true;
}

void EepromModel::ApplyChoice(int item) {
  if (item == kCountryItem) {
    rows_.Select(kCountryItem, rows_.Combo(1).selected);
  } else if (item == kReaderTypeItem) {
    rows_.Select(kReaderTypeItem, rows_.Combo(2).selected);
  }
  EncodeChoiceItem(item, Item(item).settingCode, ImageOnly);
}

bool EepromModel::EncodeChoiceItem(int item, int32_t settingCode, bool imageOnly) {
  const int p = rows_.Selected(item);
  if (p < 0) {
    return false;
  }
  const ItemInfo &info = Item(item);
  if (imageOnly) {
    int32_t &b = EepromImage[static_cast<size_t>(info.byte)];
    switch (info.kind) {
      case ItemKind::Bit:
        b = p == 1 ? (b | info.setMask) : (b & info.clearMask);
        break;
      case ItemKind::ReaderType:
        b = kReaderTypeBase + p;
        break;
      case ItemKind::Country:
      case ItemKind::ScannerType:
        b = kChoiceBase + p;
        break;
      default:
        break;
    }
  } else {
    const int32_t base = info.kind == ItemKind::ReaderType ? kReaderTypeBase : kChoiceBase;
    transfer_.BeginFrame();
    transfer_.SendPrefixedBytes({settingCode, base + p});
    transfer_.EndFrame();
  }
  rows_.ClearSelection(item);
  rows_.Select(item, p);
  return true;
}

void EepromModel::ChooseInRow(int n, int position) {
  if (!rows_.Select(n, position)) {
    return;
  }
  rows_.SetChooserText(n, rows_.SelectedText(n));
  ImageOnly = true;
  ApplyItem(n);
}

void EepromModel::ChooseInCombo(int k, int position) {
  if (k < 1 || k > 4) {
    return;
  }
  rows_.SelectCombo(k, position);
  ImageOnly = true;
  ApplyItem(kComboItems[k - 1]);
}

void EepromModel::ChooseScanCodeMode(int position) {
  rows_.SelectCombo(5, position);
  ScanCodeMode = position <= 0 ? 0 : 1;
  rows_.ShowScanCodeMode(ScanCodeMode);
  ImageOnly = true;
  EncodeScanCodeMode(ScanCodeMode);
}

}  // namespace vane::eepvane
