#pragma once

#include <memory>
#include <string>

#include "platform/port_io.h"

namespace vane {

// The WinIo port library, bound by name at run time from its DLL ("winio.dll" for magvane,
// "winio3.dll" for eepvane), found by the usual DLL search with the program's folder first.
// The DLL is loaded on the first InitializeWinIo, not at start, because eepvane copies it to its
// working name just before that call; a load that fails is tried again on the next one. A DLL
// that is missing, or lacks one of the four entry points, leaves the library closed: every call
// then reports failure and reaches no port.
class WinIoLibrary : public PortIo {
 public:
  explicit WinIoLibrary(std::string dllName);
  ~WinIoLibrary() override;
  WinIoLibrary(const WinIoLibrary &) = delete;
  WinIoLibrary &operator=(const WinIoLibrary &) = delete;

  bool InitializeWinIo() override;
  void ShutdownWinIo() override;
  bool SetPortVal(uint16_t port, uint32_t value, int width) override;
  bool GetPortVal(uint16_t port, uint32_t &value, int width) override;

  // True once the DLL and all four entry points were found.
  bool Bound() const { return bound_; }

 private:
  bool Bind();

  struct Entries;
  std::string dllName_;
  void *module_ = nullptr;
  std::unique_ptr<Entries> entries_;
  bool bound_ = false;
};

}  // namespace vane
