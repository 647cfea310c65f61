#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/dialogs.h"

namespace vane::magvane {

inline constexpr int kTokenCount = 74;
// Entries the 1.90 layout fills (control characters only); the rest stay empty.
inline constexpr int kTokenCount190 = 29;

// One named key: its text in braces and the key code stored for it. Empty text: no entry.
struct TokenEntry {
  std::string text;
  int32_t code = 0;
};
using TokenTable = std::array<TokenEntry, kTokenCount>;

inline constexpr const char *kNoSuchKey = "No find such key ";
inline constexpr const char *kHexByteOnly = "Value should be only one byte hexidecimal";

// The token table of the 2.00 layout (74 entries) or the 1.90 layout (29, the rest empty).
TokenTable BuildTokenTable(bool fw200);

// Text of one cell: the first token with that code; else, for 128 and more, the cell is set to
// 0 and the result is the character of code 0; else the character itself. A negative value
// (possible only from a file) gives the character of code 0 and is left as it is.
std::string TokenForCode(const TokenTable &tokens, int32_t &cell);

// The text of cells start .. start + count - 1 as a text box shows it: it ends at the first
// character of code 0. Cells of 128 and more that are no token are set to 0 on the way.
std::string DecodeKeyText(const TokenTable &tokens, std::span<int32_t> table, int start, int count);

// Writes exactly count cells from start. A brace that starts no token brings "No find such key "
// once per remaining position (2.00 layout) or ends the field silently (1.90 layout).
void EncodeKeyText(const TokenTable &tokens, Dialogs &dialogs, std::span<int32_t> table, int start,
                   const std::string &text, int count);

// Number of characters the text takes in a field, tokens counting one each.
int KeyTextLength(const TokenTable &tokens, const std::string &text);
// The length check of the advanced window's fields: field 0 and 1 (data preamble, postamble)
// allow preambleLength characters, fields 2 to 9 allow 8. Shows "Bad Input! ..." and returns
// false when the text is too long.
bool CheckLength(const TokenTable &tokens, Dialogs &dialogs, const std::string &text, int field,
                 int preambleLength);

// At most two hexadecimal digits (empty passes); otherwise shows the hex-byte message.
bool CheckHexByte(Dialogs &dialogs, const std::string &text);
// One or two characters as hexadecimal; any other length gives 0.
int ParseHexByte(const std::string &text);
// 'A'..'F' in either case give 10..15, a digit its value, anything else 0.
int HexDigitValue(char c);
// A scan-code cell as a box shows it: upper-case hexadecimal without leading zeros, empty for 0.
std::string ScanCellText(int32_t value);

}  // namespace vane::magvane
