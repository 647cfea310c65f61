#pragma once

#include <memory>
#include <string>

#include "platform/native.h"
#include "platform/platform.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_fd_watcher.h"

#ifndef _WIN32
#include "platform/helper/helper_client.h"
#endif

namespace vane {

class VirtualReader;

// The seams of a running program. Created by main() after the QApplication. When the
// environment variable VANE_VIRTUAL_READER names a file, the ports are a virtual reader whose
// state lives in that file and whose replies are typed as key events; otherwise they are the
// machine's own ports (on Windows the port library, bound from portLibrary).
//
// The keyboard hook is the system's own where the windows are the system's (Windows with Qt's
// "windows" platform: a thread hook, and the virtual reader types real key messages); elsewhere
// it is the Qt event filter, and the virtual reader types Qt key events.
//
// On Linux a program without port access of its own (not run as root) that finds the helper
// installed beside it reaches the ports through the helper, and the reader's keys through the
// helper's capture of the keyboard on the controller (the event filter when the helper cannot
// open that keyboard).
class QtRuntime {
 public:
  static constexpr const char *kVirtualReaderVariable = "VANE_VIRTUAL_READER";
  static constexpr const char *kMagvanePortLibrary = "winio.dll";
  static constexpr const char *kEepvanePortLibrary = "winio3.dll";

  // programName titles boxes that have no title of their own ("Magvane", "Eepvane").
  explicit QtRuntime(std::string programName, std::string portLibrary = kMagvanePortLibrary);
  ~QtRuntime();
  QtRuntime(const QtRuntime &) = delete;
  QtRuntime &operator=(const QtRuntime &) = delete;

  Platform platform();

  // The virtual reader when one is in use, else null.
  VirtualReader *virtualReader() { return reader_; }

 private:
  QtClock clock_;
  QtFdWatcher fdWatcher_;
#ifndef _WIN32
  std::unique_ptr<helper::HelperLink> helper_;
#endif
  std::unique_ptr<KeySink> keySink_;
  std::unique_ptr<KeyboardHook> hook_;
  QtDialogs dialogs_;
  NativeSystem system_;
  std::unique_ptr<PortIo> port_;
  VirtualReader *reader_ = nullptr;
};

}  // namespace vane
