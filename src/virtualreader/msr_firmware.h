#pragma once

#include "virtualreader/firmware.h"

namespace vane {

// Firmware 2.00 and 1.90: answers detection, version and block reads, takes block programs and
// loads its default set. It keeps 256 configuration bytes.
class MsrFirmware : public Firmware {
 public:
  MsrFirmware(ReaderState &state, const ReaderFaults &faults) : Firmware(state, faults) {}
  FrameOutcome OnFrame(const std::vector<uint8_t> &data, bool headless) override;
  bool OnRawData(const std::vector<uint8_t> &bytes) override;
  uint32_t ReplyDelayMs() const override;

 private:
  // Set by a block-program frame until its data has arrived.
  size_t programAddress_ = 0;
  size_t programCount_ = 0;
};

}  // namespace vane
