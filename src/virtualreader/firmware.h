#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "virtualreader/virtual_reader.h"

namespace vane {

// What a firmware makes of one complete command frame.
struct FrameOutcome {
  std::vector<uint8_t> replyNibbles;  // typed back high nibble first, one key each
  size_t rawBytesWanted = 0;          // bytes without prefix that belong to this command
  bool memoryChanged = false;
};

// The reader's firmware behind the simulated controller. The controller hands it only frames
// that arrived whole; a frame the firmware does not know it ignores, as the device does.
class Firmware {
 public:
  Firmware(ReaderState &state, const ReaderFaults &faults) : state_(state), faults_(faults) {}
  virtual ~Firmware() = default;
  // data: the prefixed bytes of the frame in order (command code first). headless: the frame
  // came without introducer and guard pair.
  virtual FrameOutcome OnFrame(const std::vector<uint8_t> &data, bool headless) = 0;
  // The raw bytes that a previous frame asked for, all of them. Returns true when memory changed.
  virtual bool OnRawData(const std::vector<uint8_t> &bytes) = 0;
  // Time from the end of a frame to its first reply key.
  virtual uint32_t ReplyDelayMs() const = 0;

 protected:
  // A byte as a program or a write stores it: with its lowest bit flipped when the faults say so.
  void Store(size_t byte, uint8_t value);

  ReaderState &state_;
  const ReaderFaults &faults_;
};

// Factory contents, by firmware.
std::vector<uint8_t> FactoryConfigMemory();                 // 2.00 and 1.90: 256 bytes
std::string FactoryVersionText(const std::string &number);  // 26 characters ending in number
std::vector<uint8_t> FactoryEeprom();                       // 1.7: 128 bytes

// Picks the firmware that state.firmware names; it works on state.memory in place and follows
// the faults as they are at each frame.
std::unique_ptr<Firmware> MakeFirmware(ReaderState &state, const ReaderFaults &faults);

}  // namespace vane
