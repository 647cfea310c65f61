#pragma once

#include <memory>
#include <string>

#include "platform/direct_hook.h"
#include "platform/evdev/evdev_keyboard_hook.h"
#include "platform/helper/helper_client.h"
#include "platform/linux/linux_system.h"
#include "platform/platform.h"

namespace vane {
class VirtualReader;
}

namespace vane::ctl {

struct RuntimeOptions {
  std::string virtualReader;  // state file of a virtual reader; empty: the hardware ports
  bool virtualTime = false;   // the virtual reader in simulated time: no pause is waited out
  std::string keyboard;       // evdev device of the keyboard; empty: the one on the controller
};

// The back-ends vanectl runs on: a virtual reader typing into the direct hook, or the machine's
// ports with the keyboard read through evdev; the Qt-free clock, or virtual time for a virtual
// reader. Installed, and without port access of its own, it reaches the ports and the keyboard
// through the helper installed beside it.
class CliRuntime {
 public:
  static constexpr const char *kVirtualReaderVariable = "VANE_VIRTUAL_READER";

  // nullptr with error set when the keyboard cannot be opened or the helper does not start (the
  // caller exits with 4).
  static std::unique_ptr<CliRuntime> Create(const RuntimeOptions &options, Dialogs &dialogs,
                                            std::string &error);
  ~CliRuntime();

  Platform &platform() { return *platform_; }
  bool Virtual() const { return reader_ != nullptr; }
  bool ThroughHelper() const { return helper_ != nullptr; }

 private:
  CliRuntime() = default;

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<helper::HelperLink> helper_;
  std::unique_ptr<helper::HelperKeyboardHook> helperHook_;
  DirectHook directHook_;
  std::unique_ptr<EvdevSource> keyboard_;
  std::unique_ptr<EvdevKeyboardHook> evdevHook_;
  LinuxSystem system_;
  std::unique_ptr<PortIo> port_;
  VirtualReader *reader_ = nullptr;
  std::unique_ptr<Platform> platform_;
};

}  // namespace vane::ctl
