/*
 * Moves single bytes into the keyboard controller and catches the keys sent back. A send masks the
 * keyboard interrupt, polls the status port until the input buffer is free, writes the data port
 * and unmasks. An optional hook swallows every key event into a preallocated capture. Timer1's
 * ticks count in TimerTicks, which each send puts back to 0, so callers measure a reply's wait
 * from the last byte.
 */
#include "eepvane/channel/controller.h"

namespace vane::eepvane {

ControllerChannel::ControllerChannel(PortIo &port, KeyboardHook &hook, Timer &timer1)
    : port_(port), hook_(hook), timer1_(timer1) {
  timer1_.SetInterval(kTimer1IntervalMs);
  timer1_.OnTick([this] { ++timerTicks_; });
}

ControllerChannel::~ControllerChannel() {
  // The tick handler holds this, so it is cleared before the channel goes away; the timer outlives
  // the channel.
  timer1_.OnTick(nullptr);
  RemoveCaptureHook();
}

void ControllerChannel::SendKeyboardByte(int32_t value) {
  // A reply time-out counts from the last byte sent.
  timerTicks_ = 0;
  MaskKeyboardIrq();
  uint32_t status = 0;
  for (int attempt = 1; attempt <= kPollAttempts; ++attempt) {
    // Without port access (the driver could not be opened) nothing reaches the controller; such
    // a byte is lost like one the controller never took, so a write cannot pass for done.
    if (!port_.GetPortVal(kKbdStatusPort, status, 1)) {
      ++droppedBytes_;
      break;
    }
    // Reaching attempt 300000 means 299999 reads found the buffer full, so the byte counts as a
    // time-out and as dropped.
    if (attempt == kPollAttempts) {
      ++writeTimeouts_;
      ++droppedBytes_;
      break;
    }
    if ((status & kKbdInputBufferFull) == 0) {
      if (!port_.SetPortVal(kKbdDataPort, static_cast<uint32_t>(value) & 0xFF, 1)) {
        ++droppedBytes_;
      }
      break;
    }
  }
  UnmaskKeyboardIrq();
}

void ControllerChannel::MaskKeyboardIrq() {
  uint32_t mask = 0;
  port_.GetPortVal(kPicMaskPort, mask, 1);
  port_.SetPortVal(kPicMaskPort, (mask | kIrq1Mask) & 0xFF, 1);
}

void ControllerChannel::UnmaskKeyboardIrq() {
  uint32_t mask = 0;
  port_.GetPortVal(kPicMaskPort, mask, 1);
  // Clears bit 1 and keeps the other seven bits as they were read.
  port_.SetPortVal(kPicMaskPort, mask & 0xFD, 1);
}

int32_t ControllerChannel::CaptureHook(int32_t code, uint32_t wParam, uint32_t lParam) {
  if (code < 0) {
    return hook_.CallNext(code, wParam, lParam);
  }
  // A count at or past the end of the capture, or one set negative through SetCaptureCount, leaves
  // the event unrecorded.
  if (captureCount_ >= 0 && static_cast<size_t>(captureCount_) < capturedKeys_.size()) {
    capturedKeys_[static_cast<size_t>(captureCount_)] = static_cast<uint8_t>(wParam & 0xFF);
    ++captureCount_;
  }
  return 1;
}

bool ControllerChannel::InstallCaptureHook() {
  hookInstalled_ = hook_.Install([this](int32_t code, uint32_t wParam, uint32_t lParam) {
    return CaptureHook(code, wParam, lParam);
  });
  return hookInstalled_;
}

void ControllerChannel::RemoveCaptureHook() {
  if (hookInstalled_) {
    hook_.Remove();
    hookInstalled_ = false;
  }
}

void ControllerChannel::AllocateCapture(size_t entries) {
  capturedKeys_.assign(entries, 0);
  captureCount_ = 0;
}

}  // namespace vane::eepvane
