#include "magvane/model/msr_settings_form.h"

namespace vane::magvane {

namespace {

// Bits of MsrTable cell 2.
constexpr int32_t kMsrFunctionBit = 0x04;   // MSR function enabled
constexpr int32_t kGoodReadBeepBit = 0x80;  // beep after a good read
// Bits of cell 49.
constexpr int32_t kTrack1Bit = 0x01;
constexpr int32_t kTrack2Bit = 0x02;
constexpr int32_t kTrack3Bit = 0x04;
constexpr int32_t kSentinelsBit = 0x08;
// Bits of cell 128.
constexpr int32_t kScancodeBit = 0x01;    // pre/postambles sent as scan codes
constexpr int32_t kOutputWayMask = 0x06;  // 0 make and break, 0x02 make only, 0x04 break only
constexpr int32_t kMakeOnlyBits = 0x02;
constexpr int32_t kBreakOnlyBits = 0x04;
constexpr int32_t kLrcBit = 0x08;
// The language cell holds '0' + the list position.
constexpr int32_t kLanguageBase = 48;

int32_t SetOrClear(int32_t cell, bool set, int32_t orBits, int32_t andMask) {
  return set ? (cell | orBits) : (cell & andMask);
}

}  // namespace

MsrSettingsForm::MsrSettingsForm(ConfigTables &tables, Dialogs &dialogs)
    : tables_(tables), dialogs_(dialogs) {
  selected_.fill(kNoChoice);
}

void MsrSettingsForm::Click(MsrOption option, int choice) {
  selected_[static_cast<int>(option)] = choice;
  ApplyEffect(option, choice);
}

void MsrSettingsForm::ApplyEffect(MsrOption option, int choice) {
  const bool first = choice == 0;
  switch (option) {
    case MsrOption::Sentinels:
      Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), first, kSentinelsBit, 0xF7);
      break;
    case MsrOption::Track1:
      Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), first, kTrack1Bit, 0xFE);
      break;
    case MsrOption::Track2:
      Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), first, kTrack2Bit, 0xFD);
      break;
    case MsrOption::Track3:
      Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), first, kTrack3Bit, 0xFB);
      break;
    case MsrOption::GoodReadBeep:
      Cell(kCellOptions) = SetOrClear(Cell(kCellOptions), first, kGoodReadBeepBit, 0x7F);
      break;
    case MsrOption::ErrorBeep:
      Cell(kCellErrorBeep) = first ? 1 : 0;
      break;
    case MsrOption::Lrc:
      Cell(kCellOutputFormat) =
          first ? ((Cell(kCellOutputFormat) & 0xF7) | kLrcBit) : (Cell(kCellOutputFormat) & 0xF7);
      break;
    case MsrOption::OutputFormat:
      // "Send as Character" masks with 0x0E and so also clears bits 0x10 to 0x80.
      Cell(kCellOutputFormat) = choice == kSendAsScancode ? (Cell(kCellOutputFormat) | kScancodeBit)
                                                          : (Cell(kCellOutputFormat) & 0x0E);
      break;
    case MsrOption::OutputWay: {
      const int32_t kept = Cell(kCellOutputFormat) & 0xF9;
      Cell(kCellOutputFormat) = choice == kMakeOnly    ? (kept | kMakeOnlyBits)
                                : choice == kBreakOnly ? (kept | kBreakOnlyBits)
                                                       : kept;
      break;
    }
    case MsrOption::MsrFunction:
      Cell(kCellOptions) = SetOrClear(Cell(kCellOptions), first, kMsrFunctionBit, 0xFB);
      break;
  }
}

void MsrSettingsForm::SelectByRefresh(MsrOption option, int choice) {
  if (Selected(option) != choice) {
    Click(option, choice);
  }
}

void MsrSettingsForm::ChangeDelayText(const std::string &text) {
  delayText_ = text;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      dialogs_.MessageBox(kDelayNotNumeric, "", Icon::Information, Buttons::Ok);
      return;
    }
    // Stop counting once past 99: the value is refused anyway and long texts cannot overflow.
    if (n < 100) {
      n = n * 10 + (c - '0');
    }
  }
  if (n >= 100) {
    dialogs_.MessageBox(kDelayTooLarge, "", Icon::Information, Buttons::Ok);
    return;
  }
  // The cell holds the delay as two decimal digits in BCD, taken from the first two characters.
  Cell(kCellDelay) = n > 9 ? 16 * (text[0] - '0') + (text[1] - '0') : n;
}

void MsrSettingsForm::ChooseLanguage(int position) {
  if (position < 0 || position >= kLanguageCount) {
    return;
  }
  languagePosition_ = position;
  languageText_ = kLanguages[position];
}

