/*
 * Converts between the text a settings field shows and the key codes stored in its cells, using a
 * token table that names keys in braces. BuildTokenTable fills the table for the firmware layout.
 * DecodeKeyText turns cells into text through TokenForCode, and EncodeKeyText turns text back into
 * cells. KeyTextLength and CheckLength bound how many cells a text takes before it is encoded. The
 * hex helpers read and show single scan-code bytes.
 */
#include "magvane/model/key_tokens.h"

#include "common/text.h"

#include <cstdio>

namespace vane::magvane {

namespace {

constexpr int32_t kFirstNamedKeyCode = 128;  // codes from here on are named keys only
constexpr int kTrackFieldLimit = 8;          // track and JIS II fields

// The control characters after "{CR}", the same in both layouts.
void AddCtrlTokens(TokenTable &t, int &i) {
  // Codes follow each letter's place in the alphabet: Ctrl a is 1, Ctrl g is 7 and Ctrl n is 14.
  // Codes 8 to 13 get their own names, with 13 being Enter.
  for (char c = 'a'; c <= 'g'; ++c) {
    t[i++] = {std::string("{Ctrl ") + c + "}", c - 'a' + 1};
  }
  t[i++] = {"{Back Space}", 8};
  t[i++] = {"{Tab}", 9};
  t[i++] = {"{Ctrl j}", 10};
  t[i++] = {"{Ctrl k}", 11};
  t[i++] = {"{Ctrl l}", 12};
  t[i++] = {"{Enter (L)}", 13};
  for (char c = 'n'; c <= 'z'; ++c) {
    t[i++] = {std::string("{Ctrl ") + c + "}", c - 'a' + 1};
  }
  t[i++] = {"{ESC}", 27};
  t[i++] = {"{Ctrl \\}", 28};
}

void AddNamedKeys(TokenTable &t, int &i) {
  static const char *const kNames[] = {"{Shift L}", "{Shift R}", "{Ctrl L}",
                                       "{Ctrl R}",  "{Alt L}",   "{Alt R}"};
  // Named keys take consecutive codes from 144: the six modifiers get 144..149, F1..F12 get
  // 150..161, the navigation keys 162..173, Num 0..9 174..183 and the five keypad signs 184..188.
  int32_t code = 144;
  for (const char *n : kNames) {
    t[i++] = {n, code++};
  }
  for (int f = 1; f <= 12; ++f) {
    t[i++] = {"{F" + std::to_string(f) + "}", code++};
  }
  static const char *const kNav[] = {"{PrintScrn}", "{Pause}",  "{Insert}", "{Home}",
                                     "{Page Up}",   "{Delete}", "{End}",    "{Page Down}",
                                     "{Up}",        "{Left}",   "{Down}",   "{Right}"};
  for (const char *n : kNav) {
    t[i++] = {n, code++};
  }
  for (int d = 0; d <= 9; ++d) {
    t[i++] = {"{Num " + std::to_string(d) + "}", code++};
  }
  for (const char *n : {"{Num .}", "{Num /}", "{Num *}", "{Num -}", "{Num +}"}) {
    t[i++] = {n, code++};
  }
}

bool StartsWith(const std::string &text, size_t pos, const std::string &prefix) {
  return text.compare(pos, prefix.size(), prefix) == 0;
}

}  // namespace

TokenTable BuildTokenTable(bool fw200) {
  TokenTable t{};
  int i = 0;
  // "{CR}" is entry 0 and TokenForCode takes the first match, so code 13 decodes as "{CR}" and
  // never as "{Enter (L)}".
  t[i++] = {"{CR}", 13};
  // The 2.00 layout's named keys come right after "{CR}".
  if (fw200) {
    AddNamedKeys(t, i);
  }
  AddCtrlTokens(t, i);
  return t;
}

std::string TokenForCode(const TokenTable &tokens, int32_t &cell) {
  for (const TokenEntry &e : tokens) {
    if (e.code == cell) {
      return e.text;
    }
  }
  // This is reached only after the search finds no entry, so with the 1.90 table every code from
  // 128 up is cleared.
  if (cell >= kFirstNamedKeyCode) {
    cell = 0;
    return std::string(1, '\0');
  }
  if (cell < 0) {
    return std::string(1, '\0');
  }
  return std::string(1, static_cast<char>(cell));
}

std::string DecodeKeyText(const TokenTable &tokens, std::span<int32_t> table, int start,
                          int count) {
  std::string text;
  for (int i = start; i < start + count; ++i) {
    // A cell outside the table ends the text early instead of being read.
    if (i < 0 || static_cast<size_t>(i) >= table.size()) {
      break;
    }
    text += TokenForCode(tokens, table[i]);
  }
  // A text box shows the text up to its first character of code 0.
  return text.substr(0, text.find('\0'));
}

void EncodeKeyText(const TokenTable &tokens, Dialogs &dialogs, std::span<int32_t> table, int start,
                   const std::string &text, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    const int cell = start + i;
    if (cell < 0 || static_cast<size_t>(cell) >= table.size()) {
      break;
    }
    // Each cell is cleared before it is filled, so a short text leaves the rest of the field at 0.
    table[cell] = 0;
    if (pos >= text.size()) {
      continue;
    }
    if (text[pos] == '{') {
      const TokenEntry *match = nullptr;
      for (const TokenEntry &e : tokens) {
        // An empty entry matches any brace that no real token took.
        if (StartsWith(text, pos, e.text)) {
          match = &e;
          break;
        }
      }
      // pos is not advanced here, so the same brace is met again for each remaining cell, and each
      // of those cells stays 0.
      if (match == nullptr) {
        dialogs.MessageBox(kNoSuchKey, "", Icon::Information, Buttons::Ok);
        continue;
      }
      table[cell] = match->code;
      if (match->text.empty()) {
        // Nothing is consumed, so every further cell of the field stays 0.
        pos = text.size();
      }
      pos += match->text.size();
      continue;
    }
    // Plain characters are stored by their unsigned byte value, so a character above 127 gets a
    // code from 128 to 255 instead of a negative one.
    table[cell] = static_cast<unsigned char>(text[pos]);
    ++pos;
  }
}

