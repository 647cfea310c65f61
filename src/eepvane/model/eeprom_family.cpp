/*
 * Bundles the 1.7 reader's rules for the settings code: family, name, 128-byte size, catalogue
 * builder, swipe output and the ".eep" history file codec, built once on first use. History files
 * go through a zeroed image, so only the first 128 configuration bytes are encoded. A load
 * replaces the configuration only when it reports no error.
 */
#include "eepvane/model/eeprom_family.h"

#include "eepvane/model/eeprom_catalogue.h"
#include "eepvane/model/eeprom_swipe_rules.h"
#include "eepvane/model/settings_file.h"
#include "settings/reader_output.h"

namespace vane::eepvane {

namespace {

std::string EncodeHistoryFile(std::span<const uint8_t> configuration) {
  Image image{};
  for (size_t i = 0; i < configuration.size() && i < kImageBytes; ++i) {
    image[i] = configuration[i];
  }
  return EncodeSettingsFile(image);
}

std::string LoadHistoryFile(System &system, const std::string &path,
                            std::vector<uint8_t> &configuration) {
  Image image{};
  const std::string error = LoadSettingsFile(system, path, image);
  if (error.empty()) {
    configuration = EepromBytes(image);
  }
  return error;
}

}  // namespace

const settings::FamilyRules &Fw17Rules() {
  static const settings::FamilyRules rules{settings::ReaderFamily::Fw17,
                                           "1.7",
                                           kImageBytes,
                                           DescribeEeprom,
                                           EepromReaderOutput,
                                           {".eep", EncodeHistoryFile, LoadHistoryFile}};
  return rules;
}

std::vector<uint8_t> EepromBytes(const Image &image) {
  std::vector<uint8_t> bytes(kImageBytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the low byte of each entry survives, and entry 128 is never read.
    bytes[i] = static_cast<uint8_t>(image[i] & 0xFF);
  }
  return bytes;
}

}  // namespace vane::eepvane
