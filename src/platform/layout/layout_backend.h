#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/layout/keyboard_layout.h"

// What the shared keyboard-layout code and a system's back-end (xkb/, win32/) tell each other:
// the keyboard's wiring, the same for every layout, and what a layout answers for the reader's
// typing. Each back-end defines KeyboardLayout::Impl, Load and HostKeyboard.
namespace vane::platform {

struct KeyWire {
  Set2Key set2;
  uint16_t evdev;  // Linux input key number; XKB's evdev keycode is this plus 8
  uint16_t set1;   // scan code set 1 as Windows reports it, 0xE0nn for an extended key
  bool keypad;
};

// Every key of a 105-key PC keyboard and the Japanese keys.
std::span<const KeyWire> KeyWiring();
// The key with that set 2 code; nullptr for a code no key sends.
const KeyWire *WireForSet2(Set2Key key);

// The cheapest press of the main keys that types the character c (fewest levels up, then the
// lowest key number; no dead key, no keypad key). None when no key gives it, or when it needs
// a level-three key the layout lacks.
std::optional<KeyPress> PressFor(const KeyboardLayout::Impl &layout, char32_t c);
// The unmodified key for Enter, Tab, Back Space or Esc ('\r', '\t', '\b', 0x1B).
std::optional<Set2Key> ControlKeyFor(const KeyboardLayout::Impl &layout, char32_t c);
// The dead key for the accent c ('^', '`', '~', the acute and the diaeresis in their ASCII or
// Latin-1 forms), with the modifiers it needs.
std::optional<KeyPress> DeadKeyFor(const KeyboardLayout::Impl &layout, char32_t c);

}  // namespace vane::platform
