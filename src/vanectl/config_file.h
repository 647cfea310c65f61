#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eepvane/channel/eeprom_transfer.h"
#include "magvane/model/config_files.h"
#include "platform/system.h"
#include "settings/settings_catalogue.h"

namespace vane::ctl {

// A configuration file of either program: magvane's 2050-value text or eepvane's 512-byte
// settings file.
struct ConfigFile {
  enum class Kind { MagvaneText, EepvaneImage };
  Kind kind = Kind::MagvaneText;
  magvane::ImageCells cells{};  // MagvaneText
  eepvane::Image image{};       // EepvaneImage

  // Whether a reader of this family takes the file.
  bool FitsFamily(settings::ReaderFamily family) const;
  // The reader's configuration bytes the file holds (256 or 128), each cut to its low byte as
  // it is when sent.
  std::vector<uint8_t> Bytes() const;
};

// Reads and recognises a configuration file. Empty on success, else an error text naming the
// file. A file of neither form is refused, however it came to look like one.
std::string LoadConfigFile(System &system, const std::string &path, ConfigFile &file);

// The configuration as the program of its family saves it: magvane's image text (the 256 bytes
// in the MSR area of an otherwise empty image, marked read from a device) or eepvane's settings
// file.
std::string EncodeConfigFile(settings::ReaderFamily family, const std::vector<uint8_t> &bytes);

}  // namespace vane::ctl
