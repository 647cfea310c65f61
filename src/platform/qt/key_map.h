#pragma once

#include <cstdint>

namespace vane {

// How a key appears on the Qt side: Qt::Key, whether Qt marks it as a keypad key, the X keysym
// an X11 keyboard reports for it, and the text it types (0 for none).
struct QtKeyDescription {
  int key = 0;
  bool keypad = false;
  uint32_t keysym = 0;
  char text = 0;
};

// Virtual-key code of a Qt key; 0 when it has none.
uint8_t VirtualKeyFromQt(int qtKey, bool keypad);

// The Qt key a keyboard delivers for this virtual-key code and set-1 scan code (the scan code
// tells the keypad's navigation keys from the separate ones). key is 0 when there is none.
QtKeyDescription QtKeyFromVirtualKey(uint8_t virtualKey, uint8_t scanCode);

// X11 keycodes are evdev codes plus 8; for the keys of the device protocol the evdev code is the
// set-1 scan code.
inline constexpr uint32_t kX11KeycodeOffset = 8;

}  // namespace vane
