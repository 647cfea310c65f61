#include "virtualreader/virtual_reader.h"

#include <algorithm>
#include <deque>
#include <iostream>

#include "common/protocol.h"
#include "virtualreader/eeprom_firmware.h"
#include "virtualreader/firmware.h"
#include "virtualreader/msr_firmware.h"

namespace vane {

std::unique_ptr<Firmware> MakeFirmware(ReaderState &state, const ReaderFaults &faults) {
  if (state.firmware == "1.7") {
    return std::make_unique<EepromFirmware>(state, faults);
  }
  return std::make_unique<MsrFirmware>(state, faults);
}

void Firmware::Store(size_t byte, uint8_t value) {
  const auto &corrupt = faults_.corruptBytes;
  if (std::find(corrupt.begin(), corrupt.end(), static_cast<int>(byte)) != corrupt.end()) {
    value ^= 0x01;
  }
  state_.memory[byte] = value;
}

namespace {

constexpr uint32_t kStatusIdle = 0x14;     // system flag set, keyboard not inhibited
constexpr uint8_t kInitialPicMask = 0xB8;  // IRQs 3, 4, 5 and 7 masked, as a PC leaves them
constexpr uint32_t kDefaultKeyIntervalMs = 8;
// A block program whose data stops for this long is given up, so the reader does not swallow
// later frames as data.
constexpr uint32_t kRawDataTimeoutMs = 1000;

// Virtual-key codes of the reply keys, nibble 0 to 15, with Num Lock on and off.
constexpr uint8_t kReplyVkNumLockOn[16] = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x67,
                                           0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61};
constexpr uint8_t kReplyVkNumLockOff[16] = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x24,
                                            0x26, 0x21, 0x6D, 0x25, 0x0C, 0x27, 0x6B, 0x23};

enum class Parse {
  kIdle,         // between frames: an introducer or a bare prefix starts one
  kResync,       // after a malformed sequence: only an introducer starts a frame
  kGuard1,       // expecting the first guard byte
  kGuard2,       // expecting the second guard byte
  kPrefixOrEnd,  // expecting a data prefix or the frame end
  kData,         // expecting the byte after a data prefix
  kRaw,          // taking bytes without prefix for the previous command
};

// One key of a reply in the order it is typed: a reply nibble, or a stray key.
// A 1.7 reader's image reply: two version nibbles and two nibbles for each of 128 bytes.
constexpr int kImageReplyNibbles = 258;
// What a layered key stack adds around that reply.
constexpr int kStackKeysBefore = 30;
constexpr KeyStroke kStackKey{0x00, 0xFC, true};

struct PendingKey {
  bool stray = false;
  uint8_t nibble = 0;
  KeyStroke key;
};

}  // namespace

class VirtualReader::Impl {
 public:
  Impl(Clock &clock, KeySink &keys, ReaderState state)
      : clock_(clock), keys_(keys), state_(std::move(state)) {
    ApplyFaultList(state_.faults, faults_);
    firmware_ = MakeFirmware(state_, faults_);
  }

  Clock &clock_;
  KeySink &keys_;
  ReaderState state_;
  ReaderFaults faults_;
  std::unique_ptr<Firmware> firmware_;
  std::string statePath_;
  bool numLock_ = true;
  KeyStackFamily keyStack_ = KeyStackFamily::Direct;
  uint32_t keyIntervalMs_ = kDefaultKeyIntervalMs;
  std::vector<uint8_t> dataWrites_;
  int statusReads_ = 0;
  int writesWhileBusy_ = 0;
  int busyLeft_ = 0;
  bool libraryOpen_ = false;
  uint8_t picMask_ = kInitialPicMask;

  Parse parse_ = Parse::kIdle;
  bool headless_ = false;
  bool guardWrong_ = false;
  std::vector<uint8_t> frame_;
  size_t rawWanted_ = 0;
  std::vector<uint8_t> raw_;
  uint32_t lastRawTick_ = 0;

  std::deque<PendingKey> pending_;
  bool typing_ = false;
  uint32_t nextKeyDue_ = 0;
  uint64_t keyRun_ = 0;
  // Work posted on the clock may outlive the reader; it checks this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  bool Busy() const { return faults_.busyForever || busyLeft_ > 0; }

  void StartFrame(bool headless) {
    parse_ = headless ? Parse::kData : Parse::kGuard1;
    headless_ = headless;
    guardWrong_ = false;
    frame_.clear();
  }

