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
// Cell 70 holds the error beep as a whole: 1 or 0.
constexpr int32_t kErrorBeepBit = 0x01;

constexpr MsrOptionRow YesNo(MsrOption option, const char *caption, int cell, int32_t bit,
                             const char *yes, const char *no) {
  return {option, caption, cell, bit, {{{yes, bit, kKeepAll}, {no, 0, ~bit & 0xFF}, {}}}, 2, false};
}

// Frames in MsrOption order.
constexpr std::array<MsrOptionRow, kMsrOptionCount> kOptionRows = {{
    YesNo(MsrOption::Sentinels, "Transmit Sentinels", kCellTracks, kSentinelsBit, "Yes", "No"),
    YesNo(MsrOption::Track1, "MSR Track 1 Data Output", kCellTracks, kTrack1Bit, "Enable",
          "Disable"),
    YesNo(MsrOption::Track2, "MSR Track 2 Data Output", kCellTracks, kTrack2Bit, "Enable",
          "Disable"),
    YesNo(MsrOption::Track3, "MSR Track 3 Data Output", kCellTracks, kTrack3Bit, "Enable",
          "Disable"),
    YesNo(MsrOption::GoodReadBeep, "Beep after Good Read", kCellOptions, kGoodReadBeepBit, "Yes",
          "No"),
    // Either choice replaces the whole cell.
    {MsrOption::ErrorBeep,
     "Msr Error Beep",
     kCellErrorBeep,
     kErrorBeepBit,
     {{{"Yes", 1, 0}, {"No", 0, 0}, {}}},
     2,
     false},
    {MsrOption::Lrc,
     "LRC Output",
     kCellOutputFormat,
     kLrcBit,
     {{{"Yes", kLrcBit, 0xF7}, {"No", 0, 0xF7}, {}}},
     2,
     true},
    // "Send as Character" masks with 0x0E and so also clears bits 0x10 to 0x80.
    {MsrOption::OutputFormat,
     "MSR Preamble and Postamble Output Format",
     kCellOutputFormat,
     kScancodeBit,
     {{{"Send as Character", 0, 0x0E}, {"Send as Scancode", kScancodeBit, kKeepAll}, {}}},
     2,
     false},
    {MsrOption::OutputWay,
     "MSR Data Output Way",
     kCellOutputFormat,
     kOutputWayMask,
     {{{"Make/Break Code", 0, 0xF9},
       {"Make Code Only", kMakeOnlyBits, 0xF9},
       {"Break Code Only", kBreakOnlyBits, 0xF9}}},
     3,
     false},
    YesNo(MsrOption::MsrFunction, "Msr Function ", kCellOptions, kMsrFunctionBit, "Enable",
          "Disable"),
}};

// The order in which the refresh selects the frames; a click may change the cell the next
// frame reads.
constexpr MsrOption kRefreshOrder[] = {
    MsrOption::Track1,      MsrOption::Track2,       MsrOption::Track3,    MsrOption::Sentinels,
    MsrOption::MsrFunction, MsrOption::GoodReadBeep, MsrOption::ErrorBeep, MsrOption::OutputFormat,
    MsrOption::OutputWay,   MsrOption::Lrc};

int32_t SetOrClear(int32_t cell, bool set, int32_t orBits, int32_t andMask) {
  return set ? (cell | orBits) : (cell & andMask);
}

}  // namespace

const std::array<MsrOptionRow, kMsrOptionCount> &MsrOptionRows() {
  return kOptionRows;
}

const MsrOptionRow &OptionRow(MsrOption option) {
  return kOptionRows[static_cast<size_t>(option)];
}

int ChoiceForCell(const MsrOptionRow &row, int32_t cell) {
  for (int i = 0; i < row.choiceCount; ++i) {
    if ((cell & row.mask) == row.choices[static_cast<size_t>(i)].set) {
      return i;
    }
  }
  return kNoChoice;
}

int LanguagePositionForCell(int32_t cell) {
  return cell >= kLanguageBase + 1 && cell < kLanguageBase + kLanguageCount ? cell - kLanguageBase
                                                                            : 0;
}

std::string DelayTextForCell(int32_t v) {
  std::string text;
  if (v > 9) {
    text += static_cast<char>(0x30 + (v & 0xF0) / 16);
    text += static_cast<char>(0x30 + (v & 0x0F));
  } else {
    text += static_cast<char>((0x30 + v) & 0xFF);
  }
  return text;
}

MsrSettingsForm::MsrSettingsForm(ConfigTables &tables, Dialogs &dialogs)
    : tables_(tables), dialogs_(dialogs) {
  selected_.fill(kNoChoice);
}

void MsrSettingsForm::Click(MsrOption option, int choice) {
  tables_.SettingsInvented = false;
  Select(option, choice);
}

void MsrSettingsForm::Select(MsrOption option, int choice) {
  selected_[static_cast<int>(option)] = choice;
  ApplyEffect(option, choice);
}

void MsrSettingsForm::ApplyEffect(MsrOption option, int choice) {
  const MsrOptionRow &row = OptionRow(option);
  if (choice < 0 || choice >= row.choiceCount) {
    return;
  }
  const OptionChoice &c = row.choices[static_cast<size_t>(choice)];
  Cell(row.cell) = (Cell(row.cell) & c.keep) | c.set;
}

void MsrSettingsForm::SelectByRefresh(MsrOption option, int choice) {
  if (Selected(option) != choice) {
    Select(option, choice);
  }
}

void MsrSettingsForm::ChangeDelayText(const std::string &text) {
  tables_.SettingsInvented = false;
  SetDelayText(text);
}

void MsrSettingsForm::SetDelayText(const std::string &text) {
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
  // The window also reports the selection it shows itself; only a new one is the person's.
  if (position >= 0 && position < kLanguageCount && position != languagePosition_) {
    tables_.SettingsInvented = false;
  }
  SelectLanguage(position);
}

void MsrSettingsForm::SelectLanguage(int position) {
  if (position < 0 || position >= kLanguageCount) {
    return;
  }
  languagePosition_ = position;
  languageText_ = kLanguages[position];
}

void MsrSettingsForm::TypeLanguage(const std::string &text) {
  tables_.SettingsInvented = false;
  languagePosition_ = kNoChoice;
  languageText_ = text;
  StoreLanguage();
}

void MsrSettingsForm::StoreLanguage() {
  Cell(kCellLanguage) = kLanguageBase + languagePosition_;
}

void MsrSettingsForm::Refresh() {
  // 0x1A shows "1:" and is then refused as not numeric. Setting an unchanged text does not count
  // as a change.
  const std::string text = DelayTextForCell(Cell(kCellDelay));
  if (text != delayText_) {
    SetDelayText(text);
  }
  // The cell is read again for every frame: the clicks before may have changed it.
  for (MsrOption option : kRefreshOrder) {
    const MsrOptionRow &row = OptionRow(option);
    const int choice = ChoiceForCell(row, Cell(row.cell));
    // Both output-way bits fit no choice: the selection stays as it is.
    if (choice != kNoChoice) {
      SelectByRefresh(option, choice);
    }
  }
  SelectLanguage(LanguagePositionForCell(Cell(kCellLanguage)));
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
