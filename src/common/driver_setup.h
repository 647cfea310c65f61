#pragma once

#include <cstdint>
#include <string>

#include "platform/port_io.h"
#include "platform/system.h"

namespace vane {

struct OsVersion {
  int16_t OsMajor = 0;
  int16_t OsMinor = 0;
  std::string OsName;  // empty when the query failed
  KeyStackFamily family = KeyStackFamily::Layered;
};

// OS family and version. The Windows families are named as the programs always named them; a
// POSIX system reports its own name and version. Linux hands a thread exactly the device's keys,
// so it belongs to the Direct family like the Windows 98 family.
OsVersion QueryOsVersion(System &system);

// The system directory without a trailing separator.
std::string SystemDirectory(System &system);

// Eepvane's driver-file set-up: nine look-ups with copies of missing files, then the opening of
// the port library (a second opening after fall-back copies when the first fails). Returns the
// result of the last opening; nothing is shown to the user.
bool InstallDriverFiles(System &system, PortIo &port);

// Magvane's start-up probe. Returns false when the port library could not be opened; the caller
// shows "Can't open keyboard I/O".
bool ProbePortAccess(PortIo &port);
inline constexpr const char *kCantOpenKeyboardIo = "Can't open keyboard I/O";

// Top-left corner that centres a window of the given size on a screen, in the given units.
struct Placement {
  int left;
  int top;
};
Placement CenterWindow(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

}  // namespace vane
