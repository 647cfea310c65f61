#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/protocol.h"
#include "eepvane/channel/controller.h"
#include "eepvane/channel/eeprom_transfer.h"
#include "eepvane/model/eeprom_model.h"
#include "eepvane/model/row_model.h"
#include "platform/port_io.h"
#include "support/support.h"
#include "support/virtual_platform.h"

namespace vane::eepvane::test {

// A keyboard controller whose status the test scripts; it records what reaches the ports.
class ScriptedPort : public PortIo {
 public:
  // Status for the n-th status read (1-based); free by default.
  std::function<uint32_t(int n)> status = [](int) { return 0u; };
  uint32_t mask = 0xB8;
  int statusReads = 0;
  std::vector<uint8_t> data;         // bytes written to 0x60
  std::vector<uint32_t> maskAtData;  // the mask register at each data write

  bool InitializeWinIo() override { return true; }
  void ShutdownWinIo() override {}
  bool SetPortVal(uint16_t port, uint32_t value, int) override {
    if (port == kKbdDataPort) {
      data.push_back(static_cast<uint8_t>(value));
      maskAtData.push_back(mask);
    } else if (port == kPicMaskPort) {
      mask = value & 0xFF;
    }
    return true;
  }
  bool GetPortVal(uint16_t port, uint32_t &value, int) override {
    if (port == kKbdStatusPort) {
      value = status(++statusReads);
    } else if (port == kPicMaskPort) {
      value = mask;
    }
    return true;
  }
};

// The pre/postamble dialog, answering from a queue: a text is confirmed with OK, nullopt (or an
// empty queue) is a Cancel.
class ScriptedPrePost : public PrePostDialogSeam {
 public:
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> shownTexts;
  std::vector<std::string> hints;
  std::vector<int> modes;

  void Run(EepromModel &m) override {
    m.PrePostCancelled = false;
    shownTexts.push_back(m.PrePostText);
    hints.push_back(m.PrePostHint);
    modes.push_back(m.PrePostScanInput);
    std::optional<std::string> a;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    if (a) {
      m.PrePostText = *a;
    } else {
      m.PrePostCancelled = true;
    }
  }
};

using ::vane::test::FrameBytes;

// Virtual-key code of the reply key of nibble n (Num Lock on).
inline uint8_t ReplyKey(int n) {
  static const uint8_t keys[16] = {0x75, 0x76, 0x77, 0x78, 0x79, 0x90, 0x91, 0x67,
                                   0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61};
  return keys[n & 0x0F];
}

// The 258 keys of a read reply: version nibbles, then two nibbles per EEPROM byte.
inline std::vector<uint8_t> ReplyKeys(int major, int minor, const std::vector<uint8_t> &eeprom) {
  std::vector<uint8_t> keys = {ReplyKey(major), ReplyKey(minor)};
  for (uint8_t b : eeprom) {
    keys.push_back(ReplyKey(b >> 4));
    keys.push_back(ReplyKey(b & 0x0F));
  }
  return keys;
}

// Everything the core needs, over a scripted port.
struct CoreFixture : ::vane::test::VirtualPlatform {
  CoreFixture() : VirtualPlatform(FactoryReaderState("1.7")) { UsePort(port); }

  ScriptedPort port;
  std::unique_ptr<Timer> timer1 = clock.CreateTimer();
  ScriptedPrePost prePost;
  ControllerChannel channel{port, hook, *timer1};
  EepromTransfer transfer{channel, clock, system};
  RowModel rows;
  EepromModel model{transfer, rows, dialogs, prePost};

  // Types keys as releases from delayMs on, one every 8 ms.
  void TypeLater(const std::vector<uint8_t> &virtualKeys, uint32_t delayMs) {
    for (size_t i = 0; i < virtualKeys.size(); ++i) {
      KeyStroke k;
      k.virtualKey = virtualKeys[i];
      k.scanCode = 0x40;
      k.release = true;
      clock.Post(delayMs + static_cast<uint32_t>(8 * i), [this, k] { hook.Type(k); });
    }
  }
};

}  // namespace vane::eepvane::test
