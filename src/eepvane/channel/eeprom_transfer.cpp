/*
 * Sends framed commands to the reader through the controller channel and reads its whole EEPROM
 * back as keystrokes. A frame is the introducer and the guard pair, then each data byte after the
 * data prefix, then the end byte. A read sizes the capture by the OS key stack and sends the read
 * command with pauses. It then turns the clock with the hook in place until the capture is full or
 * Timer1 reaches the time-out. The free functions turn the caught virtual-key codes into the 258
 * reply nibbles, and those into image bytes.
 */
#include "eepvane/channel/eeprom_transfer.h"

#include <algorithm>

#include "common/delay.h"
#include "common/driver_setup.h"
#include "common/protocol.h"
#include "common/text.h"

namespace vane::eepvane {

namespace {

// Pause between the parts of the read command, so the keyboard takes each in turn.
constexpr int32_t kReadFramePauseMs = 100;
// Where the device's keys sit in a capture of the layered key stack.
constexpr size_t kLayeredVersionFirst = 30;
// Entry 32 of a layered capture lies between the version keys and the data keys and is skipped.
constexpr size_t kLayeredNibblesFirst = 33;

struct ReplyKey {
  uint8_t virtualKey;
  uint8_t nibble;
};

// The keys of scan codes 0x40..0x4F as the OS names them; keypad keys under both Num Lock
// states.
constexpr ReplyKey kReplyKeys[] = {
    {0x75, 0x0}, {0x76, 0x1}, {0x77, 0x2}, {0x78, 0x3}, {0x79, 0x4}, {0x90, 0x5},
    {0x91, 0x6}, {0x67, 0x7}, {0x24, 0x7}, {0x68, 0x8}, {0x26, 0x8}, {0x69, 0x9},
    {0x21, 0x9}, {0x6D, 0xA}, {0x64, 0xB}, {0x25, 0xB}, {0x65, 0xC}, {0x0C, 0xC},
    {0x66, 0xD}, {0x27, 0xD}, {0x6B, 0xE}, {0x61, 0xF}, {0x23, 0xF},
};

// Callers hand in validated text; anything else counts as 0.
int HexDigitValue(char c) {
  const int value = HexDigit(c);
  return value < 0 ? 0 : value;
}

}  // namespace

EepromTransfer::EepromTransfer(ControllerChannel &channel, Clock &clock, System &system)
    : channel_(channel), clock_(clock), system_(system) {}

void EepromTransfer::BeginFrame() {
  ++framesBegun_;
  channel_.SendKeyboardByte(kFrameIntroducer);
  channel_.SendKeyboardByte(kGuardPair[0]);
  channel_.SendKeyboardByte(kGuardPair[1]);
}

// Two values go out as four bytes: prefix, first value, prefix, second value.
void EepromTransfer::SendPrefixedBytes(std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    channel_.SendKeyboardByte(kDataPrefix);
    channel_.SendKeyboardByte(v & 0xFF);
  }
}

void EepromTransfer::SendPrefixedBytes(const std::vector<int32_t> &values) {
  for (int32_t v : values) {
    channel_.SendKeyboardByte(kDataPrefix);
    channel_.SendKeyboardByte(v & 0xFF);
  }
}

void EepromTransfer::EndFrame() {
  channel_.SendKeyboardByte(kFrameEnd);
}

