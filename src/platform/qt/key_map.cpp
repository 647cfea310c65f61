#include "platform/qt/key_map.h"

#include <Qt>

namespace vane {

namespace {

struct KeyRow {
  uint8_t vk;
  int key;
  bool keypad;
  uint32_t keysym;
  char text;
};

// Virtual-key codes, Qt keys and X keysyms of the keys a PC keyboard has. The first row of a
// virtual-key code is the one a keyboard types for it; further rows are Qt keys that share it.
constexpr KeyRow kKeys[] = {
    {0x08, Qt::Key_Backspace, false, 0xFF08, 0x08},
    {0x09, Qt::Key_Tab, false, 0xFF09, 0x09},
    {0x09, Qt::Key_Backtab, false, 0xFE20, 0},
    {0x0C, Qt::Key_Clear, true, 0xFF9D, 0},  // keypad 5 without Num Lock
    {0x0D, Qt::Key_Return, false, 0xFF0D, 0x0D},
    {0x0D, Qt::Key_Enter, true, 0xFF8D, 0x0D},
    {0x10, Qt::Key_Shift, false, 0xFFE1, 0},
    {0x11, Qt::Key_Control, false, 0xFFE3, 0},
    {0x12, Qt::Key_Alt, false, 0xFFE9, 0},
    {0x13, Qt::Key_Pause, false, 0xFF13, 0},
    {0x14, Qt::Key_CapsLock, false, 0xFFE5, 0},
    {0x1B, Qt::Key_Escape, false, 0xFF1B, 0x1B},
    {0x20, Qt::Key_Space, false, 0x0020, ' '},
    {0x21, Qt::Key_PageUp, false, 0xFF55, 0},
    {0x22, Qt::Key_PageDown, false, 0xFF56, 0},
    {0x23, Qt::Key_End, false, 0xFF57, 0},
    {0x24, Qt::Key_Home, false, 0xFF50, 0},
    {0x25, Qt::Key_Left, false, 0xFF51, 0},
    {0x26, Qt::Key_Up, false, 0xFF52, 0},
    {0x27, Qt::Key_Right, false, 0xFF53, 0},
    {0x28, Qt::Key_Down, false, 0xFF54, 0},
    {0x2C, Qt::Key_Print, false, 0xFF61, 0},
    {0x2D, Qt::Key_Insert, false, 0xFF63, 0},
    {0x2E, Qt::Key_Delete, false, 0xFFFF, 0x7F},
    // The keypad's navigation keys (Num Lock off) have the same codes as the separate ones.
    {0x21, Qt::Key_PageUp, true, 0xFF9A, 0},
    {0x22, Qt::Key_PageDown, true, 0xFF9B, 0},
    {0x23, Qt::Key_End, true, 0xFF9C, 0},
    {0x24, Qt::Key_Home, true, 0xFF95, 0},
    {0x25, Qt::Key_Left, true, 0xFF96, 0},
    {0x26, Qt::Key_Up, true, 0xFF97, 0},
    {0x27, Qt::Key_Right, true, 0xFF98, 0},
    {0x28, Qt::Key_Down, true, 0xFF99, 0},
    {0x2D, Qt::Key_Insert, true, 0xFF9E, 0},
    {0x2E, Qt::Key_Delete, true, 0xFF9F, 0},
    {0x5B, Qt::Key_Meta, false, 0xFFEB, 0},
    {0x5D, Qt::Key_Menu, false, 0xFF67, 0},
    {0x6A, Qt::Key_Asterisk, true, 0xFFAA, '*'},
    {0x6B, Qt::Key_Plus, true, 0xFFAB, '+'},
    {0x6D, Qt::Key_Minus, true, 0xFFAD, '-'},
    {0x6E, Qt::Key_Period, true, 0xFFAE, '.'},
    {0x6E, Qt::Key_Comma, true, 0xFFAC, ','},
    {0x6F, Qt::Key_Slash, true, 0xFFAF, '/'},
    {0x90, Qt::Key_NumLock, false, 0xFF7F, 0},
    {0x91, Qt::Key_ScrollLock, false, 0xFF14, 0},
    {0xBA, Qt::Key_Semicolon, false, 0x003B, ';'},
    {0xBA, Qt::Key_Colon, false, 0x003A, 0},
    {0xBB, Qt::Key_Equal, false, 0x003D, '='},
    {0xBB, Qt::Key_Plus, false, 0x002B, 0},
    {0xBC, Qt::Key_Comma, false, 0x002C, ','},
    {0xBC, Qt::Key_Less, false, 0x003C, 0},
    {0xBD, Qt::Key_Minus, false, 0x002D, '-'},
    {0xBD, Qt::Key_Underscore, false, 0x005F, 0},
    {0xBE, Qt::Key_Period, false, 0x002E, '.'},
    {0xBE, Qt::Key_Greater, false, 0x003E, 0},
    {0xBF, Qt::Key_Slash, false, 0x002F, '/'},
    {0xBF, Qt::Key_Question, false, 0x003F, 0},
    {0xC0, Qt::Key_QuoteLeft, false, 0x0060, '`'},
    {0xC0, Qt::Key_AsciiTilde, false, 0x007E, 0},
    {0xDB, Qt::Key_BracketLeft, false, 0x005B, '['},
    {0xDB, Qt::Key_BraceLeft, false, 0x007B, 0},
    {0xDC, Qt::Key_Backslash, false, 0x005C, '\\'},
    {0xDC, Qt::Key_Bar, false, 0x007C, 0},
    {0xDD, Qt::Key_BracketRight, false, 0x005D, ']'},
    {0xDD, Qt::Key_BraceRight, false, 0x007D, 0},
    {0xDE, Qt::Key_Apostrophe, false, 0x0027, '\''},
    {0xDE, Qt::Key_QuoteDbl, false, 0x0022, 0},
    // Shifted digits keep their digit's code.
    {0x30, Qt::Key_ParenRight, false, 0x0029, 0},
    {0x31, Qt::Key_Exclam, false, 0x0021, 0},
    {0x32, Qt::Key_At, false, 0x0040, 0},
    {0x33, Qt::Key_NumberSign, false, 0x0023, 0},
    {0x34, Qt::Key_Dollar, false, 0x0024, 0},
    {0x35, Qt::Key_Percent, false, 0x0025, 0},
    {0x36, Qt::Key_AsciiCircum, false, 0x005E, 0},
    {0x37, Qt::Key_Ampersand, false, 0x0026, 0},
    {0x38, Qt::Key_Asterisk, false, 0x002A, 0},
    {0x39, Qt::Key_ParenLeft, false, 0x0028, 0},
};

constexpr uint8_t kVkDigit0 = 0x30;      // '0'..'9'
constexpr uint8_t kVkLetterA = 0x41;     // 'A'..'Z'
constexpr uint8_t kVkNumpad0 = 0x60;     // keypad 0..9 with Num Lock on
constexpr uint8_t kVkF1 = 0x70;          // F1..F24
constexpr uint32_t kKeysymKp0 = 0xFFB0;  // XK_KP_0
constexpr uint32_t kKeysymF1 = 0xFFBE;   // XK_F1

// Set-1 scan codes of the keypad block (keypad 7 to keypad period).
bool IsKeypadScanCode(uint8_t scan) {
  return scan >= 0x47 && scan <= 0x53;
}

}  // namespace

uint8_t VirtualKeyFromQt(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return static_cast<uint8_t>((keypad ? kVkNumpad0 : kVkDigit0) + (qtKey - Qt::Key_0));
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    return static_cast<uint8_t>(kVkLetterA + (qtKey - Qt::Key_A));
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return static_cast<uint8_t>(kVkF1 + (qtKey - Qt::Key_F1));
  }
  // An exact keypad match first, then the key on its own (a keypad Home is still Home).
  for (const auto &row : kKeys) {
    if (row.key == qtKey && row.keypad == keypad) {
      return row.vk;
    }
  }
  for (const auto &row : kKeys) {
    if (row.key == qtKey) {
      return row.vk;
    }
  }
  return 0;
}

