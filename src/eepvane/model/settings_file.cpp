/*
 * Converts the image to and from its settings-file bytes, and loads a file into the image through
 * System. LoadSettingsFile reads at most kMaxSettingsFileBytes and then calls DecodeSettingsFile.
 * DecodeSettingsFile touches the image only after its length check passes, and any failure becomes
 * an error text instead.
 */
#include "eepvane/model/settings_file.h"

namespace vane::eepvane {

std::string EncodeSettingsFile(const Image &image) {
  std::string bytes;
  bytes.reserve(kSettingsFileBytes);
  for (int i = 0; i < kImageBytes; ++i) {
    // Each entry is written low byte first, so 0x00000131 becomes 31 01 00 00.
    const uint32_t v = static_cast<uint32_t>(image[i]);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
  }
  return bytes;
}

bool DecodeSettingsFile(const std::string &bytes, Image &image) {
  // The length is checked before anything is written, so a short input leaves the image as it was;
  // bytes past kSettingsFileBytes are ignored.
  if (bytes.size() < static_cast<size_t>(kSettingsFileBytes)) {
    return false;
  }
  for (int i = 0; i < kImageBytes; ++i) {
    uint32_t v = 0;
    // Starting at the highest byte and shifting left rebuilds the little-endian value, so 31 01 00
    // 00 gives 0x131.
    for (int k = 3; k >= 0; --k) {
      v = (v << 8) | static_cast<uint8_t>(bytes[4 * i + k]);
    }
    image[i] = static_cast<int32_t>(v);
  }
  return true;
}

std::string LoadSettingsFile(System &system, const std::string &path, Image &image) {
  std::string bytes;
  uint64_t size = 0;
  switch (system.ReadFileUpTo(path, kMaxSettingsFileBytes, bytes, size)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::TooLarge:
      return "The file " + path + " is not a settings file: it is " + std::to_string(size) +
             " bytes long, and no settings file is longer than " +
             std::to_string(kMaxSettingsFileBytes) + " bytes. Nothing was loaded.";
    case ReadOutcome::Failed:
      return "Can't read the file " + path + ". Nothing was loaded.";
  }
  if (!DecodeSettingsFile(bytes, image)) {
    return "The file " + path + " is not a settings file: it is shorter than " +
           std::to_string(kSettingsFileBytes) + " bytes. Nothing was loaded.";
  }
  return {};
}

}  // namespace vane::eepvane
