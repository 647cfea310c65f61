#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/waiting_view.h"
#include "eepvane/channel/controller.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace vane::eepvane {

// The read command of the 1.7 firmware (data bytes, each sent after the data prefix); the
// write commands are in eepvane/commands.
inline constexpr uint8_t kCmdReadImage[2] = {0x63, 0x52};  // read the whole EEPROM

inline constexpr int kReplyNibbleCount = 258;       // two version nibbles, then two per byte
inline constexpr int kDirectCaptureEntries = 258;   // the device's keys exactly
inline constexpr int kLayeredCaptureEntries = 290;  // the keys with the stack's own events
inline constexpr int kReadTimeoutTicks = 15;        // Timer1 seconds after the last byte sent
inline constexpr int kImageBytes = 128;
inline constexpr int kImageEntries = 129;  // the last entry belongs to no byte

using ReplyNibbles = std::array<uint8_t, kReplyNibbleCount>;
using Image = std::array<int32_t, kImageEntries>;

// Frames and the EEPROM read over the controller channel.
class EepromTransfer {
 public:
  EepromTransfer(ControllerChannel &channel, Clock &clock, System &system);

  ControllerChannel &Channel() { return channel_; }
  // The waiting dialog a read shows (keys caught of those awaited); may be null.
  void SetWaitingView(WaitingView *waiting) { waiting_.Set(waiting); }
  // Where a good read puts its firmware text (the About box's Label6).
  void SetFirmwareTextSink(std::function<void(const std::string &)> sink) {
    firmwareTextSink_ = std::move(sink);
  }

  void BeginFrame();
  // Frames begun so far, reads included: a count that has not moved since a read says that
  // nothing was written to the reader since.
  uint64_t FramesBegun() const { return framesBegun_; }
  void SendPrefixedBytes(std::initializer_list<int32_t> values);
  void SendPrefixedBytes(const std::vector<int32_t> &values);
  void EndFrame();

  // True when a complete reply of known keys arrived within the time-out. The caller then runs
  // UnpackReply and ShowImage.
  bool ReadEepromImage();
  ReplyNibbles &Reply() { return replyNibbles_; }
  const ReplyNibbles &Reply() const { return replyNibbles_; }
  // "Firmware Version 1.7" after the last good read; empty before.
  const std::string &FirmwareText() const { return firmwareText_; }

 private:
  ControllerChannel &channel_;
  Clock &clock_;
  System &system_;
  WaitingSlot waiting_;
  std::function<void(const std::string &)> firmwareTextSink_;
  ReplyNibbles replyNibbles_{};
  std::string firmwareText_;
  uint64_t framesBegun_ = 0;
};

// Copies a capture into the reply by the key stack's layout: Direct takes entries 0..257,
// Layered entries 30, 31 and 33..288 of 290. False when the capture is too short for it.
bool CaptureToReply(const std::vector<uint8_t> &captured, KeyStackFamily family,
                    ReplyNibbles &reply);
// Turns reply keys into 0xC0 + nibble in place; stops at the first unknown key with false.
bool KeysToNibbles(ReplyNibbles &reply);
// Nibble of a reply key's virtual-key code (keypad keys under both Num Lock states); -1 if none.
int ReplyKeyNibble(uint8_t virtualKey);
// "Firmware Version " + major + "." + minor from the two version nibbles.
std::string FirmwareVersionText(const ReplyNibbles &reply);
// Entries 0..127 of the image from the reply nibbles; entry 128 is left alone.
void UnpackReply(const ReplyNibbles &reply, Image &image);
// Value of a one- or two-digit hexadecimal text (validated by the caller).
int32_t HexTextToByte(const std::string &text);

}  // namespace vane::eepvane