void MsrSettingsForm::TypeLanguage(const std::string &text) {
  languagePosition_ = kNoChoice;
  languageText_ = text;
  StoreLanguage();
}

void MsrSettingsForm::StoreLanguage() {
  Cell(kCellLanguage) = kLanguageBase + languagePosition_;
}

void MsrSettingsForm::Refresh() {
  // The box shows the cell's two nibbles as characters from '0' up, so 0x1A shows "1:" and is
  // then refused as not numeric. Setting an unchanged text does not count as a change.
  const int32_t v = Cell(kCellDelay);
  std::string text;
  if (v > 9) {
    text += static_cast<char>(0x30 + (v & 0xF0) / 16);
    text += static_cast<char>(0x30 + (v & 0x0F));
  } else {
    text += static_cast<char>((0x30 + v) & 0xFF);
  }
  if (text != delayText_) {
    ChangeDelayText(text);
  }

  const int32_t tracks = Cell(kCellTracks);
  SelectByRefresh(MsrOption::Track1, (tracks & kTrack1Bit) ? kYes : kNo);
  SelectByRefresh(MsrOption::Track2, (tracks & kTrack2Bit) ? kYes : kNo);
  SelectByRefresh(MsrOption::Track3, (tracks & kTrack3Bit) ? kYes : kNo);
  // Cell 49 may have changed by the clicks above; the sentinel bit is read from the table now.
  SelectByRefresh(MsrOption::Sentinels, (Cell(kCellTracks) & kSentinelsBit) ? kYes : kNo);

  const int32_t language = Cell(kCellLanguage);
  ChooseLanguage(language >= 49 && language <= 55 ? language - kLanguageBase : 0);

  SelectByRefresh(MsrOption::MsrFunction, (Cell(kCellOptions) & kMsrFunctionBit) ? kYes : kNo);
  SelectByRefresh(MsrOption::GoodReadBeep, (Cell(kCellOptions) & kGoodReadBeepBit) ? kYes : kNo);

  SelectByRefresh(MsrOption::ErrorBeep, (Cell(kCellErrorBeep) & 0x01) ? kYes : kNo);

  SelectByRefresh(MsrOption::OutputFormat,
                  (Cell(kCellOutputFormat) & kScancodeBit) ? kSendAsScancode : kSendAsCharacter);
  switch (Cell(kCellOutputFormat) & kOutputWayMask) {
    case 0:
      SelectByRefresh(MsrOption::OutputWay, kMakeBreak);
      break;
    case kMakeOnlyBits:
      SelectByRefresh(MsrOption::OutputWay, kMakeOnly);
      break;
    case kBreakOnlyBits:
      SelectByRefresh(MsrOption::OutputWay, kBreakOnly);
      break;
    default:  // both bits: no choice fits, the selection stays as it is
      break;
  }
  SelectByRefresh(MsrOption::Lrc, (Cell(kCellOutputFormat) & kLrcBit) ? kYes : kNo);
}

void MsrSettingsForm::ClosingSteps() {
  auto yes = [this](MsrOption o) { return Selected(o) == kYes; };
  StoreLanguage();
  Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), yes(MsrOption::Sentinels), kSentinelsBit, 0x07);
  Cell(kCellOptions) =
      SetOrClear(Cell(kCellOptions), yes(MsrOption::GoodReadBeep), kGoodReadBeepBit, 0x7F);
  Cell(kCellErrorBeep) = SetOrClear(Cell(kCellErrorBeep), yes(MsrOption::ErrorBeep), 0x01, 0xFE);
  Cell(kCellOptions) =
      SetOrClear(Cell(kCellOptions), yes(MsrOption::MsrFunction), kMsrFunctionBit, 0xFB);
  Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), yes(MsrOption::Track1), kTrack1Bit, 0xFE);
  Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), yes(MsrOption::Track2), kTrack2Bit, 0xFD);
  Cell(kCellTracks) = SetOrClear(Cell(kCellTracks), yes(MsrOption::Track3), kTrack3Bit, 0xFB);
  int32_t &format = Cell(kCellOutputFormat);
  format =
      SetOrClear(format, Selected(MsrOption::OutputFormat) == kSendAsScancode, kScancodeBit, 0x0E);
  format = SetOrClear(format, Selected(MsrOption::OutputWay) == kMakeOnly, kMakeOnlyBits, 0x0D);
  format = SetOrClear(format, Selected(MsrOption::OutputWay) == kBreakOnly, kBreakOnlyBits, 0x0B);
  tables_.StoreMsrArea();
}

}  // namespace vane::magvane
