#pragma once

#include <string>

namespace vane {

// Value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c);

// The text without the blanks at either end.
std::string TrimBlanks(const std::string &text);

}  // namespace vane
