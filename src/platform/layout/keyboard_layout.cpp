/*
 * Shared keyboard pieces for all layout back-ends. A fixed wiring table is looked up by set-2 key.
 * KeyboardLayout::Type turns a character into key presses through the back-end's ControlKeyFor,
 * PressFor and DeadKeyFor on impl_. Set2Bytes gives a key's set-2 make or break bytes and Set2Text
 * their hex form. The reader's language list and the locale table each map to a layout name, with
 * "us" as the fallback. VisibleText shows the control characters of a text in braces.
 */
#include "platform/layout/keyboard_layout.h"

#include <cstdio>

#include "platform/layout/layout_backend.h"

// What every keyboard-layout back-end shares: the keyboard's wiring, the bytes of a key code,
// the reader's languages and the visible form of a text. The layouts themselves come from the
// system (xkb/ on Linux, win32/ on Windows).
namespace vane::platform {

namespace {

// Read only through KeyWiring and WireForSet2; the latter scans it in order, so for a key listed
// twice only its first entry is ever found.
constexpr KeyWire kWiring[] = {
    {0x76, 1, 0x01, false},       {0x16, 2, 0x02, false},          {0x1E, 3, 0x03, false},
    {0x26, 4, 0x04, false},       {0x25, 5, 0x05, false},          {0x2E, 6, 0x06, false},
    {0x36, 7, 0x07, false},       {0x3D, 8, 0x08, false},          {0x3E, 9, 0x09, false},
    {0x46, 10, 0x0A, false},      {0x45, 11, 0x0B, false},         {0x4E, 12, 0x0C, false},
    {0x55, 13, 0x0D, false},      {0x66, 14, 0x0E, false},         {0x0D, 15, 0x0F, false},
    {0x15, 16, 0x10, false},      {0x1D, 17, 0x11, false},         {0x24, 18, 0x12, false},
    {0x2D, 19, 0x13, false},      {0x2C, 20, 0x14, false},         {0x35, 21, 0x15, false},
    {0x3C, 22, 0x16, false},      {0x43, 23, 0x17, false},         {0x44, 24, 0x18, false},
    {0x4D, 25, 0x19, false},      {0x54, 26, 0x1A, false},         {0x5B, 27, 0x1B, false},
    {0x5A, 28, 0x1C, false},      {0x14, 29, 0x1D, false},         {0x1C, 30, 0x1E, false},
    {0x1B, 31, 0x1F, false},      {0x23, 32, 0x20, false},         {0x2B, 33, 0x21, false},
    {0x34, 34, 0x22, false},      {0x33, 35, 0x23, false},         {0x3B, 36, 0x24, false},
    {0x42, 37, 0x25, false},      {0x4B, 38, 0x26, false},         {0x4C, 39, 0x27, false},
    {0x52, 40, 0x28, false},      {0x0E, 41, 0x29, false},         {0x12, 42, 0x2A, false},
    {0x5D, 43, 0x2B, false},      {0x1A, 44, 0x2C, false},         {0x22, 45, 0x2D, false},
    {0x21, 46, 0x2E, false},      {0x2A, 47, 0x2F, false},         {0x32, 48, 0x30, false},
    {0x31, 49, 0x31, false},      {0x3A, 50, 0x32, false},         {0x41, 51, 0x33, false},
    {0x49, 52, 0x34, false},      {0x4A, 53, 0x35, false},         {0x59, 54, 0x36, false},
    {0x7C, 55, 0x37, true},       {0x11, 56, 0x38, false},         {0x29, 57, 0x39, false},
    {0x58, 58, 0x3A, false},      {0x05, 59, 0x3B, false},         {0x06, 60, 0x3C, false},
    {0x04, 61, 0x3D, false},      {0x0C, 62, 0x3E, false},         {0x03, 63, 0x3F, false},
    {0x0B, 64, 0x40, false},      {0x83, 65, 0x41, false},         {0x0A, 66, 0x42, false},
    {0x01, 67, 0x43, false},      {0x09, 68, 0x44, false},         {0x77, 69, 0x45, false},
    {0x7E, 70, 0x46, false},      {0x6C, 71, 0x47, true},          {0x75, 72, 0x48, true},
    {0x7D, 73, 0x49, true},       {0x7B, 74, 0x4A, true},          {0x6B, 75, 0x4B, true},
    {0x73, 76, 0x4C, true},       {0x74, 77, 0x4D, true},          {0x79, 78, 0x4E, true},
    {0x69, 79, 0x4F, true},       {0x72, 80, 0x50, true},          {0x7A, 81, 0x51, true},
    {0x70, 82, 0x52, true},       {0x71, 83, 0x53, true},          {0x61, 86, 0x56, false},
    {0x78, 87, 0x57, false},      {0x07, 88, 0x58, false},         {0x51, 89, 0x73, false},
    {0x13, 93, 0x70, false},      {0x64, 92, 0x79, false},         {0x67, 94, 0x7B, false},
    {0x6A, 124, 0x7D, false},     {0xE05A, 96, 0xE01C, true},      {0xE014, 97, 0xE01D, false},
    {0xE04A, 98, 0xE035, true},   {0xE07C, 99, 0xE037, false},     {0xE011, 100, 0xE038, false},
    {0xE06C, 102, 0xE047, false}, {0xE075, 103, 0xE048, false},    {0xE07D, 104, 0xE049, false},
    {0xE06B, 105, 0xE04B, false}, {0xE074, 106, 0xE04D, false},    {0xE069, 107, 0xE04F, false},
    {0xE072, 108, 0xE050, false}, {0xE07A, 109, 0xE051, false},    {0xE070, 110, 0xE052, false},
    {0xE071, 111, 0xE053, false}, {kPauseKey, 119, 0xE11D, false}, {0xE01F, 125, 0xE05B, false},
    {0xE027, 126, 0xE05C, false}, {0xE02F, 127, 0xE05D, false},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const KeyWire> KeyWiring() {
  return kWiring;
}

// Linear search; null when no entry has this set-2 key.
const KeyWire *WireForSet2(Set2Key key) {
  for (const KeyWire &w : kWiring) {
    if (w.set2 == key) {
      return &w;
    }
  }
  return nullptr;
}

// The presses to type c, in order, or nullopt when this layout cannot produce it. CR, Tab, Back
// Space and ESC are tried first as keys of their own, because as 13, 9, 8 and 27 they would
// otherwise become Ctrl m, Ctrl i, Ctrl h and Ctrl [ below.
std::optional<std::vector<KeyPress>> KeyboardLayout::Type(char32_t c) const {
  if (c == U'\r' || c == U'\t' || c == U'\b' || c == U'\x1b') {
    const std::optional<Set2Key> key = ControlKeyFor(*impl_, c);
    // A control key is pressed with no modifiers: the press is built with an empty modifier list.
    return key ? std::optional(std::vector<KeyPress>{{{}, *key}}) : std::nullopt;
  }
  // For example 0x03 gives 'a' + 2 = 'c', typed as Ctrl c, and 28 gives index 0, the backslash. 27
  // never gets here, since ESC is handled above, and '\n' (10) becomes Ctrl j.
  if (c >= 1 && c <= 0x1F) {
    // Ctrl with the key of the letter (or of the sign for 28 to 31) in this layout.
    const char32_t letter = c <= 26 ? U'a' + c - 1 : U"\\]^_"[c - 28];
    std::optional<KeyPress> p = PressFor(*impl_, letter);
    if (!p) {
      return std::nullopt;
    }
    // Ctrl goes first, ahead of any modifier the layout itself needs for that key, such as Shift.
    p->modifiers.insert(p->modifiers.begin(), kLeftCtrl);
    return std::vector<KeyPress>{*p};
  }
  if (std::optional<KeyPress> p = PressFor(*impl_, c)) {
    return std::vector<KeyPress>{*p};
  }
  // An accent the layout has only as a dead key: the dead key, then the space bar.
  const std::optional<KeyPress> dead = DeadKeyFor(*impl_, c);
  // The space is looked up only when a dead key exists; both must be found, or c cannot be typed.
  const std::optional<KeyPress> blank = dead ? PressFor(*impl_, U' ') : std::nullopt;
  if (dead && blank) {
    return std::vector<KeyPress>{*dead, *blank};
  }
  return std::nullopt;
}

// Builds the make bytes as an optional E0 prefix and the code byte, and the break bytes as the
// prefix, F0 and the code. Pause has a fixed make sequence and no break bytes at all, so its break
// is an empty vector.
std::vector<uint8_t> Set2Bytes(Set2Key key, bool make) {
  if (key == kPauseKey) {
    if (!make) {
      return {};
    }
    return {0xE1, 0x14, 0x77, 0xE1, 0xF0, 0x14, 0xF0, 0x77};
  }
  std::vector<uint8_t> bytes;
  if ((key & 0xFF00) == kExtended) {
    bytes.push_back(0xE0);
  }
  if (!make) {
    bytes.push_back(0xF0);
  }
  bytes.push_back(static_cast<uint8_t>(key & 0xFF));
  return bytes;
}

// Uppercase two-digit hex separated by single spaces, so the bytes F0 and 1C give "F0 1C". For
// Pause's break, which has no bytes, the text is empty.
std::string Set2Text(Set2Key key, bool make) {
  std::string text;
  for (uint8_t b : Set2Bytes(key, make)) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    text += (text.empty() ? "" : " ") + std::string(buf);
  }
  return text;
}

// Built once on first use. The order is the language position that LayoutForLanguage indexes, and
// the middle string of each entry is the layout name it returns.
const std::vector<LanguageLayout> &ReaderLanguages() {
  static const std::vector<LanguageLayout> languages = {
      {"US", "us", "00000409"},      {"UK", "gb", "00000809"},    {"FRANCE", "fr", "0000040C"},
      {"GERMANY", "de", "00000407"}, {"SPAIN", "es", "0000040A"}, {"ITALY", "it", "00000410"},
      {"SWEDEN", "se", "0000041D"},  {"JAPAN", "jp", "00000411"}};
  return languages;
}

// Negative or past-the-end positions fall back to "us"; position 2 gives "fr".
std::string LayoutForLanguage(int position) {
  const auto &languages = ReaderLanguages();
  return position >= 0 && position < static_cast<int>(languages.size())
             ? languages[static_cast<size_t>(position)].layout
             : "us";
}

std::string LayoutForLocale(const std::string &locale) {
  // The territory says more about a keyboard than the language: en_GB types on a UK board.
  struct LocaleLayout {
    const char *prefix;
    const char *layout;
  };
  static constexpr LocaleLayout kLocales[] = {{"en_GB", "gb"}, {"fr", "fr"}, {"de", "de"},
                                              {"es", "es"},    {"it", "it"}, {"sv", "se"},
                                              {"ja", "jp"}};
  for (const LocaleLayout &l : kLocales) {
    // rfind with position 0 tests whether locale starts with the prefix. Entries are tried in
    // order and the first match wins, so "en_GB.UTF-8" gives "gb", "sv_SE" gives "se", and "en_US"
    // matches none and falls through to "us".
    if (locale.rfind(l.prefix, 0) == 0) {
      return l.layout;
    }
  }
  return "us";
}

// Works byte by byte, so the bytes of multi-byte UTF-8 characters (0x80 and up) and 0x7F are
// copied unchanged. '\n' is shown as {Ctrl j} by its own case, ahead of the generic 1 to 26
// branch.
std::string VisibleText(const std::string &utf8) {
  std::string out;
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\r':
        out += "{CR}";
        break;
      case '\t':
        out += "{Tab}";
        break;
      case '\b':
        out += "{Back Space}";
        break;
      case 0x1B:
        out += "{ESC}";
        break;
      case '\n':
        out += "{Ctrl j}";
        break;
      default:
        if (c >= 1 && c <= 26) {
          out += "{Ctrl " + std::string(1, static_cast<char>('a' + c - 1)) + "}";
        } else if (c == 0 || (c >= 28 && c < 0x20)) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "{0x%02X}", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace vane::platform
