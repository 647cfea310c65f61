#pragma once

#include <cstdint>

namespace vane {

// Command frame of the keyboard's microcontroller, shared by both programs and the reader.
inline constexpr uint8_t kFrameIntroducer = 0xE7;  // starts a command
inline constexpr uint8_t kDataPrefix = 0xE3;  // precedes every command, parameter or value byte
inline constexpr uint8_t kFrameEnd = 0xE6;    // ends a command
// The two bytes the reader's firmware requires right after the introducer of every frame; the
// 1.7 firmware also keeps them as the signature in EEPROM bytes 0 and 1.
inline constexpr uint8_t kGuardPair[2] = {0x51, 0x56};

// A reply nibble n arrives as a keystroke of the key whose set-1 scan code is this plus n.
inline constexpr uint8_t kReplyScanBase = 0x40;

}  // namespace vane
