#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "helper/helper_server.h"
#include "platform/evdev/recorded_source.h"
#include "platform/helper/helper_client.h"
#include "platform/virtual_clock.h"
#include "virtualreader/virtual_reader.h"

namespace vane::helper::test {

using ::vane::test::AtKey;
using ::vane::test::RecordedSource;
using ::vane::test::TurnWatcher;

// The keyboard the helper opens: recorded events, on which the virtual reader types its replies
// as an AT keyboard reports them.
class ReaderKeyboard : public KeySink {
 public:
  class Device : public RecordedSource {
   public:
    explicit Device(ReaderKeyboard &owner) : owner_(owner) { owner_.device_ = this; }
    ~Device() override { owner_.device_ = nullptr; }

   private:
    ReaderKeyboard &owner_;
  };

  void Type(const KeyStroke &key) override {
    if (device_ != nullptr) {
      // Reply keys and the stray A have key codes equal to their set-1 scan codes.
      device_->Play(AtKey(key.scanCode, key.scanCode, key.release ? 0 : 1));
    }
  }
  RecordedSource *Open() const { return device_; }

 private:
  Device *device_ = nullptr;
};

// The port back-end behind the helper: the virtual reader, with every access it is asked for
// written down, so a test can see that a refused request reached no port.
class RecordingPort : public PortIo {
 public:
  explicit RecordingPort(PortIo &inner) : inner_(inner) {}
  bool InitializeWinIo() override { return inner_.InitializeWinIo(); }
  void ShutdownWinIo() override { inner_.ShutdownWinIo(); }
  bool SetPortVal(uint16_t port, uint32_t value, int width) override {
    writes.push_back({port, value});
    return inner_.SetPortVal(port, value, width);
  }
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override {
    reads.push_back(port);
    return inner_.GetPortVal(port, value, width);
  }

  struct Write {
    uint16_t port;
    uint32_t value;
    bool operator==(const Write &) const = default;
  };
  std::vector<Write> writes;
  std::vector<uint16_t> reads;

 private:
  PortIo &inner_;
};

// Both ends of the helper's channels: requests and replies on a socket pair, keys on a pipe.
struct Channels {
  Channels() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
    EXPECT_EQ(pipe2(events, O_CLOEXEC), 0);
  }
  ~Channels() {
    close(channel[1]);
    close(events[1]);
  }
  int channel[2] = {-1, -1};  // [0] the program's end, [1] the helper's
  int events[2] = {-1, -1};   // [0] the program reads, [1] the helper writes
};

// A whole helper session in one thread and in virtual time: the server with a virtual reader
// behind its port back-end, and the program's link, port and hook. The server answers each
// request before the program waits for the reply, and forwards keys at every turn of the clock.
class HelperRig {
 public:
  explicit HelperRig(ReaderState state = FactoryReaderState("2.00"))
      : reader(clock, keyboard, std::move(state)) {
    link.SetBeforeWait([this] {
      ++requests;
      server.Pump();
    });
    clock.OnTurn([this] { server.Pump(); });
    std::string error;
    EXPECT_TRUE(link.Greet(error)) << error;
    requests = 0;
  }

  // The keyboard device the helper holds now; null when it holds none.
  RecordedSource *Device() const { return keyboard.Open(); }
  bool OpenKeyboard(const std::string &device = "") {
    ErrorCode why = ErrorCode::None;
    return link.OpenKeyboard(device, why);
  }

  VirtualClock clock;
  TurnWatcher watcher{clock};
  ReaderKeyboard keyboard;
  VirtualReader reader;
  RecordingPort ports{reader};
  std::vector<std::string> devicesOpened;
  uint16_t keyboardBus = BUS_I8042;  // the bus of the keyboard the helper opens next
  Channels fds;
  HelperServer server{fds.channel[1],
                      fds.channel[1],
                      fds.events[1],
                      ports,
                      [this](const std::string &device, ErrorCode &) {
                        devicesOpened.push_back(device);
                        auto opened = std::make_unique<ReaderKeyboard::Device>(keyboard);
                        opened->bus = keyboardBus;
                        return opened;
                      },
                      [this] { return clock.TickCount(); }};
  HelperLink link{fds.channel[0], fds.events[0]};
  HelperPort port{link};
  HelperKeyboardHook hook{link, watcher};
  int requests = 0;
};

}  // namespace vane::helper::test
