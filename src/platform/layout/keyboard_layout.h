#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Keyboard layouts as the system has them (libxkbcommon and the XKB data on Linux, the keyboard
// layout DLLs on Windows): which keys a reader set to a keyboard language presses for a
// character, and what a host with a given layout makes of the keys it receives. Keys are named
// by PS/2 scan code set 2, the codes the reader sends. Layouts are named by their short XKB
// names ("us", "de") on every system.
namespace vane::platform {

// A key as scan code set 2 names it: the code, 0xE0nn for an extended key, kPauseKey for Pause.
using Set2Key = uint16_t;
inline constexpr Set2Key kExtended = 0xE000;
inline constexpr Set2Key kPauseKey = 0xE177;
inline constexpr Set2Key kLeftShift = 0x12;
inline constexpr Set2Key kLeftCtrl = 0x14;
inline constexpr Set2Key kSpaceKey = 0x29;

// The bytes on the wire for a make or break: "E0 F0 11". Pause has no break.
std::vector<uint8_t> Set2Bytes(Set2Key key, bool make);
std::string Set2Text(Set2Key key, bool make);

// One key tapped with modifier keys held around it.
struct KeyPress {
  std::vector<Set2Key> modifiers;
  Set2Key key = 0;
};

// The reader's keyboard languages in the order of the language list, and their layouts.
struct LanguageLayout {
  const char *language;  // "GERMANY"
  const char *layout;    // "de"
  const char *klid;      // "00000407", the Windows name of the same layout
};
const std::vector<LanguageLayout> &ReaderLanguages();
// The layout of a language list position; US for one outside the list.
std::string LayoutForLanguage(int position);
// A host layout for a locale name such as "de_DE.UTF-8" or "ja_JP": one of the reader
// languages' layouts, US when the locale names none of them.
std::string LayoutForLocale(const std::string &locale);

class KeyboardLayout {
 public:
  // The layout of that name ("us", "de", "jp"), read from the system once per run; empty and a
  // reason in error when the system has no such layout.
  static std::shared_ptr<const KeyboardLayout> Load(const std::string &layout,
                                                    std::string *error = nullptr);
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout &) = delete;
  KeyboardLayout &operator=(const KeyboardLayout &) = delete;

  const std::string &Name() const { return name_; }
  // The keys that type the Unicode character c: one press, or a dead key and the space bar for
  // an accent the layout has only as a dead key. Control characters: Enter, Tab, Back Space,
  // Esc, and Ctrl with the letter's key for the others. Empty when no key gives it.
  std::optional<std::vector<KeyPress>> Type(char32_t c) const;

  struct Impl;

 private:
  explicit KeyboardLayout(std::string name);
  std::string name_;
  std::unique_ptr<Impl> impl_;
  friend class HostKeyboard;
};

// A host receiving key makes and breaks with a layout: keeps the modifier, Num Lock (on, as on
// a till) and dead-key state between keys.
class HostKeyboard {
 public:
  explicit HostKeyboard(std::shared_ptr<const KeyboardLayout> layout);
  ~HostKeyboard();
  HostKeyboard(const HostKeyboard &) = delete;
  HostKeyboard &operator=(const HostKeyboard &) = delete;

  // What one make or break gives the host: the text typed, UTF-8, empty for a break, a
  // modifier or a dead key; "{Name}" (the key's XKB keysym name: "{F1}", "{Up}") for a key
  // that types no character, "{Alt x}" with Alt held, "{no key E0 5F}" for a code the keyboard
  // has no key for.
  std::string Feed(Set2Key key, bool make);

 private:
  struct State;
  std::shared_ptr<const KeyboardLayout> layout_;
  std::unique_ptr<State> state_;
};

// Text for a person: control characters as tokens ("{CR}", "{Tab}", "{Ctrl a}").
std::string VisibleText(const std::string &utf8);

}  // namespace vane::platform
