/*
 * Tells a magvane image text from an eepvane settings file by trying the text parse first and the
 * settings decode second, and turns a reader's configuration bytes back into either form.
 * LoadConfigFile fills a ConfigFile and sets its kind. FitsFamily and Bytes then go by that kind,
 * so they assume the file was loaded first.
 */
#include "vanectl/config_file.h"

#include "eepvane/model/settings_file.h"

namespace vane::ctl {

using settings::ReaderFamily;

bool ConfigFile::FitsFamily(ReaderFamily family) const {
  // The eepvane image fits only the Fw17 family, and the magvane text fits every other family.
  return (kind == Kind::EepvaneImage) == (family == ReaderFamily::Fw17);
}

std::vector<uint8_t> ConfigFile::Bytes() const {
  std::vector<uint8_t> bytes;
  if (kind == Kind::MagvaneText) {
    for (int i = 0; i < 256; ++i) {
      // The cast keeps each cell's low byte, so a cell holding 0x1234 gives 0x34.
      bytes.push_back(static_cast<uint8_t>(cells[static_cast<size_t>(magvane::kMsrAreaStart + i)]));
    }
  } else {
    for (int i = 0; i < eepvane::kImageBytes; ++i) {
      bytes.push_back(static_cast<uint8_t>(image[static_cast<size_t>(i)]));
    }
  }
  return bytes;
}

std::string LoadConfigFile(System &system, const std::string &path, ConfigFile &file) {
  std::string content;
  std::string error = magvane::ReadConfigFile(system, path, content);
  if (!error.empty()) {
    return error;
  }
  // The text form is tried first. Its reason for failing is kept for the final message in case the
  // settings form fails too.
  const std::string textReason = magvane::ParseImageText(content, file.cells);
  if (textReason.empty()) {
    file.kind = ConfigFile::Kind::MagvaneText;
    return {};
  }
  // A settings file holds bytes, each in a 32-bit entry: anything above the low byte means the
  // file is something else of that length.
  if (content.size() >= static_cast<size_t>(eepvane::kSettingsFileBytes) &&
      content.size() <= eepvane::kMaxSettingsFileBytes &&
      eepvane::DecodeSettingsFile(content, file.image)) {
    // Every entry must lie in 0..0xFF. A single entry such as 0x100 or a negative value refuses
    // the whole file.
    bool bytesOnly = true;
    for (int i = 0; i < eepvane::kImageBytes; ++i) {
      bytesOnly = bytesOnly && file.image[static_cast<size_t>(i)] >= 0 &&
                  file.image[static_cast<size_t>(i)] <= 0xFF;
    }
    if (bytesOnly) {
      file.kind = ConfigFile::Kind::EepvaneImage;
      return {};
    }
    return "The file " + path +
           " is no configuration file: as a 512-byte settings file it holds values that are no "
           "bytes.";
  }
  // Reached when the length is out of range or the decode fails. The message gives the reasons for
  // both forms.
  return "The file " + path + " is no configuration file: as magvane's text, " + textReason +
         "; as eepvane's settings file it is " + std::to_string(content.size()) +
         " bytes long instead of 512.";
}

std::string EncodeConfigFile(ReaderFamily family, const std::vector<uint8_t> &bytes) {
  if (family == ReaderFamily::Fw17) {
    eepvane::Image image{};
    // Bytes past the image are dropped, and missing ones stay zero from the value-initialised
    // image.
    for (size_t i = 0; i < bytes.size() && i < static_cast<size_t>(eepvane::kImageBytes); ++i) {
      image[i] = bytes[i];
    }
    return eepvane::EncodeSettingsFile(image);
  }
  magvane::ConfigTables tables;
  std::array<uint8_t, 256> device{};
  for (size_t i = 0; i < bytes.size() && i < device.size(); ++i) {
    device[i] = bytes[i];
  }
  tables.TakeDeviceBytes(device);
  tables.CollectSettings();
  return magvane::FormatImageText(tables.ConfigImage);
}

}  // namespace vane::ctl
