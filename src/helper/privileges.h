#pragma once

#include <string>

namespace vane::helper {

// Exactly "/dev/input/event" and a number: the only kind of name the helper opens.
bool IsInputEventName(const std::string &path);
// The /dev/input/event* node an absolute path under /dev/input/ leads to (a by-path or by-id
// link is followed); false for anything else.
bool ResolveInputDevice(const std::string &path, std::string &resolved);
// Opens path for reading if it resolves to an input event character device, with the right to
// read it raised for the open alone. A descriptor, or -1 with errno set (ENODEV: not such a
// device).
int OpenInputDevice(const std::string &path);

// The capability to raise ports' permission, for the one call that needs it.
bool RaisePortCapability();
// Keeps only the right to read input devices, and that only in the permitted set, so it counts
// for nothing until OpenInputDevice raises it.
bool DropCapabilitiesButDeviceRead();

// Closes every descriptor from first on.
void CloseDescriptorsFrom(int first);

}  // namespace vane::helper
