#pragma once

#include "virtualreader/firmware.h"

namespace vane {

// Firmware 1.7: keeps its settings in a 128-byte EEPROM, answers only the image read and applies
// write-setting, scan-code-mode and reset frames. It does not answer detection.
class EepromFirmware : public Firmware {
 public:
  EepromFirmware(ReaderState &state, const ReaderFaults &faults) : Firmware(state, faults) {}
  FrameOutcome OnFrame(const std::vector<uint8_t> &data, bool headless) override;
  bool OnRawData(const std::vector<uint8_t> &bytes) override;
  uint32_t ReplyDelayMs() const override;

 private:
  bool ApplySetting(const std::vector<uint8_t> &data);
  bool SetScanCodeMode(bool on);

  // The first frame of a reset has arrived; the next frame decides.
  bool resetArmed_ = false;
};

}  // namespace vane
