#pragma once

#include <cstdint>

namespace vane {

// Ports of the PC that the programs touch. All accesses are one byte wide.
inline constexpr uint16_t kKbdDataPort = 0x60;    // keyboard controller data port (write)
inline constexpr uint16_t kKbdStatusPort = 0x64;  // keyboard controller status register (read)
inline constexpr uint16_t kPicMaskPort = 0x21;    // master interrupt controller mask register
inline constexpr uint32_t kKbdInputBufferFull =
    0x02;                                    // status bit: controller not ready for a byte
inline constexpr uint32_t kIrq1Mask = 0x02;  // mask-register bit of the keyboard interrupt

// The port library: open/close the driver and move single bytes through ports.
class PortIo {
 public:
  virtual ~PortIo() = default;
  // True when the library and its driver are ready.
  virtual bool InitializeWinIo() = 0;
  virtual void ShutdownWinIo() = 0;
  // At width 1 only the low byte of value reaches the port.
  virtual bool SetPortVal(uint16_t port, uint32_t value, int width) = 0;
  virtual bool GetPortVal(uint16_t port, uint32_t &value, int width) = 0;
};

}  // namespace vane
