#pragma once

#include <cstdint>
#include <string>

#include "eepvane/channel/eeprom_transfer.h"
#include "platform/system.h"

namespace vane::eepvane {

inline constexpr int kSettingsFileBytes = 512;  // 128 entries of 4 bytes, little-endian
// A settings file is 512 bytes; one saved over an older, longer file by an earlier Eepvane kept
// that file's tail. Anything beyond 128 times the size is no settings file.
inline constexpr uint64_t kMaxSettingsFileBytes = 128 * kSettingsFileBytes;

// The settings file: 128 little-endian 32-bit entries, no header.
std::string EncodeSettingsFile(const Image &image);
// Entries 0..127 from the first 512 bytes; false (image untouched) when fewer are given.
bool DecodeSettingsFile(const std::string &bytes, Image &image);
// Reads a settings file into the image, all or nothing; a file larger than
// kMaxSettingsFileBytes is refused before it is read. Empty on success, else an error text
// naming the file.
std::string LoadSettingsFile(System &system, const std::string &path, Image &image);

}  // namespace vane::eepvane