int KeyTextLength(const TokenTable &tokens, const std::string &text) {
  std::string reduced = text;
  // Each token is replaced by one character, so "{F1}AB" counts as 3. The search resumes just past
  // the inserted character, so that character is not scanned again.
  for (const TokenEntry &e : tokens) {
    if (e.text.empty()) {
      continue;
    }
    const std::string code(1, static_cast<char>(e.code));
    for (size_t at = reduced.find(e.text); at != std::string::npos;
         at = reduced.find(e.text, at + code.size())) {
      reduced.replace(at, e.text.size(), code);
    }
  }
  return static_cast<int>(reduced.size());
}

bool CheckLength(const TokenTable &tokens, Dialogs &dialogs, const std::string &text, int field,
                 int preambleLength) {
  // Fields 0 and 1 take the layout's preamble length, which is 8 in the 2.00 layout and 3 in the
  // 1.90 layout.
  const int limit = field <= 1 ? preambleLength : kTrackFieldLimit;
  if (KeyTextLength(tokens, text) <= limit) {
    return true;
  }
  dialogs.MessageBox("Bad Input! " + ValueForMessage(text) + "  It is only allowed no more than " +
                         std::to_string(limit) + " characters to enter.",
                     "Error", Icon::Error, Buttons::Ok);
  return false;
}

bool CheckHexByte(Dialogs &dialogs, const std::string &text) {
  // Length is checked first, then every character must be a hex digit. So "1G" and "123" fail,
  // while "" and "0a" pass.
  bool ok = text.size() < 3;
  for (char c : text) {
    ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
  }
  if (!ok) {
    dialogs.MessageBox(kHexByteOnly, "", Icon::Information, Buttons::Ok);
  }
  return ok;
}

int HexDigitValue(char c) {
  // A negative result from HexDigit is treated as 0.
  const int value = HexDigit(c);
  return value < 0 ? 0 : value;
}

int ParseHexByte(const std::string &text) {
  if (text.size() == 1) {
    return HexDigitValue(text[0]);
  }
  if (text.size() == 2) {
    return 16 * HexDigitValue(text[0]) + HexDigitValue(text[1]);
  }
  return 0;
}

std::string ScanCellText(int32_t value) {
  if (value == 0) {
    return {};
  }
  char buf[16];
  // The value is printed as unsigned, so a negative cell shows all eight hex digits of its 32-bit
  // pattern.
  std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(value));
  return buf;
}

}  // namespace vane::magvane
