#pragma once

#include <string>

#include "platform/direct_hook.h"
#include "platform/platform.h"
#include "platform/virtual_clock.h"
#include "support/fake_system.h"
#include "support/scripted_dialogs.h"
#include "support/support.h"
#include "virtualreader/virtual_reader.h"

namespace vane::test {

// The one platform tests hand a program: a virtual reader typing into the direct hook in virtual
// time, scripted boxes, and a file system in a temporary folder. A test that watches or disturbs
// the port puts its own port in front of the reader with UsePort.
class VirtualPlatform {
 public:
  explicit VirtualPlatform(ReaderState state = FactoryReaderState("2.00"))
      : system(folder.path()), reader(clock, hook, std::move(state)) {}
  VirtualPlatform(const VirtualPlatform &) = delete;
  VirtualPlatform &operator=(const VirtualPlatform &) = delete;

  // From now on the program's port accesses go to port instead of straight to the reader.
  void UsePort(PortIo &port) { front_.target = &port; }

  TempFolder folder;
  VirtualClock clock;
  DirectHook hook;
  ScriptedDialogs dialogs;
  FakeSystem system;
  VirtualReader reader;

 private:
  struct FrontPort : PortIo {
    explicit FrontPort(PortIo &first) : target(&first) {}
    bool InitializeWinIo() override { return target->InitializeWinIo(); }
    void ShutdownWinIo() override { target->ShutdownWinIo(); }
    bool SetPortVal(uint16_t port, uint32_t value, int width) override {
      return target->SetPortVal(port, value, width);
    }
    bool GetPortVal(uint16_t port, uint32_t &value, int width) override {
      return target->GetPortVal(port, value, width);
    }
    PortIo *target;
  };
  FrontPort front_{reader};

 public:
  Platform platform{front_, hook, clock, dialogs, system};
};

// Empty when exactly one message box was shown and it has exactly this text, title and icon;
// otherwise what was shown instead, for the failure message.
std::string OneBoxMismatch(const ScriptedDialogs &dialogs, const std::string &text,
                           const std::string &title, Icon icon);

}  // namespace vane::test
