#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/protocol.h"
#include "eepvane/app/eepvane_app.h"
#include "platform/port_io.h"
#include "support/support.h"
#include "support/virtual_platform.h"

namespace vane::eepvane::test {

// Stands between the program and the reader and records every byte written to the data port.
// It passes each access on to the reader, unless the test plays the keyboard controller itself
// (Controller::Scripted): then the reader hears nothing, status reads answer from status and the
// interrupt mask lives here.
class RigPort : public PortIo {
 public:
  RigPort(PortIo &reader, bool scripted) : reader_(reader), scripted_(scripted) {}

  // Scripted only: status for the n-th status read (1-based); free by default.
  std::function<uint32_t(int n)> status = [](int) { return 0u; };
  uint32_t mask = 0xB8;
  int statusReads = 0;
  std::vector<uint8_t> data;         // bytes written to 0x60
  std::vector<uint32_t> maskAtData;  // scripted only: the mask register at each data write
  // Status reads that find the input buffer full before any other status answers, so that
  // chosen bytes are given up by the poll.
  long busyReads = 0;

  bool InitializeWinIo() override { return scripted_ || reader_.InitializeWinIo(); }
  void ShutdownWinIo() override {
    if (!scripted_) {
      reader_.ShutdownWinIo();
    }
  }
  bool SetPortVal(uint16_t port, uint32_t value, int width) override {
    if (port == kKbdDataPort) {
      data.push_back(static_cast<uint8_t>(value));
    }
    if (!scripted_) {
      return reader_.SetPortVal(port, value, width);
    }
    if (port == kKbdDataPort) {
      maskAtData.push_back(mask);
    } else if (port == kPicMaskPort) {
      mask = value & 0xFF;
    }
    return true;
  }
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override {
    if (port == kKbdStatusPort && busyReads > 0) {
      --busyReads;
      value = kKbdInputBufferFull;
      return true;
    }
    if (!scripted_) {
      return reader_.GetPortVal(port, value, width);
    }
    if (port == kKbdStatusPort) {
      value = status(++statusReads);
    } else if (port == kPicMaskPort) {
      value = mask;
    }
    return true;
  }

 private:
  PortIo &reader_;
  bool scripted_;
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

// Who answers the program at the keyboard controller's ports.
enum class Controller { Reader, Scripted };

// Eepvane's whole core against a 1.7 virtual reader, in virtual time: the pre/postamble dialog
// answers from prePost and the waiting dialog records what it was shown.
struct Rig : ::vane::test::VirtualPlatform {
  explicit Rig(ReaderState state = FactoryReaderState("1.7"),
               Controller controller = Controller::Reader)
      : VirtualPlatform(std::move(state)), port(reader, controller == Controller::Scripted) {
    UsePort(port);
    app.SetPrePostDialog(&prePost);
    app.SetWaitingView(&waiting);
  }
  explicit Rig(Controller controller) : Rig(FactoryReaderState("1.7"), controller) {}

  // The window's first read; the boxes it showed are cleared.
  bool Start() {
    const bool read = app.Startup();
    dialogs.Clear();
    return read;
  }
  // Flips a YES/NO row as a person's click does.
  void Flip(int n) { app.Model.ChooseInRow(n, 1 - app.Rows.Selected(n)); }
  std::vector<uint8_t> Memory() const { return reader.State().memory; }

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

  RigPort port;
  ScriptedPrePost prePost;
  ::vane::test::RecordingWaiting waiting;
  EepvaneApp app{platform, [] {}};
};

}  // namespace vane::eepvane::test