QtKeyDescription QtKeyFromVirtualKey(uint8_t vk, uint8_t scan) {
  if (vk >= kVkDigit0 && vk <= kVkDigit0 + 9) {
    return {Qt::Key_0 + (vk - kVkDigit0), false, static_cast<uint32_t>(vk), static_cast<char>(vk)};
  }
  if (vk >= kVkLetterA && vk <= kVkLetterA + 25) {
    // An unshifted letter key types and reports the small letter.
    char small = static_cast<char>(vk - kVkLetterA + 'a');
    return {Qt::Key_A + (vk - kVkLetterA), false, static_cast<uint32_t>(small), small};
  }
  if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) {
    return {Qt::Key_0 + (vk - kVkNumpad0), true, kKeysymKp0 + (vk - kVkNumpad0),
            static_cast<char>('0' + vk - kVkNumpad0)};
  }
  if (vk >= kVkF1 && vk <= kVkF1 + 23) {
    return {Qt::Key_F1 + (vk - kVkF1), false, kKeysymF1 + (vk - kVkF1), 0};
  }
  const bool keypad = IsKeypadScanCode(scan);
  const KeyRow *first = nullptr;
  for (const auto &row : kKeys) {
    if (row.vk != vk) {
      continue;
    }
    if (row.keypad == keypad) {
      return {row.key, row.keypad, row.keysym, row.text};
    }
    if (first == nullptr) {
      first = &row;
    }
  }
  if (first != nullptr) {
    return {first->key, first->keypad, first->keysym, first->text};
  }
  return {};
}

}  // namespace vane
