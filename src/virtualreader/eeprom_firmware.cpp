#include "virtualreader/eeprom_firmware.h"

#include <algorithm>

#include "common/protocol.h"

namespace vane {

namespace {

constexpr uint8_t kCmdReadImage = 0x63;  // with kReadImageParam: version nibbles, then the EEPROM
constexpr uint8_t kReadImageParam = 0x52;
constexpr uint8_t kCmdModeFrame1 = 0x5D;  // '1'/'0': scan-code mode on/off; 0x1E: reset, part one
constexpr uint8_t kCmdModeFrame2 = 0x72;  // '1'/'0': scan-code mode on/off
constexpr uint8_t kCmdModeFrame3 = 0x60;  // 'P'/'D': scan-code mode on/off; 'D' also ends a reset
constexpr uint8_t kCmdEndOfWrite = 0x62;  // with kEndOfWriteParam: the programs are done writing
constexpr uint8_t kEndOfWriteParam = 0x45;
constexpr uint8_t kResetParam = 0x1E;     // after kCmdModeFrame1: arm the reset
constexpr uint8_t kModeScanLetter = 'P';  // frame 3: scan codes
constexpr uint8_t kModeCharLetter = 'D';  // frame 3: characters

constexpr uint8_t kVersionMajor = 1;  // answered as the first two nibbles of the image read
constexpr uint8_t kVersionMinor = 7;

constexpr size_t kEepromSize = 128;
constexpr size_t kModeByte = 49;         // byte that holds the scan-code mode flag
constexpr uint8_t kScanCodeBit = 0x10;   // its bit
constexpr uint32_t kReplyDelayMs = 250;  // the EEPROM is read out before the first key is typed

enum class Kind {
  kBit,     // '1' ORs the set mask in, '0' ANDs the clear mask
  kNumber,  // one or two ASCII digits, kept as two decimal nibbles
  kByte,    // one value byte kept as sent (country, reader type, scanner type, start/stop code)
  kDigits,  // supplemental digits: the text of a number, kept as that number
  kText,    // value bytes, zero-padded to the field length
};

struct Setting {
  uint8_t code;  // setting code the write-setting frame starts with
  Kind kind;
  uint8_t byte;           // EEPROM address (first byte of a text field)
  uint8_t setMask = 0;    // bit: bits set by '1'
  uint8_t clearMask = 0;  // bit: bits kept by '0'
  uint8_t length = 1;     // text: field length
};

constexpr Setting Bit(uint8_t code, uint8_t byte, uint8_t set, uint8_t clear) {
  return {code, Kind::kBit, byte, set, clear, 1};
}
constexpr Setting Number(uint8_t code, uint8_t byte) {
  return {code, Kind::kNumber, byte};
}
constexpr Setting Byte(uint8_t code, uint8_t byte) {
  return {code, Kind::kByte, byte};
}
constexpr Setting Digits(uint8_t code, uint8_t byte) {
  return {code, Kind::kDigits, byte};
}
constexpr Setting Text(uint8_t code, uint8_t byte, uint8_t length) {
  return {code, Kind::kText, byte, 0, 0, length};
}

// Setting code -> where and how the value lives in the EEPROM.
constexpr Setting kSettings[] = {
    Number(74, 40),           // time delay of keystrokes (ms)
    Bit(97, 2, 0x80, 0x7F),   // buzzer on good read
    Byte(43, 68),             // country code, '0' + position
    Byte(44, 69),             // type of MSR, '1' + position
    Bit(0, 2, 0x01, 0xFE),    // barcode reader in use
    Byte(30, 126),            // type of scanner, '0' + position
    Text(2, 32, 3),           // barcode preamble, 3 characters
    Text(3, 35, 3),           // barcode postamble, 3 characters
    Bit(1, 11, 0x04, 0x0B),   // send barcode ID
    Bit(95, 2, 0x40, 0xBF),   // auto off
    Bit(4, 3, 0x01, 0xFE),    // Code 39 enabled
    Bit(5, 5, 0x01, 0x02),    // Code 39 check digit verification
    Bit(6, 7, 0x01, 0xFE),    // Code 39 send check digit
    Bit(7, 11, 0x02, 0x0D),   // Code 39 full ASCII
    Number(8, 20),            // Code 39 maximum length
    Number(9, 24),            // Code 39 minimum length
    Byte(10, 9),              // Code 39 start code character
    Byte(11, 10),             // Code 39 stop code character
    Bit(12, 3, 0x04, 0xFB),   // Codabar enabled
    Bit(13, 11, 0x01, 0x0E),  // Codabar send start/stop code
    Number(14, 22),           // Codabar maximum length
    Number(15, 26),           // Codabar minimum length
    Bit(80, 4, 0x01, 0x02),   // MSI enabled
    Bit(81, 8, 0x01, 0x02),   // MSI send check digit
    Number(82, 12),           // MSI maximum length
    Number(83, 13),           // MSI minimum length
    Bit(26, 3, 0x80, 0x7F),   // Code 128 enabled
    Bit(27, 7, 0x80, 0x7F),   // Code 128 send check digit
    Number(28, 23),           // Code 128 maximum length
    Number(29, 27),           // Code 128 minimum length
    Bit(18, 3, 0x02, 0xFD),   // Interleaved 2/5 enabled
    Bit(19, 5, 0x02, 0x01),   // Interleaved 2/5 check digit verification
    Bit(20, 7, 0x02, 0xFD),   // Interleaved 2/5 send check digit
    Number(21, 21),           // Interleaved 2/5 maximum length
    Number(22, 25),           // Interleaved 2/5 minimum length
    Bit(25, 11, 0x08, 0x07),  // Interleaved 2/5 clear leading zero
    Bit(85, 4, 0x02, 0x01),   // Code 11 enabled
    Bit(86, 6, 0x02, 0x01),   // Code 11 check digit verification
    Bit(87, 8, 0x02, 0x01),   // Code 11 send check digit
    Number(88, 14),           // Code 11 maximum length
    Number(89, 15),           // Code 11 minimum length
    Bit(32, 3, 0x08, 0xF7),   // UPC-E enabled
    Number(33, 28),           // UPC-E truncate leading digits
    Number(16, 29),           // UPC-E truncate ending digits
    Digits(34, 16),           // UPC-E supplemental digits
    Bit(35, 3, 0x10, 0xEF),   // UPC-A enabled
    Number(36, 30),           // UPC-A truncate leading digits
    Number(17, 31),           // UPC-A truncate ending digits
    Digits(37, 17),           // UPC-A supplemental digits
    Bit(38, 3, 0x20, 0xDF),   // EAN-8 enabled
    Number(31, 122),          // EAN-8 truncate leading digits
    Number(23, 123),          // EAN-8 truncate ending digits
    Digits(39, 18),           // EAN-8 supplemental digits
    Bit(40, 3, 0x40, 0xBF),   // EAN-13 enabled
    Number(41, 124),          // EAN-13 truncate leading digits
    Number(24, 125),          // EAN-13 truncate ending digits
    Digits(42, 19),           // EAN-13 supplemental digits
    Bit(62, 2, 0x04, 0xFB),   // MSR function enabled
    Bit(63, 49, 0x08, 0x17),  // MSR send start/stop sentinels
    Bit(64, 49, 0x01, 0x1E),  // track 1 read
    Bit(65, 49, 0x02, 0x1D),  // track 2 read
    Bit(66, 49, 0x04, 0x1B),  // track 3 read
    Text(46, 50, 3),          // MSR preamble, 3 bytes
    Text(47, 53, 3),          // MSR postamble, 3 bytes
    Text(67, 71, 8),          // track 1 preamble
    Text(68, 79, 8),          // track 2 preamble
    Text(69, 87, 8),          // track 3 preamble
    Text(70, 95, 8),          // track 1 postamble
    Text(71, 103, 8),         // track 2 postamble
    Text(72, 111, 8),         // track 3 postamble
    Bit(45, 70, 0x01, 0x3E),  // MSR error beep
    Bit(52, 70, 0x20, 0x1F),  // send if any track is good
    Bit(51, 70, 0x10, 0x2F),  // beep if any track is good
    Bit(48, 70, 0x02, 0x3D),  // track 1 parity check
    Bit(49, 70, 0x04, 0x3B),  // track 2 parity check
    Bit(50, 70, 0x08, 0x37),  // track 3 parity check
};

const Setting *FindSetting(uint8_t code) {
  for (const Setting &s : kSettings) {
    if (s.code == code) {
      return &s;
    }
  }
  return nullptr;
}

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::vector<uint8_t> FactoryEeprom() {
  std::vector<uint8_t> e(kEepromSize, 0);
  e[0] = kGuardPair[0];  // signature
  e[1] = kGuardPair[1];
  e[2] = 0x84;  // MSR on, beep on good read; barcode reader off
  e[3] = 0xF9;  // Code 39, UPC-E, UPC-A, EAN-8, EAN-13 and Code 128 enabled
  e[9] = '*';   // Code 39 start code
  e[10] = '*';  // Code 39 stop code
  for (size_t maxLen : {12, 14, 20, 21, 22, 23}) {
    e[maxLen] = 0x32;  // maximum barcode length 32
  }
  for (size_t minLen : {13, 15, 24, 25, 26, 27}) {
    e[minLen] = 0x04;  // minimum barcode length 4
  }
  e[kModeByte] = 0x0F;  // tracks 1 to 3 with sentinels, preambles as characters
  e[68] = '0';          // country US
  e[69] = '6';          // reader reads tracks 1, 2 and 3
  e[70] = 0x01;         // error beep
  e[126] = '0';         // scanner triggered by hand
  return e;
}

FrameOutcome EepromFirmware::OnFrame(const std::vector<uint8_t> &data, bool headless) {
  FrameOutcome out;
  if (data.empty() || state_.memory.size() != kEepromSize) {
    return out;
  }
  const bool armed = resetArmed_;
  resetArmed_ = false;
  const uint8_t code = data[0];
  const bool oneParam = data.size() == 2;
  if (headless) {
    // Only the third scan-code-mode frame is sent without its frame start.
    if (!faults_.ignoreProgram && code == kCmdModeFrame3 && oneParam &&
        (data[1] == kModeScanLetter || data[1] == kModeCharLetter)) {
      out.memoryChanged = SetScanCodeMode(data[1] == kModeScanLetter);
    }
    return out;
  }
  if (code == kCmdReadImage && oneParam && data[1] == kReadImageParam) {
    out.replyNibbles = {kVersionMajor, kVersionMinor};
    for (uint8_t b : state_.memory) {
      out.replyNibbles.push_back(b >> 4);
      out.replyNibbles.push_back(b & 0x0F);
    }
  } else if (code == kCmdModeFrame1 && oneParam && data[1] == kResetParam) {
    resetArmed_ = true;
  } else if (code == kCmdModeFrame3 && oneParam && data[1] == kModeCharLetter && armed) {
    state_.memory = FactoryEeprom();
    out.memoryChanged = true;
  } else if (faults_.ignoreProgram) {
    // Setting and scan-code-mode frames are taken and forgotten; reads and resets still work.
  } else if ((code == kCmdModeFrame1 || code == kCmdModeFrame2) && oneParam &&
             (data[1] == '1' || data[1] == '0')) {
    out.memoryChanged = SetScanCodeMode(data[1] == '1');
  } else if (code == kCmdModeFrame3 && oneParam &&
             (data[1] == kModeScanLetter || data[1] == kModeCharLetter)) {
    out.memoryChanged = SetScanCodeMode(data[1] == kModeScanLetter);
  } else if (code == kCmdEndOfWrite && oneParam && data[1] == kEndOfWriteParam) {
    // Every setting is stored as it arrives; nothing is left to commit.
  } else {
    out.memoryChanged = ApplySetting(data);
  }
  return out;
}

bool EepromFirmware::SetScanCodeMode(bool on) {
  const uint8_t b = state_.memory[kModeByte];
  Store(kModeByte, on ? (b | kScanCodeBit) : (b & ~kScanCodeBit));
  return true;
}

bool EepromFirmware::ApplySetting(const std::vector<uint8_t> &data) {
  const Setting *s = FindSetting(data[0]);
  if (s == nullptr) {
    return false;
  }
  const std::vector<uint8_t> value(data.begin() + 1, data.end());
  std::vector<uint8_t> &mem = state_.memory;
  switch (s->kind) {
    case Kind::kBit:
      if (value.size() != 1 || (value[0] != '0' && value[0] != '1')) {
        return false;
      }
      Store(s->byte, value[0] == '1' ? (mem[s->byte] | s->setMask) : (mem[s->byte] & s->clearMask));
      break;
    case Kind::kNumber:
      if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), IsDigit)) {
        return false;
      }
      Store(s->byte, value.size() == 1
                         ? static_cast<uint8_t>(value[0] - '0')
                         : static_cast<uint8_t>(((value[0] - '0') << 4) | (value[1] - '0')));
      break;
    case Kind::kByte:
      // A chooser with nothing chosen sends the code alone, which clears the setting.
      if (value.size() > 1) {
        return false;
      }
      Store(s->byte, value.empty() ? 0 : value[0]);
      break;
    case Kind::kDigits: {
      if (value.size() > 2 || !std::all_of(value.begin(), value.end(), IsDigit)) {
        return false;
      }
      int n = 0;
      for (uint8_t c : value) {
        n = n * 10 + (c - '0');
      }
      Store(s->byte, static_cast<uint8_t>(n));
      break;
    }
    case Kind::kText: {
      // A longer value is cut to the field so that it never spills into the next setting.
      const size_t length = s->length;
      for (size_t i = 0; i < length; ++i) {
        Store(s->byte + i, i < value.size() ? value[i] : 0);
      }
      break;
    }
  }
  return true;
}

bool EepromFirmware::OnRawData(const std::vector<uint8_t> &) {
  return false;
}

uint32_t EepromFirmware::ReplyDelayMs() const {
  return kReplyDelayMs;
}

}  // namespace vane
