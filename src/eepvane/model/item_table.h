#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vane::eepvane {

inline constexpr int kFirstItem = 1;
inline constexpr int kLastItem = 78;          // the highest row number
inline constexpr int kScanCodeModeItem = 79;  // no row: the scan-code mode flag of byte 49
inline constexpr int kScanCodeModeByte = 49;
inline constexpr uint8_t kScanCodeModeMask = 0x10;
inline constexpr uint8_t kScanCodeModeClearMask = 0x0F;  // character mode keeps the low bits
// The label of the scan-code switch (Combo5) beside the pre/postamble rows.
inline constexpr const char *kScanCodeModeLabel = "Scan Codes (SCAN SET 2)";

// Items with a chooser of their own outside the row, and the number of that chooser.
inline constexpr int kCountryItem = 5;     // Combo1
inline constexpr int kReaderTypeItem = 6;  // Combo2
inline constexpr int kStartCodeItem = 19;  // Combo3
inline constexpr int kStopCodeItem = 20;   // Combo4
inline constexpr int kItemCombos = 4;      // Combo1..Combo4 stand for rows
inline constexpr int kScanCodeCombo = 5;   // Combo5, the scan-code switch, stands for no row

// Items the reader's output for a swipe follows.
inline constexpr int kKeyDelayItem = 3;           // "Time Delay Of Key Storkes (ms)"
inline constexpr int kEnableMsrItem = 60;         // "Enable MSR Function"
inline constexpr int kSendSentinelsItem = 61;     // "Send Start/Stop Code"
inline constexpr int kTrack1ReaderItem = 62;      // "Enable Track 1 Reader"; 2 and 3 follow
inline constexpr int kMsrPreambleItem = 65;       // "MSR Preamble Characters"
inline constexpr int kMsrPostambleItem = 66;      // "MSR Postamble Characters"
inline constexpr int kTrack1PreambleItem = 67;    // "MSR Preamble Of Track 1"; 2 and 3 follow
inline constexpr int kTrack1PostambleItem = 70;   // "MSR Postamble Of Track 1"; 2 and 3 follow
inline constexpr int kSendIfAnyTrackOkItem = 74;  // "Send If Any Track OK"

// How a row shows its value and how ApplyItem encodes it.
enum class ItemKind {
  Fixed,         // items 1, 2: one fixed entry, never changed or sent
  Bit,           // "NO", "YES"
  Number,        // two decimal digits as two nibbles
  Text,          // pre/postamble characters or scan codes
  Country,       // item 5: 0x30 + position in byte 68
  ReaderType,    // item 6: 0x31 + position in byte 69
  ScannerType,   // item 8: "Trigger", "Auto Detect" in byte 126
  StartStop,     // items 19, 20: the character of the chosen entry
  Supplemental,  // items 47, 51, 55, 59: the chosen number 0, 2 or 5
};

struct ItemInfo {
  int item = 0;
  std::string tabControl;    // "SSTab2" (visible) or "SSTab1" (the barcode pages)
  std::string frameName;     // object name of the frame: "Frame1", "frame3(11)", ...
  std::string frameCaption;  // caption at design; the settings catalogue groups by it
  std::string label;
  ItemKind kind = ItemKind::Fixed;
  std::vector<std::string> choices;  // entries of lstItem and the chooser; empty: edit value
  int byte = -1;                     // EEPROM byte (first byte of a text); -1: none
  uint8_t setMask = 0;               // bit items: bits YES sets
  uint8_t clearMask = 0;             // bit items: bits NO keeps
  int settingCode = -1;              // -1: the item is never sent
  int fieldLength = 0;               // text items: bytes of the field
  std::string chooser;               // "cb(n)", "Combo1".."Combo4", or empty
  std::string button;                // "Write" or "Edit"

  // MSR texts may be entered as scan codes; the barcode texts 9 and 10 never.
  bool AllowsScanCodes() const { return kind == ItemKind::Text && item >= 65; }
  // k of the item's chooser Combo k; 0 when the row has its own cb(n) or no chooser.
  int ComboNumber() const;
};

// Row n for n = 1..78; ItemTable()[0] is an empty placeholder.
const std::vector<ItemInfo> &ItemTable();
const ItemInfo &Item(int n);
// Item whose text field ends at lastByte, 0 when none does.
int TextItemEndingAt(int lastByte);
// The text item whose field holds the byte; nullptr when the byte is no text byte.
const ItemInfo *TextItemAt(int byte);
// The item that Combo k (1..4) stands for; 0 for any other k.
int ComboItem(int k);
// The rows of a frame, top to bottom.
std::vector<int> ItemsInFrame(const std::string &frameName);
// Items of a kind in increasing number; texts only those that may (or may not) be scan codes.
std::vector<int> ItemsOfKind(ItemKind kind);
std::vector<int> TextItems(bool scanCodesAllowed);
// Items in the order gorefresh copies their lists into their cb(n) choosers.
const std::vector<int> &RefreshedChoiceItems();

}  // namespace vane::eepvane
