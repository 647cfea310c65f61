#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "magvane/app/magvane_app.h"
#include "magvane/model/config_files.h"
#include "support/support.h"
#include "support/virtual_platform.h"

namespace vane::magvane::test {

// Passes every access on to the reader and notes when each data-port write happened.
class TimedPort : public PortIo {
 public:
  TimedPort(PortIo &inner, Clock &clock) : inner_(inner), clock_(clock) {}
  bool InitializeWinIo() override { return inner_.InitializeWinIo(); }
  void ShutdownWinIo() override { inner_.ShutdownWinIo(); }
  bool SetPortVal(uint16_t port, uint32_t value, int width) override {
    writes.push_back({clock_.TickCount(), port, value});
    if (beforeWrite) {
      beforeWrite(writes.size() - 1);
    }
    return inner_.SetPortVal(port, value, width);
  }
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override {
    return inner_.GetPortVal(port, value, width);
  }

  struct Write {
    uint32_t tick;
    uint16_t port;
    uint32_t value;
  };
  std::vector<Write> writes;
  // Runs before write number index (from 0) reaches the port.
  std::function<void(size_t index)> beforeWrite;
  std::vector<uint32_t> Values() const {
    std::vector<uint32_t> v;
    for (const Write &w : writes) {
      v.push_back(w.value);
    }
    return v;
  }

 private:
  PortIo &inner_;
  Clock &clock_;
};

// The main menu's Timer1 as the window helper provides it: the first request runs the load.
class TestTimerSource : public ReplyTimerSource {
 public:
  explicit TestTimerSource(Clock &clock) : clock_(clock) {}
  Timer &ReplyTimer() override {
    if (!timer_) {
      timer_ = clock_.CreateTimer();
      if (onFirstUse) {
        onFirstUse();
      }
    }
    return *timer_;
  }
  std::function<void()> onFirstUse;

 private:
  Clock &clock_;
  std::unique_ptr<Timer> timer_;
};

class RecordingSteps : public ConnectSteps {
 public:
  void ShowMainMenu() override { calls.push_back("ShowMainMenu"); }
  void CloseLauncher() override { calls.push_back("CloseLauncher"); }
  void Quit() override { calls.push_back("Quit"); }
  std::vector<std::string> calls;
};

using ::vane::test::RecordingWaiting;

// The whole magvane core against a virtual reader, in virtual time.
class Rig : public ::vane::test::VirtualPlatform {
 public:
  explicit Rig(ReaderState state = FactoryReaderState("2.00"))
      : VirtualPlatform(std::move(state)), port(reader, clock), app(platform), timers(clock) {
    UsePort(port);
    app.SetReplyTimerSource(&timers);
    app.SetWaitingView(&waiting);
  }

  std::string WriteDataFile(const std::string &name, const ImageCells &cells) {
    return system.WriteFile(system.JoinPath(system.programFolder, name), FormatImageText(cells));
  }

  std::vector<uint8_t> ReaderMemory() const { return reader.State().memory; }

  TimedPort port;
  MagvaneApp app;
  TestTimerSource timers;
  RecordingWaiting waiting;
};

// An image whose every cell differs, negatives included.
inline ImageCells PatternImage(int32_t seed) {
  ImageCells c{};
  for (int i = 0; i < kImageCells; ++i) {
    c[i] = (i * 7 + seed) % 301 - (i % 5 == 0 ? 400 : 0);
  }
  return c;
}

}  // namespace vane::magvane::test
