#include "runtime/qt_runtime.h"

#include <cstdlib>

#include "platform/linux/hardware_port.h"
#include "virtualreader/virtual_reader.h"

namespace vane {

QtRuntime::QtRuntime(std::string programName) : dialogs_(std::move(programName)) {
  const char *statePath = std::getenv(kVirtualReaderVariable);
  if (statePath != nullptr && *statePath != '\0') {
    const std::string path(statePath);
    auto reader = std::make_unique<VirtualReader>(clock_, keySink_, LoadReaderState(path));
    reader->AttachStateFile(path);
    reader_ = reader.get();
    port_ = std::move(reader);
  } else {
    port_ = std::make_unique<HardwarePort>();
  }
}

QtRuntime::~QtRuntime() = default;

Platform QtRuntime::platform() {
  return Platform{*port_, hook_, clock_, dialogs_, system_};
}

}  // namespace vane
