#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "magvane/model/config_tables.h"
#include "platform/dialogs.h"

namespace vane::magvane {

// Option groups of the basic settings window, one per frame of option buttons.
enum class MsrOption {
  Sentinels,     // "Transmit Sentinels": Yes, No
  Track1,        // "MSR Track 1 Data Output": Enable, Disable
  Track2,        // "MSR Track 2 Data Output": Enable, Disable
  Track3,        // "MSR Track 3 Data Output": Enable, Disable
  GoodReadBeep,  // "Beep after Good Read": Yes, No
  ErrorBeep,     // "Msr Error Beep": Yes, No
  Lrc,           // "LRC Output": Yes, No
  OutputFormat,  // "MSR Preamble and Postamble Output Format": Send as Character, Send as Scancode
  OutputWay,     // "MSR Data Output Way": Make/Break Code, Make Code Only, Break Code Only
  MsrFunction,   // "Msr Function ": Enable, Disable (never shown)
};
inline constexpr int kMsrOptionCount = 10;

// Choice indexes within a group, in the order the buttons appear.
inline constexpr int kNoChoice = -1;
inline constexpr int kYes = 0;  // also "Enable"
inline constexpr int kNo = 1;   // also "Disable"
inline constexpr int kSendAsCharacter = 0;
inline constexpr int kSendAsScancode = 1;
inline constexpr int kMakeBreak = 0;
inline constexpr int kMakeOnly = 1;
inline constexpr int kBreakOnly = 2;

// One option button of a frame: the cell becomes (cell AND keep) OR set when it is chosen, and
// the refresh selects it when the frame's bits of the cell equal set.
struct OptionChoice {
  const char *caption = "";
  int32_t set = 0;
  int32_t keep = 0;
};
inline constexpr int32_t kKeepAll = -1;  // a choice that only sets bits keeps the whole cell

// A frame of option buttons on the basic window and the MsrTable bits it shows.
struct MsrOptionRow {
  MsrOption option;
  const char *caption;  // the frame caption
  int cell;
  int32_t mask;  // the bits the refresh reads
  std::array<OptionChoice, 3> choices;
  int choiceCount;
  bool onlyFw200;  // shown only with the 2.00 layout
};

// The option frames, indexed by MsrOption.
const std::array<MsrOptionRow, kMsrOptionCount> &MsrOptionRows();
const MsrOptionRow &OptionRow(MsrOption option);
// The choice the refresh selects for a cell value; kNoChoice when no choice fits.
int ChoiceForCell(const MsrOptionRow &row, int32_t cell);

inline constexpr int kLanguageCount = 8;
inline constexpr std::array<const char *, kLanguageCount> kLanguages = {
    "US", "UK", "FRANCE", "GERMANY", "SPAIN", "ITALY", "SWEDEN", "JAPAN"};

inline constexpr const char *kLanguageCaption = "Language Settings";
inline constexpr const char *kDelayCaption = "MSR Data Output Delay in ms";
inline constexpr int32_t kLanguageBase = 48;  // the language cell holds '0' + the list position

// The list position the refresh selects for a language cell: '1' to '7' pick UK to JAPAN,
// anything else US.
int LanguagePositionForCell(int32_t cell);
// The delay box's text for a cell: its two nibbles as characters from '0' up, one character
// below 10, so 0x25 shows 25 and 0x1A shows 1:.
std::string DelayTextForCell(int32_t cell);

inline constexpr const char *kDelayNotNumeric = "Should be all numeric";
inline constexpr const char *kDelayTooLarge = "Should be small then 99 ";

// What the basic MSR settings window shows and how each choice reaches MsrTable. The window
// only mirrors this state; every choice is written into the table the moment it is made.
class MsrSettingsForm {
 public:
  MsrSettingsForm(ConfigTables &tables, Dialogs &dialogs);

  // A click on a choice: selects it and applies its effect, also when it was selected already.
  void Click(MsrOption option, int choice);
  // A change of the delay box's text (typed or set by the refresh).
  void ChangeDelayText(const std::string &text);
  // Picking a language from the list: only the selection changes; the cell is taken from it by
  // the closing steps and by "Program Device ".
  void ChooseLanguage(int position);
  // Typing in the language box: the text is no list item, so the cell becomes 47.
  void TypeLanguage(const std::string &text);

  // MSRP1FSetting: fills the form from MsrTable. Selecting a choice that is not yet selected
  // acts as a click on it.
  void Refresh();
  // The closing steps of "Previous Menu" up to storing the MSR area (the window then closes).
  void ClosingSteps();
  // Cell 68 from the language selection (typed text gives 47).
  void StoreLanguage();

  int Selected(MsrOption option) const { return selected_[static_cast<int>(option)]; }
  const std::string &DelayText() const { return delayText_; }
  int LanguagePosition() const { return languagePosition_; }
  const std::string &LanguageText() const { return languageText_; }

 private:
  void Select(MsrOption option, int choice);
  void SetDelayText(const std::string &text);
  void SelectLanguage(int position);
  void ApplyEffect(MsrOption option, int choice);
  // A refresh's selection: a click only when the choice is not selected yet.
  void SelectByRefresh(MsrOption option, int choice);
  int32_t &Cell(int index) { return tables_.MsrTable[index]; }

  ConfigTables &tables_;
  Dialogs &dialogs_;
  std::array<int, kMsrOptionCount> selected_;
  std::string delayText_;
  int languagePosition_ = kNoChoice;
  std::string languageText_;
};

}  // namespace vane::magvane