  void OnDataByte(uint8_t b) {
    if (parse_ == Parse::kRaw) {
      if (clock_.TickCount() - lastRawTick_ <= kRawDataTimeoutMs) {
        TakeRaw(b);
        return;
      }
      raw_.clear();
      parse_ = Parse::kIdle;
    }
    switch (parse_) {
      case Parse::kIdle:
      case Parse::kResync:
        if (b == kFrameIntroducer) {
          StartFrame(false);
        } else if (b == kDataPrefix && parse_ == Parse::kIdle) {
          StartFrame(true);
        }
        break;
      case Parse::kGuard1:
      case Parse::kGuard2: {
        if (b == kFrameIntroducer) {
          StartFrame(false);
          break;
        }
        const bool first = parse_ == Parse::kGuard1;
        guardWrong_ = guardWrong_ || b != kGuardPair[first ? 0 : 1];
        parse_ = first ? Parse::kGuard2 : Parse::kPrefixOrEnd;
        break;
      }
      case Parse::kPrefixOrEnd:
        if (b == kDataPrefix) {
          parse_ = Parse::kData;
        } else if (b == kFrameEnd) {
          parse_ = Parse::kIdle;
          if (!guardWrong_ && !frame_.empty()) {
            Dispatch();
          }
        } else if (b == kFrameIntroducer) {
          StartFrame(false);
        } else {
          parse_ = Parse::kResync;
        }
        break;
      case Parse::kData:
        frame_.push_back(b);
        parse_ = Parse::kPrefixOrEnd;
        break;
      case Parse::kRaw:
        break;
    }
  }

  void TakeRaw(uint8_t b) {
    raw_.push_back(b);
    lastRawTick_ = clock_.TickCount();
    if (raw_.size() >= rawWanted_) {
      parse_ = Parse::kIdle;
      std::vector<uint8_t> data;
      data.swap(raw_);
      if (firmware_->OnRawData(data)) {
        MemoryChanged();
      }
    }
  }

  void Dispatch() {
    FrameOutcome out = firmware_->OnFrame(frame_, headless_);
    if (out.memoryChanged) {
      MemoryChanged();
    }
    if (out.rawBytesWanted > 0) {
      parse_ = Parse::kRaw;
      rawWanted_ = out.rawBytesWanted;
      raw_.clear();
      lastRawTick_ = clock_.TickCount();
    }
    if (!out.replyNibbles.empty() && !faults_.silent) {
      Reply(out.replyNibbles);
    }
  }

  void MemoryChanged() {
    // A person or the next program relies on the file; a reader that quietly forgot its
    // programming at the next start would look like a fault of the program that wrote it.
    if (!statePath_.empty() && !SaveReaderState(statePath_, state_)) {
      std::cerr << statePath_
                << ": the virtual reader's state file cannot be written; its memory changed but "
                   "will be lost when the reader is started again\n";
    }
  }

  void Reply(const std::vector<uint8_t> &nibbles) {
    const int n = static_cast<int>(nibbles.size());
    const bool layered =
        keyStack_ == KeyStackFamily::Layered && state_.firmware == "1.7" && n == kImageReplyNibbles;
    auto stack = [&](int count) {
      for (int i = 0; i < count && layered; ++i) {
        pending_.push_back({true, 0, kStackKey});
      }
    };
    auto strays = [&](int index) {
      for (const auto &[before, key] : faults_.strayKeys) {
        const bool here =
            before == index || (index == 0 && before < 0) || (index == n && before >= n);
        if (here) {
          pending_.push_back({true, 0, key});
        }
      }
    };
    stack(kStackKeysBefore);
    for (int i = 0; i < n; ++i) {
      stack(i == 2 ? 1 : 0);
      strays(i);
      if (i != faults_.dropReplyKey) {
        pending_.push_back({false, nibbles[static_cast<size_t>(i)], {}});
      }
    }
    strays(n);
    stack(1);
    if (!faults_.everyReply) {
      faults_.strayKeys.clear();
      faults_.dropReplyKey = -1;
    }
    if (!typing_ && !pending_.empty()) {
      typing_ = true;
      Schedule(firmware_->ReplyDelayMs());
    }
  }

  // The keys follow the reader's own pace from the moment it starts typing, whatever the
  // granularity of the host's timers: a wake-up that comes late types every key that has fallen
  // due since, as the controller would have typed them meanwhile. (Windows timers tick every
  // 10 to 16 ms, so one key per wake-up would stretch an 8 ms pace past the program's time-out.)
  void Schedule(uint32_t delayMs) {
    ++keyRun_;
    nextKeyDue_ = clock_.TickCount() + delayMs;
    WakeAtNextKey();
  }

