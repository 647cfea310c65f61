/*
 * Builds the program's platform seams once, at construction, and platform() hands them out by
 * reference. The key sink and hook are chosen first, because a virtual reader, when the
 * environment asks for one, types its replies through that sink. The port is then either that
 * reader or the machine's ports, which on Linux may be reached through the helper.
 */
#include "runtime/qt_runtime.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

#include "common/driver_setup.h"
#include "platform/qt/qt_keyboard_hook.h"
#include "virtualreader/virtual_reader.h"

#ifdef _WIN32
#include "platform/win32/win32_keyboard_hook.h"
#include "platform/win32/winio_library.h"
#else
#include "platform/linux/hardware_port.h"
#endif

namespace vane {

QtRuntime::QtRuntime(std::string programName, [[maybe_unused]] std::string portLibrary)
    : dialogs_(programName) {
#ifdef _WIN32
  // The sink and hook are always set together, so the Qt pair below is used exactly when the
  // Windows pair was not.
  if (QGuiApplication::platformName() == QLatin1String("windows")) {
    keySink_ = std::make_unique<Win32KeySink>();
    hook_ = std::make_unique<Win32KeyboardHook>();
  }
#endif
  if (!hook_) {
    keySink_ = std::make_unique<QtKeySink>();
    hook_ = std::make_unique<QtKeyboardHook>();
  }
  const char *statePath = std::getenv(kVirtualReaderVariable);
  if (statePath != nullptr && *statePath != '\0') {
    const std::string path(statePath);
    // The reader is given *keySink_, so the sink must already exist at this point.
    auto reader = std::make_unique<VirtualReader>(clock_, *keySink_, LoadReaderState(path));
    reader->AttachStateFile(path);
    // Its replies pass through this system's keyboard stack, as a real reader's would.
    reader->SetKeyStack(QueryOsVersion(system_).family);
    // reader_ is a plain pointer to the reader that port_ now owns.
    reader_ = reader.get();
    port_ = std::move(reader);
  } else {
#ifdef _WIN32
    port_ = std::make_unique<WinIoLibrary>(std::move(portLibrary));
#else
    std::string helperPath;
    const helper::HelperInstall installed =
        helper::FindInstalledHelper(system_.ProgramFolder(), helperPath);
    // The helper is tried only when it is installed and this process lacks port access of its own.
    if (installed != helper::HelperInstall::None && !HardwarePort::ProcessHasAccess()) {
      // Without the helper the program's own attempt fails as it always did; this says why.
      std::string error = helper::kHelperNotPermitted;
      if (installed == helper::HelperInstall::Runnable) {
        helper_ = helper::HelperLink::Start(helperPath, error);
      }
      if (helper_ == nullptr) {
        std::cerr << programName << ": " << error << "\n";
      }
    }
    if (helper_ != nullptr) {
      port_ = std::make_unique<helper::HelperPort>(*helper_);
      helper::ErrorCode why = helper::ErrorCode::None;
      if (helper_->OpenKeyboard("", why)) {
        hook_ = std::make_unique<helper::HelperKeyboardHook>(*helper_, fdWatcher_);
      }
    } else {
      port_ = std::make_unique<HardwarePort>();
    }
#endif
  }
}

// Members are destroyed in reverse order of declaration: port_ and hook_, which may refer to
// helper_ or keySink_, go before those.
QtRuntime::~QtRuntime() = default;

Platform QtRuntime::platform() {
  return Platform{*port_, *hook_, clock_, dialogs_, system_};
}

}  // namespace vane
