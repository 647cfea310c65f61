#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The settings catalogue: a reader's configuration as named settings, the way the windows show
// them, with every bit of every byte accounted for. Verification, history, compare, export and
// print all speak of configurations through it.
//
//   const Catalogue now = Describe(ReaderFamily::Fw200, bytes);     // bytes: 256 of them
//   for (const Setting &s : now) out << s.group << " / " << s.Line() << "\n";
//   for (const SettingDifference &d : Compare(ReaderFamily::Fw200, sent, readBack)) ...
//
// Groups and names are the captions of the windows' frames and rows, without trailing blanks:
//
// - 2.00 and 1.90 readers (magvane, 256 bytes): group "Msr Setting" holds "Language Settings",
//   "MSR Data Output Delay in ms" and the option frames ("MSR Track 2 Data Output: Enable"; the
//   never shown "Msr Function" too, "LRC Output" only with the 2.00 layout); group
//   "Preamble / Postamble Characters" holds the ten character fields in key tokens of the
//   layout ("Track 1 Preamble: {F1}AB"); group "SCAN CODES for Preamble and Postamble (SCAN Set
//   2)" the ten scan-code sequences as two-digit hexadecimal bytes ("Msr  Preamble: E0 1C").
// - 1.7 readers (eepvane, 128 bytes): one group per frame of the item rows ("Common Setting",
//   "Code 39", ..., "Parity Check"), each item under its row label with the value its row shows
//   ("NO"/"YES", the chosen entry, the number, the text in tokens or "<hh>" groups); items 1 and
//   2 hold no byte. The scan-code switch is "Scan Codes (SCAN SET 2)" in the frame
//   "Preamble/Postamble Setting".
// - Both: every byte no setting covers is "Byte N: 0xXX" in the group "Other bytes"; the bits of
//   a byte that its settings leave over are "Byte N, other bits: 0xXX" (the byte with the
//   settings' bits cleared).
//
// A value the window cannot show exactly (a language code outside the list, a delay that is no
// decimal number, a text with bytes after its end, a choice byte the encoder would never write)
// is shown as the window shows it followed by the stored bytes in parentheses, "US (0x00)",
// so that two configurations that differ never look the same.
namespace vane::settings {

enum class ReaderFamily {
  Fw200,  // magvane, 256 bytes, 8-character data preamble and postamble at cells 3 and 11
  Fw190,  // magvane, 256 bytes, 3-character data preamble and postamble at cells 50 and 53
  Fw17,   // eepvane, the 128-byte EEPROM
};

// Bytes in a configuration of the family: 256 or 128.
size_t ConfigurationSize(ReaderFamily family);
// Magvane's layout switch as a family: Fw200Mode true gives Fw200.
ReaderFamily FamilyForLayout(bool fw200Mode);

inline constexpr const char *kOtherBytesGroup = "Other bytes";

struct Setting {
  std::string group;
  std::string name;
  std::string value;                // the value text, as the window shows it
  std::vector<int> bytes;           // configuration byte indexes it covers, increasing
  uint8_t mask = 0xFF;              // the bits of each of those bytes that belong to it
  std::vector<uint8_t> storedBits;  // those bits as stored: byte AND mask, one per byte

  // "name: value", the line export and messages use.
  std::string Line() const;
};
using Catalogue = std::vector<Setting>;

// The configuration as settings, in the windows' order, "Other bytes" last in byte order. The
// list's shape (entries, names, bytes, masks) depends only on the family; a configuration
// shorter than ConfigurationSize reads as zero where it ends, longer is cut.
Catalogue Describe(ReaderFamily family, std::span<const uint8_t> configuration);
// The same from program tables of 32-bit cells (MsrTable, EepromImage), each cut to its low
// byte as it is when sent to the reader.
Catalogue DescribeCells(ReaderFamily family, std::span<const int32_t> cells);

struct SettingDifference {
  Setting before;
  Setting after;
};

// The settings whose stored bits differ, in catalogue order. Both catalogues must come from the
// same family; entries are matched by position.
std::vector<SettingDifference> Compare(const Catalogue &before, const Catalogue &after);
std::vector<SettingDifference> Compare(ReaderFamily family, std::span<const uint8_t> before,
                                       std::span<const uint8_t> after);

// For a family's describer: collects the settings of one configuration in the windows' order;
// the bits no setting took become "Other bytes" at Finish.
class CatalogueBuilder {
 public:
  explicit CatalogueBuilder(std::span<const int32_t> cells);

  int32_t Cell(int index) const { return cells_[static_cast<size_t>(index)]; }
  std::span<const int32_t> Cells(int first, int count) const {
    return {cells_.data() + first, static_cast<size_t>(count)};
  }

  // A setting covering the masked bits of count bytes from first (none for count 0). exact: the
  // value text determines the covered bits; otherwise the stored bytes follow it, "(0x05)".
  void Add(const std::string &group, const std::string &name, std::string value, int first,
           int count, uint8_t mask, bool exact);
  Catalogue Finish();

 private:
  std::vector<int32_t> cells_;
  std::vector<uint8_t> taken_;
  Catalogue list_;
};

// Two upper-case hexadecimal digits of the low byte: "0A".
std::string HexByte(int value);

}  // namespace vane::settings
