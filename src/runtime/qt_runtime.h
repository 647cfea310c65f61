#pragma once

#include <memory>
#include <string>

#include "platform/linux/linux_system.h"
#include "platform/platform.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_keyboard_hook.h"

namespace vane {

class VirtualReader;

// The seams of a running program. Created by main() after the QApplication. When the
// environment variable VANE_VIRTUAL_READER names a file, the ports are a virtual reader whose
// state lives in that file and whose replies are typed as Qt key events; otherwise they are the
// machine's own ports.
class QtRuntime {
 public:
  static constexpr const char *kVirtualReaderVariable = "VANE_VIRTUAL_READER";

  // programName titles boxes that have no title of their own ("Magvane", "Eepvane").
  explicit QtRuntime(std::string programName);
  ~QtRuntime();
  QtRuntime(const QtRuntime &) = delete;
  QtRuntime &operator=(const QtRuntime &) = delete;

  Platform platform();

  // The virtual reader when one is in use, else null.
  VirtualReader *virtualReader() { return reader_; }

 private:
  QtClock clock_;
  QtKeySink keySink_;
  QtKeyboardHook hook_;
  QtDialogs dialogs_;
  LinuxSystem system_;
  std::unique_ptr<PortIo> port_;
  VirtualReader *reader_ = nullptr;
};

}  // namespace vane
