#pragma once

#include <string>

#include "platform/dialogs.h"

namespace vane::eepvane {

// Stored characters to display text: control characters with a token become the token.
std::string TextToTokens(const std::string &text);

// An entry of the pre/postamble dialog to its value text: tokens become their control
// characters ("{CTRL-M}" included, as code 13), then the entry is checked against the item's
// limits in the notation scanInput names (1: "<hh>" groups, 0: characters). On a fault the
// message box says why (title "Error") and the result is empty.
std::string TokensToText(const std::string &entry, int item, int scanInput, Dialogs &dialogs);

// True for exactly one of "0".."9", "A".."F".
bool IsHexDigit(const std::string &ch);

}  // namespace vane::eepvane
