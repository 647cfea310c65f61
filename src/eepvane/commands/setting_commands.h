#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eepvane/channel/eeprom_transfer.h"
#include "platform/clock.h"

namespace vane::eepvane {

// Command codes of the 1.7 firmware besides the read (data bytes, each sent after the prefix).
inline constexpr uint8_t kCmdEndOfWrite[2] = {0x62, 0x45};   // closes a whole-image write
inline constexpr uint8_t kCmdReset[2] = {0x5D, 0x1E};        // first frame of the reset
inline constexpr uint8_t kCmdResetSecond[2] = {0x60, 0x44};  // second frame of the reset
inline constexpr uint8_t kCmdScanModeFirst = 0x5D;   // scan-code mode frame 1, then '1' or '0'
inline constexpr uint8_t kCmdScanModeSecond = 0x72;  // scan-code mode frame 2, then '1' or '0'
inline constexpr uint8_t kCmdScanModeThird = 0x60;   // frame 3 (no frame start), then 'P' or 'D'

// Write setting: one frame of the setting code followed by its value bytes (low bytes sent).
void WriteSetting(EepromTransfer &transfer, int32_t settingCode,
                  const std::vector<int32_t> &values);
// Write setting whose value bytes come from "<hh>" groups, zero-padded to fieldLength. The text
// is not checked.
void WriteHexText(EepromTransfer &transfer, int32_t settingCode, const std::string &text,
                  int fieldLength);
// The three scan-code mode frames; the device takes the third without a frame start.
void WriteScanCodeMode(EepromTransfer &transfer, bool scanCodes);
// End of write, with the pauses the keyboard needs between the frame's parts.
void EndOfWrite(EepromTransfer &transfer, Clock &clock);
// Reset to the reader's own defaults: two frames with the pauses around them.
void ResetEeprom(EepromTransfer &transfer, Clock &clock);

}  // namespace vane::eepvane
