#pragma once

// The back-end of the machine the suite is built for: its system services and the free file
// functions beside them (ReadWholeFile, ReadFileUpTo, ReplaceFileAtomically).
#ifdef _WIN32
#include "platform/win32/win32_system.h"
namespace vane {
using NativeSystem = Win32System;
}
#else
#include "platform/linux/linux_system.h"
namespace vane {
using NativeSystem = LinuxSystem;
}
#endif
