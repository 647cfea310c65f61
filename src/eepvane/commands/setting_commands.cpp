/*
 * Builds the setting frames of the 1.7 firmware from the transfer's frame primitives: a plain
 * setting frame, one fed from hexadecimal text, the three-part scan-code switch, and the
 * end-of-write and reset sequences with their pauses.
 */
#include "eepvane/commands/setting_commands.h"

#include "common/delay.h"

namespace vane::eepvane {

namespace {

constexpr uint8_t kScanModeOn = 0x31;    // '1'
constexpr uint8_t kScanModeOff = 0x30;   // '0'
constexpr uint8_t kScanThirdOn = 0x50;   // 'P'
constexpr uint8_t kScanThirdOff = 0x44;  // 'D'

constexpr int32_t kEndOfWritePauseMs = 200;
constexpr int32_t kResetPauseMs = 150;

}  // namespace

void WriteSetting(EepromTransfer &transfer, int32_t settingCode,
                  const std::vector<int32_t> &values) {
  transfer.BeginFrame();
  transfer.SendPrefixedBytes({settingCode});
  transfer.SendPrefixedBytes(values);
  transfer.EndFrame();
}

void WriteHexText(EepromTransfer &transfer, int32_t settingCode, const std::string &text,
                  int fieldLength) {
  // Each group is four characters with the two hex digits at offsets 1 and 2, so "<0D><0A>" gives
  // 0x0D, 0x0A. A trailing partial group is ignored, and zeros fill up to fieldLength.
  const size_t groups = text.size() / 4;
  std::vector<int32_t> values;
  for (size_t j = 0; j < groups; ++j) {
    values.push_back(HexTextToByte(text.substr(4 * j + 1, 2)));
  }
  for (int k = static_cast<int>(groups); k < fieldLength; ++k) {
    values.push_back(0);
  }
  WriteSetting(transfer, settingCode, values);
}

void WriteScanCodeMode(EepromTransfer &transfer, bool scanCodes) {
  const int32_t flag = scanCodes ? kScanModeOn : kScanModeOff;
  WriteSetting(transfer, kCmdScanModeFirst, {flag});
  WriteSetting(transfer, kCmdScanModeSecond, {flag});
  // There is no BeginFrame here: the third part is one prefixed pair pair of bytes and an end byte
  // only.
  transfer.SendPrefixedBytes({kCmdScanModeThird, scanCodes ? kScanThirdOn : kScanThirdOff});
  transfer.EndFrame();
}

void EndOfWrite(EepromTransfer &transfer, Clock &clock) {
  transfer.BeginFrame();
  DelayMs(clock, kEndOfWritePauseMs);
  transfer.SendPrefixedBytes({kCmdEndOfWrite[0], kCmdEndOfWrite[1]});
  DelayMs(clock, kEndOfWritePauseMs);
  transfer.EndFrame();
}

void ResetEeprom(EepromTransfer &transfer, Clock &clock) {
  // The reset is paused before its two frames, between them and after them.
  DelayMs(clock, kResetPauseMs);
  transfer.BeginFrame();
  DelayMs(clock, kResetPauseMs);
  transfer.SendPrefixedBytes({kCmdReset[0], kCmdReset[1]});
  transfer.EndFrame();
  DelayMs(clock, kResetPauseMs);
  WriteSetting(transfer, kCmdResetSecond[0], {kCmdResetSecond[1]});
  DelayMs(clock, kResetPauseMs);
}

}  // namespace vane::eepvane
