/*
 * Translates between stored control characters and the brace tokens the pre/postamble dialog
 * shows, and checks dialog entries against each item's limits. TextToTokens applies the display
 * table. TokensToText applies the entry table, measures the result, and then either returns it or
 * shows an error box and returns empty. An empty entry also returns empty, without a message.
 */
#include "eepvane/model/tokens.h"

#include <cctype>

#include "common/text.h"

namespace vane::eepvane {

namespace {

// Pairs a control-character code with the token text used for it.
struct Token {
  char code;
  const char *text;
};

// Display order: the replacement of stored characters by their tokens.
constexpr Token kDisplayTokens[] = {
    {8, "{BACKSPACE}"}, {9, "{TAB}"},     {13, "{ENTER}"},  {27, "{ESC}"},    {1, "{CTRL-A}"},
    {2, "{CTRL-B}"},    {3, "{CTRL-C}"},  {4, "{CTRL-D}"},  {5, "{CTRL-E}"},  {6, "{CTRL-F}"},
    {7, "{CTRL-G}"},    {10, "{CTRL-J}"}, {11, "{CTRL-K}"}, {12, "{CTRL-L}"}, {14, "{CTRL-N}"},
    {15, "{CTRL-O}"},   {16, "{CTRL-P}"}, {17, "{CTRL-Q}"}, {18, "{CTRL-R}"}, {19, "{CTRL-S}"},
    {20, "{CTRL-T}"},   {21, "{CTRL-U}"}, {22, "{CTRL-V}"}, {23, "{CTRL-W}"}, {24, "{CTRL-X}"},
    {25, "{CTRL-Y}"},   {26, "{CTRL-Z}"},
};

// Entry order: the replacement of typed tokens by their codes. The dialog offers "{CTRL-M}",
// so it is read as the carriage return it names, like "{ENTER}".
constexpr Token kEntryTokens[] = {
    {1, "{CTRL-A}"},  {2, "{CTRL-B}"},  {3, "{CTRL-C}"},    {4, "{CTRL-D}"},  {5, "{CTRL-E}"},
    {6, "{CTRL-F}"},  {7, "{CTRL-G}"},  {8, "{BACKSPACE}"}, {10, "{CTRL-J}"}, {11, "{CTRL-K}"},
    {12, "{CTRL-L}"}, {13, "{CTRL-M}"}, {14, "{CTRL-N}"},   {15, "{CTRL-O}"}, {16, "{CTRL-P}"},
    {17, "{CTRL-Q}"}, {18, "{CTRL-R}"}, {19, "{CTRL-S}"},   {20, "{CTRL-T}"}, {21, "{CTRL-U}"},
    {22, "{CTRL-V}"}, {23, "{CTRL-W}"}, {24, "{CTRL-X}"},   {25, "{CTRL-Y}"}, {26, "{CTRL-Z}"},
    {9, "{TAB}"},     {13, "{ENTER}"},  {27, "{ESC}"},
};

// pos moves past the inserted text, so a replacement is never searched again: replacing "a" by
// "aa" in "a" gives "aa" instead of looping.
std::string ReplaceAll(std::string s, const std::string &from, const std::string &to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
  return s;
}

// A refusal returns the same empty value that an empty entry does.
std::string Fail(Dialogs &dialogs, const std::string &text) {
  dialogs.MessageBox(text, "Error", Icon::Error, Buttons::Ok);
  return "";
}

}  // namespace

std::string TextToTokens(const std::string &text) {
  std::string out = text;
  for (const Token &t : kDisplayTokens) {
    out = ReplaceAll(out, std::string(1, t.code), t.text);
  }
  return out;
}

// Only single upper-case characters match, so "a" and "0A" are false; the caller upper-cases each
// character before asking.
bool IsHexDigit(const std::string &ch) {
  static const char *const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                        "8", "9", "A", "B", "C", "D", "E", "F"};
  for (const char *d : kDigits) {
    if (ch == d) {
      return true;
    }
  }
  return false;
}

std::string TokensToText(const std::string &entry, int item, int scanInput, Dialogs &dialogs) {
  std::string t = entry;
  for (const Token &tok : kEntryTokens) {
    t = ReplaceAll(t, tok.text, std::string(1, tok.code));
  }
  // The length is counted after token replacement, so each token counts as one character:
  // "{ENTER}AB" is 3 long and fits item 9.
  const size_t n = t.size();
  if (n == 0) {
    return "";
  }
  const bool shortMsrField = item == 65 || item == 66;
  const bool trackField = item >= 67 && item <= 72;
  if (scanInput == 1) {
    // Each scan code is a four-character "<hh>" group, so "<0D><0A>" is two groups.
    if (n % 4 != 0) {
      return Fail(dialogs, "Bad Input! " + ValueForMessage(t) +
                               "  It is not the right input format. Please try again.");
    }
    const size_t groups = n / 4;
    if (shortMsrField && groups >= 7) {
      return Fail(dialogs,
                  "Bad Input! " + ValueForMessage(t) + "  Please enter less than 6 scan codes.");
    }
    if (trackField && groups >= 9) {
      return Fail(dialogs,
                  "Bad Input! " + ValueForMessage(t) + "  Please enter less than 8 scan codes.");
    }
    // Items outside 65..72 get only the length check, not the group format check.
    if (!shortMsrField && !trackField) {
      return t;
    }
    for (size_t i = 1; i <= n; ++i) {
      const char c = t[i - 1];
      // Positions count from 1: the first character of each group must be '<' and the fourth '>'.
      // The middle two must be hexadecimal digits in either case, so "<0d>" passes and "<0G>" is
      // refused.
      if (i % 4 == 1 || i % 4 == 0) {
        if (c != (i % 4 == 1 ? '<' : '>')) {
          return Fail(dialogs, "Bad Input  " + ValueForMessage(t));
        }
      } else if (!IsHexDigit(std::string(
                     1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))))) {
        return Fail(dialogs,
                    "Bad Input  " + ValueForMessage(t) + "  It's out of the range (00 - FF).");
      }
    }
    return t;
  }
  // In characters, items 9, 10, 65 and 66 take up to 3 and items 67..72 up to 8; other items have
  // no limit here.
  if ((item == 9 || item == 10 || shortMsrField) && n > 3) {
    return Fail(dialogs, "Bad Input! " + ValueForMessage(t) +
                             "  It is only allowed no more than 3 characters to enter.");
  }
  if (trackField && n > 8) {
    return Fail(dialogs, "Bad Input! " + ValueForMessage(t) +
                             "  It is only allowed no more than 8 characters to enter.");
  }
  return t;
}

}  // namespace vane::eepvane
