#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/protocol.h"
#include "platform/direct_hook.h"
#include "platform/virtual_clock.h"
#include "support/support.h"
#include "virtualreader/virtual_reader.h"

namespace vane::test {

// A reader on a virtual clock whose keys land in a DirectHook without a hook, so every typed
// key is recorded as having reached the windows.
class ReaderFixture : public ::testing::Test {
 protected:
  void Make(ReaderState state) {
    reader_ = std::make_unique<VirtualReader>(clock_, keys_, std::move(state));
    reader_->InitializeWinIo();
  }
  void Make(const std::string &firmware) { Make(FactoryReaderState(firmware)); }

  void Send(const std::vector<uint8_t> &bytes) {
    for (uint8_t b : bytes) {
      reader_->SetPortVal(kKbdDataPort, b, 1);
    }
  }
  void SendFrame(const std::vector<uint8_t> &data) { Send(FrameBytes(data)); }

  // Lets virtual time pass; returns every key typed so far.
  const std::vector<KeyStroke> &RunMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock_.Turn();
    }
    return keys_.ReachedWindows();
  }
  const std::vector<KeyStroke> &Keys() const { return keys_.ReachedWindows(); }

  // The nibbles the typed keys carry, by scan code.
  std::vector<uint8_t> Nibbles() const {
    std::vector<uint8_t> n;
    for (const KeyStroke &k : Keys()) {
      n.push_back(static_cast<uint8_t>(k.scanCode - kReplyScanBase));
    }
    return n;
  }
  std::vector<uint8_t> ReplyBytes() const {
    std::vector<uint8_t> n = Nibbles();
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < n.size(); i += 2) {
      b.push_back(static_cast<uint8_t>((n[i] << 4) | n[i + 1]));
    }
    return b;
  }

  VirtualClock clock_;
  DirectHook keys_;
  std::unique_ptr<VirtualReader> reader_;
};

}  // namespace vane::test
