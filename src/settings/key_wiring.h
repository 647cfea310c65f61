#pragma once

#include <cstdint>
#include <span>

#include "settings/keyboard_layout.h"

// The keyboard's wiring, the same for every layout: each key's scan code set 2 code (what the
// reader sends) beside the numbers the keyboard-layout back-ends name the same key by.
namespace vane::settings {

struct KeyWire {
  Set2Key set2;
  uint16_t evdev;  // Linux input key number; XKB's evdev keycode is this plus 8
  uint16_t set1;   // scan code set 1 as Windows reports it, 0xE0nn for an extended key
  bool keypad;
};

// Every key of a 105-key PC keyboard with the Japanese keys, in Linux key number order.
std::span<const KeyWire> KeyWiring();
// The key with that set 2 code; nullptr for a code no key sends.
const KeyWire *WireForSet2(Set2Key key);

}  // namespace vane::settings