bool EepromTransfer::ReadEepromImage() {
  channel_.SetWriteTimeouts(0);
  channel_.SetTimerTicks(0);
  channel_.SetCaptureCount(0);
  waiting_.Show();

  const OsVersion os = QueryOsVersion(system_);
  // Without a known OS the capture layout is unknown, so the read fails before any byte is sent.
  if (os.OsName.empty()) {
    waiting_.Close();
    return false;
  }
  const int entries =
      os.family == KeyStackFamily::Direct ? kDirectCaptureEntries : kLayeredCaptureEntries;
  channel_.AllocateCapture(static_cast<size_t>(entries));

  Timer &timer1 = channel_.Timer1();
  // Ticks start counting here, but every byte of the frame puts them back to 0, so the time-out
  // runs from the end byte.
  timer1.SetEnabled(true);
  BeginFrame();
  DelayMs(clock_, kReadFramePauseMs);
  SendPrefixedBytes({kCmdReadImage[0], kCmdReadImage[1]});
  DelayMs(clock_, kReadFramePauseMs);
  EndFrame();
  DelayMs(clock_, kReadFramePauseMs);

  channel_.SetWriteTimeouts(0);
  channel_.InstallCaptureHook();
  int reported = -1;
  while (channel_.CaptureCount() < entries && channel_.TimerTicks() < kReadTimeoutTicks) {
    // Nothing in the loop changes the counts itself; they move through the hook and Timer1 while
    // Turn runs.
    clock_.Turn();
    if (channel_.CaptureCount() != reported) {
      reported = channel_.CaptureCount();
      waiting_.SetProgress(reported, entries);
    }
  }
  channel_.RemoveCaptureHook();
  timer1.SetEnabled(false);

  // A reply that completes on the tick that reaches the limit is late all the same.
  if (channel_.TimerTicks() >= kReadTimeoutTicks) {
    waiting_.Close();
    return false;
  }
  if (!CaptureToReply(channel_.CapturedKeys(), os.family, replyNibbles_) ||
      !KeysToNibbles(replyNibbles_)) {
    waiting_.Close();
    return false;
  }
  waiting_.Close();
  // The firmware text and its sink change only on a good read.
  firmwareText_ = FirmwareVersionText(replyNibbles_);
  if (firmwareTextSink_) {
    firmwareTextSink_(firmwareText_);
  }
  return true;
}

bool CaptureToReply(const std::vector<uint8_t> &captured, KeyStackFamily family,
                    ReplyNibbles &reply) {
  if (family == KeyStackFamily::Direct) {
    if (captured.size() < static_cast<size_t>(kReplyNibbleCount)) {
      return false;
    }
    std::copy_n(captured.begin(), kReplyNibbleCount, reply.begin());
    return true;
  }
  // Version keys come from entries 30 and 31, then 256 data keys from entry 33, so the capture
  // needs at least 289 entries.
  if (captured.size() < kLayeredNibblesFirst + kReplyNibbleCount - 2) {
    return false;
  }
  reply[0] = captured[kLayeredVersionFirst];
  reply[1] = captured[kLayeredVersionFirst + 1];
  std::copy_n(captured.begin() + kLayeredNibblesFirst, kReplyNibbleCount - 2, reply.begin() + 2);
  return true;
}

int ReplyKeyNibble(uint8_t virtualKey) {
  for (const ReplyKey &k : kReplyKeys) {
    if (k.virtualKey == virtualKey) {
      return k.nibble;
    }
  }
  return -1;
}

bool KeysToNibbles(ReplyNibbles &reply) {
  for (uint8_t &entry : reply) {
    // On an unknown key the earlier entries stay converted and the rest stay keys; a key of nibble
    // 0xA becomes 0xCA.
    const int nibble = ReplyKeyNibble(entry);
    if (nibble < 0) {
      return false;
    }
    entry = static_cast<uint8_t>(0xC0 + nibble);
  }
  return true;
}

std::string FirmwareVersionText(const ReplyNibbles &reply) {
  // Only the low nibbles count: 0xC1 and 0xC7 give "Firmware Version 1.7".
  return "Firmware Version " + std::to_string(reply[0] & 0x0F) + "." +
         std::to_string(reply[1] & 0x0F);
}

void UnpackReply(const ReplyNibbles &reply, Image &image) {
  for (int k = 0; k < kImageBytes; ++k) {
    // Byte k takes its high nibble from entry 2+2k and its low nibble from entry 3+2k, so byte 127
    // uses entries 256 and 257; 0xC4 and 0xC1 give 0x41.
    image[static_cast<size_t>(k)] = (reply[static_cast<size_t>(2 + 2 * k)] & 0x0F) * 16 +
                                    (reply[static_cast<size_t>(3 + 2 * k)] & 0x0F);
  }
}

int32_t HexTextToByte(const std::string &text) {
  char high = '0';
  char low = '0';
  // Two characters are read as high and low digit ("7F" gives 127). Any other non-empty text uses
  // only its first character, as the low digit ("A" gives 10). Empty text gives 0.
  if (text.size() == 2) {
    high = text[0];
    low = text[1];
  } else if (!text.empty()) {
    low = text[0];
  }
  return HexDigitValue(high) * 16 + HexDigitValue(low);
}

}  // namespace vane::eepvane
