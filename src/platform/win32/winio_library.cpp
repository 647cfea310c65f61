#include "platform/win32/winio_library.h"

#include "platform/win32/windows_api.h"

namespace vane {

// The library's own signatures: C++ bool results, a 16-bit port number and a one-byte width.
struct WinIoLibrary::Entries {
  using InitializeFn = bool(WINAPI *)();
  using ShutdownFn = void(WINAPI *)();
  using SetPortValFn = bool(WINAPI *)(WORD port, DWORD value, BYTE width);
  using GetPortValFn = bool(WINAPI *)(WORD port, PDWORD value, BYTE width);
  InitializeFn initialize = nullptr;
  ShutdownFn shutdown = nullptr;
  SetPortValFn setPortVal = nullptr;
  GetPortValFn getPortVal = nullptr;
};

namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char *name, Fn &fn) {
  // GetProcAddress hands back a generic function pointer; the entry's true type is ours to know.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
  fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
#pragma GCC diagnostic pop
  return fn != nullptr;
}

}  // namespace

WinIoLibrary::WinIoLibrary(std::string dllName)
    : dllName_(std::move(dllName)), entries_(std::make_unique<Entries>()) {}

WinIoLibrary::~WinIoLibrary() {
  if (module_ != nullptr) {
    FreeLibrary(static_cast<HMODULE>(module_));
  }
}

bool WinIoLibrary::Bind() {
  if (bound_) {
    return true;
  }
  if (module_ == nullptr) {
    // No "cannot find the DLL" box from the system: a missing library is reported by the
    // program's own message.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryA(dllName_.c_str());
    SetErrorMode(oldMode);
    if (module_ == nullptr) {
      return false;
    }
  }
  const HMODULE module = static_cast<HMODULE>(module_);
  Entries found;
  bound_ = Resolve(module, "InitializeWinIo", found.initialize) &&
           Resolve(module, "ShutdownWinIo", found.shutdown) &&
           Resolve(module, "SetPortVal", found.setPortVal) &&
           Resolve(module, "GetPortVal", found.getPortVal);
  if (!bound_) {
    // Let a corrected file be loaded on the next try.
    FreeLibrary(module);
    module_ = nullptr;
    return false;
  }
  *entries_ = found;
  return true;
}

bool WinIoLibrary::InitializeWinIo() {
  return Bind() && entries_->initialize();
}

void WinIoLibrary::ShutdownWinIo() {
  if (bound_) {
    entries_->shutdown();
  }
}

bool WinIoLibrary::SetPortVal(uint16_t port, uint32_t value, int width) {
  return bound_ && entries_->setPortVal(port, value, static_cast<BYTE>(width));
}

bool WinIoLibrary::GetPortVal(uint16_t port, uint32_t &value, int width) {
  if (!bound_) {
    return false;
  }
  DWORD v = value;
  const bool ok = entries_->getPortVal(port, &v, static_cast<BYTE>(width));
  value = v;
  return ok;
}

}  // namespace vane