  void WakeAtNextKey() {
    const auto ahead = static_cast<int32_t>(nextKeyDue_ - clock_.TickCount());
    std::weak_ptr<int> alive = alive_;
    clock_.Post(ahead > 0 ? static_cast<uint32_t>(ahead) : 0, [this, alive] {
      if (!alive.expired()) {
        TypeDue();
      }
    });
  }

  void TypeDue() {
    const uint64_t run = keyRun_;
    do {
      TypeNext();
      // A key the program answered with a new frame started a new reply with its own pace.
      if (keyRun_ != run) {
        return;
      }
    } while (!pending_.empty() && static_cast<int32_t>(nextKeyDue_ - clock_.TickCount()) <= 0);
    if (!pending_.empty()) {
      WakeAtNextKey();
    }
  }

  void TypeNext() {
    if (pending_.empty()) {
      typing_ = false;
      return;
    }
    PendingKey next = pending_.front();
    pending_.pop_front();
    typing_ = !pending_.empty();
    nextKeyDue_ += keyIntervalMs_;
    KeyStroke key = next.key;
    if (!next.stray) {
      key.scanCode = static_cast<uint8_t>(kReplyScanBase + next.nibble);
      key.virtualKey = (numLock_ ? kReplyVkNumLockOn : kReplyVkNumLockOff)[next.nibble];
      key.release = true;
    }
    keys_.Type(key);
  }
};

VirtualReader::VirtualReader(Clock &clock, KeySink &keys, ReaderState state)
    : impl_(std::make_unique<Impl>(clock, keys, std::move(state))) {}

VirtualReader::~VirtualReader() = default;

void VirtualReader::AttachStateFile(std::string path) {
  impl_->statePath_ = std::move(path);
}
const ReaderState &VirtualReader::State() const {
  return impl_->state_;
}
ReaderFaults &VirtualReader::Faults() {
  return impl_->faults_;
}
void VirtualReader::SetKeyStack(KeyStackFamily family) {
  impl_->keyStack_ = family;
}
void VirtualReader::SetNumLock(bool on) {
  impl_->numLock_ = on;
}
void VirtualReader::SetKeyIntervalMs(uint32_t ms) {
  impl_->keyIntervalMs_ = ms;
}
const std::vector<uint8_t> &VirtualReader::DataWrites() const {
  return impl_->dataWrites_;
}
void VirtualReader::ClearDataWrites() {
  impl_->dataWrites_.clear();
}
int VirtualReader::StatusReads() const {
  return impl_->statusReads_;
}
int VirtualReader::WritesWhileBusy() const {
  return impl_->writesWhileBusy_;
}
bool VirtualReader::Replying() const {
  return impl_->typing_;
}
uint8_t VirtualReader::MaskRegister() const {
  return impl_->picMask_;
}

bool VirtualReader::InitializeWinIo() {
  impl_->libraryOpen_ = !impl_->faults_.libraryFails;
  return impl_->libraryOpen_;
}

void VirtualReader::ShutdownWinIo() {
  impl_->libraryOpen_ = false;
}

bool VirtualReader::SetPortVal(uint16_t port, uint32_t value, int width) {
  // Without the driver nothing reaches a port.
  if (!impl_->libraryOpen_ || width != 1) {
    return false;
  }
  const auto byte = static_cast<uint8_t>(value & 0xFF);
  if (port == kKbdDataPort) {
    impl_->dataWrites_.push_back(byte);
    // A real controller may lose such a byte; this one takes it but keeps count of the fault.
    if (impl_->Busy()) {
      ++impl_->writesWhileBusy_;
    }
    impl_->busyLeft_ = impl_->faults_.busyReads;
    impl_->OnDataByte(byte);
  } else if (port == kPicMaskPort) {
    impl_->picMask_ = byte;
  }
  return true;
}

bool VirtualReader::GetPortVal(uint16_t port, uint32_t &value, int width) {
  if (!impl_->libraryOpen_ || width != 1) {
    return false;
  }
  if (port == kKbdStatusPort) {
    ++impl_->statusReads_;
    value = kStatusIdle;
    if (impl_->Busy()) {
      value |= kKbdInputBufferFull;
      if (impl_->busyLeft_ > 0) {
        --impl_->busyLeft_;
      }
    }
  } else if (port == kPicMaskPort) {
    value = impl_->picMask_;
  } else if (port == kKbdDataPort) {
    value = 0;
  } else {
    value = 0xFF;  // nothing decodes the address: the bus floats high
  }
  return true;
}

}  // namespace vane
