#pragma once

#include <cstddef>
#include <string>

namespace vane {

// Value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c);

// The text without the blanks at either end.
std::string TrimBlanks(const std::string &text);

// Latin-1 bytes (reader text) as UTF-8, the encoding of what a message box shows.
std::string Latin1ToUtf8(const std::string &latin1);

inline constexpr size_t kShownValueLimit = 40;

// A value a message quotes (a typed entry, a field of a file), as UTF-8 that stays readable
// whatever it holds: its first kShownValueLimit characters, "…" after a cut, and every byte
// that is no printable Latin-1 character as \xNN.
std::string ValueForMessage(const std::string &latin1);

}  // namespace vane
