#pragma once

#include <string>

#include "settings/settings_catalogue.h"

// A configuration as a sheet a person reads, files or prints: the catalogue's settings grouped
// as the windows group them, the reader's firmware and the date above them. Text and HTML carry
// the same lines; both are UTF-8 (reader text in the catalogue is Latin-1 and converted here).
//
//   Firmware: VR68 MSR FW   2.00
//   Date: 2026-12-13 09:30
//
//   Msr Setting
//   Language Settings: UK
//   ...
namespace vane::settings {

struct SheetHeading {
  std::string firmware;  // as the program shows it; empty: not read
  std::string date;      // as the sheet shows it
};

inline constexpr const char *kFirmwareNotRead = "not read from the reader";

// One "setting: value" a line; each group under its name, groups separated by an empty line.
std::string SheetText(const Catalogue &catalogue, const SheetHeading &heading);
// The same as an HTML page: a heading line for each group and a two-column table of its
// settings; every text is escaped.
std::string SheetHtml(const Catalogue &catalogue, const SheetHeading &heading);

}  // namespace vane::settings
