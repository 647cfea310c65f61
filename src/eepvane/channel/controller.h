#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard_hook.h"
#include "platform/port_io.h"

namespace vane::eepvane {

// Status reads per byte before the byte is given up; the last read is never looked at.
inline constexpr int kPollAttempts = 300000;
// Interval of the main window's Timer1, the seconds counter of the device waits.
inline constexpr uint32_t kTimer1IntervalMs = 1000;

// The lowest device layer: one byte at a time into the keyboard controller, polled and with the
// keyboard interrupt masked, and a hook that catches every keyboard event while a reply runs.
// One instance for the whole program.
class ControllerChannel {
 public:
  // timer1 is the main window's Timer1; the channel sets its interval and counts its ticks in
  // TimerTicks. The transfer commands switch it on only while they wait for a reply. Port, hook
  // and timer must outlive the channel.
  ControllerChannel(PortIo &port, KeyboardHook &hook, Timer &timer1);
  ~ControllerChannel();
  ControllerChannel(const ControllerChannel &) = delete;
  ControllerChannel &operator=(const ControllerChannel &) = delete;

  // Only the low byte of value is written. A byte the controller never takes is dropped and
  // counted in WriteTimeouts and DroppedBytes; one the port refuses (no port access) is counted
  // in DroppedBytes.
  void SendKeyboardByte(int32_t value);
  void MaskKeyboardIrq();
  void UnmaskKeyboardIrq();

  // The hook procedure: records the virtual-key code of every event (press and release) and
  // swallows it. Events that find no free entry are swallowed without being recorded.
  int32_t CaptureHook(int32_t code, uint32_t wParam, uint32_t lParam);
  bool InstallCaptureHook();
  void RemoveCaptureHook();
  // Fresh, zeroed capture of the given number of entries; CaptureCount back to 0.
  void AllocateCapture(size_t entries);
  const std::vector<uint8_t> &CapturedKeys() const { return capturedKeys_; }
  int32_t CaptureCount() const { return captureCount_; }
  void SetCaptureCount(int32_t count) { captureCount_ = count; }

  Timer &Timer1() { return timer1_; }
  int32_t TimerTicks() const { return timerTicks_; }
  void SetTimerTicks(int32_t ticks) { timerTicks_ = ticks; }

  // Diagnostic count that several callers reset as they go (per item, per read).
  int16_t WriteTimeouts() const { return writeTimeouts_; }
  void SetWriteTimeouts(int16_t count) { writeTimeouts_ = count; }
  void AddWriteTimeout() { ++writeTimeouts_; }

  // Bytes dropped since the caller last reset it. Only a whole operation resets it, so it tells
  // the truth about a write made of many items.
  uint32_t DroppedBytes() const { return droppedBytes_; }
  void ResetDroppedBytes() { droppedBytes_ = 0; }

 private:
  PortIo &port_;
  KeyboardHook &hook_;
  Timer &timer1_;
  std::vector<uint8_t> capturedKeys_;
  int32_t captureCount_ = 0;
  int32_t timerTicks_ = 0;
  int16_t writeTimeouts_ = 0;
  uint32_t droppedBytes_ = 0;
  bool hookInstalled_ = false;
};

}  // namespace vane::eepvane
