#include "virtualreader/msr_firmware.h"

#include <algorithm>

namespace vane {

namespace {

constexpr uint8_t kCmdDetect = 0x78;        // detection; parameters select what is answered
constexpr uint8_t kCmdVersion = 0x7A;       // version text
constexpr uint8_t kCmdBlockRead = 0x74;     // address, count (0 = 256)
constexpr uint8_t kCmdBlockWrite = 0x75;    // address, count (0 = 256); count + 1 raw bytes follow
constexpr uint8_t kCmdDefaultSet = 0x60;    // one letter naming a default set
constexpr uint8_t kDefaultSetLetter = 'D';  // the only default set this reader holds

const std::vector<uint8_t> kDetectParams = {0x04, 0x00, 0x01};
const std::vector<uint8_t> kVersionParams = {0x00, 0x40, 0x1A};
constexpr uint8_t kDetectAnswer = 0x01;  // the one byte detection answers with

constexpr uint32_t kReplyDelayMs = 5;  // the controller starts typing almost at once
constexpr size_t kConfigSize = 256;

void AppendByte(std::vector<uint8_t> &nibbles, uint8_t b) {
  nibbles.push_back(b >> 4);
  nibbles.push_back(b & 0x0F);
}

size_t CountOf(uint8_t byte) {
  return byte == 0 ? 256 : byte;
}

bool ParamsAre(const std::vector<uint8_t> &data, const std::vector<uint8_t> &params) {
  return data.size() == params.size() + 1 &&
         std::equal(params.begin(), params.end(), data.begin() + 1);
}

}  // namespace

std::vector<uint8_t> FactoryConfigMemory() {
  std::vector<uint8_t> m(kConfigSize, 0);
  m[0] = 0x02;    // configuration layout revision, carried by the programs
  m[2] = 0x84;    // MSR function on, beep after a good read
  m[27] = 0x0D;   // end-of-data terminator: Enter
  m[40] = 0x00;   // no delay between output keys
  m[49] = 0x0F;   // tracks 1 to 3 sent, with sentinels
  m[68] = '0';    // US keyboard
  m[70] = 0x01;   // error beep
  m[128] = 0x00;  // preambles as characters, make and break codes, no LRC
  return m;
}

std::string FactoryVersionText(const std::string &number) {
  std::string text = "QUENLOR VR68 MSR FW";
  text.resize(22, ' ');  // the number takes characters 23 to 26
  text += number;
  text.resize(26, ' ');
  return text;
}

FrameOutcome MsrFirmware::OnFrame(const std::vector<uint8_t> &data, bool headless) {
  FrameOutcome out;
  if (headless || data.empty()) {
    return out;
  }
  programCount_ = 0;
  switch (data[0]) {
    case kCmdDetect:
      if (ParamsAre(data, kDetectParams)) {
        AppendByte(out.replyNibbles, kDetectAnswer);
      }
      break;
    case kCmdVersion:
      if (ParamsAre(data, kVersionParams)) {
        std::string version = state_.version;
        version.resize(kVersionParams[2], ' ');
        for (char c : version) {
          AppendByte(out.replyNibbles, static_cast<uint8_t>(c));
        }
      }
      break;
    case kCmdBlockRead:
      if (data.size() == 3 && state_.memory.size() == kConfigSize) {
        const size_t count = CountOf(data[2]);
        for (size_t i = 0; i < count; ++i) {
          AppendByte(out.replyNibbles, state_.memory[(data[1] + i) % kConfigSize]);
        }
      }
      break;
    case kCmdBlockWrite:
      if (data.size() == 3) {
        programAddress_ = data[1];
        programCount_ = CountOf(data[2]);
        // The sender follows the count with one byte more than it names.
        out.rawBytesWanted = programCount_ + 1;
      }
      break;
    case kCmdDefaultSet:
      if (data.size() == 2 && data[1] == kDefaultSetLetter) {
        state_.memory = FactoryConfigMemory();
        out.memoryChanged = true;
      }
      break;
    default:
      break;
  }
  return out;
}

bool MsrFirmware::OnRawData(const std::vector<uint8_t> &bytes) {
  if (programCount_ == 0 || state_.memory.size() != kConfigSize) {
    return false;
  }
  // Bytes beyond the named count, or beyond the end of memory, are dropped.
  const size_t n = std::min({programCount_, bytes.size(), kConfigSize - programAddress_});
  programCount_ = 0;
  if (faults_.ignoreProgram) {
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    Store(programAddress_ + i, bytes[i]);
  }
  return n > 0;
}

uint32_t MsrFirmware::ReplyDelayMs() const {
  return kReplyDelayMs;
}

}  // namespace vane
