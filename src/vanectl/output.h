#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_catalogue.h"
#include "settings/swipe_preview.h"

namespace vane::ctl {

// What vanectl prints: its results on standard output, its messages on standard error. The
// settings' texts are Latin-1 inside the programs and UTF-8 on output.

// One message line on standard error: "vanectl: STEP: TEXT".
void Say(const std::string &step, const std::string &text);

// A setting named where its group does not stand above it: "[group] setting".
std::string Title(const settings::Setting &s);

// The configuration's settings: each group as a line "[group]", then "setting: value" a line,
// groups parted by an empty line. As JSON: an object of the firmware and an array of settings
// (group, setting, value, bytes, mask, stored), one setting a line.
void PrintListing(std::ostream &out, settings::ReaderFamily family,
                  const std::vector<uint8_t> &bytes, bool json);

// "FIRMWARE<TAB>VERSION TEXT", what detect prints.
void PrintDetected(std::ostream &out, settings::ReaderFamily family,
                   const std::string &versionText);

// "[group] setting: reader VALUE | file VALUE" a line, what diff prints.
void PrintDifferences(std::ostream &out,
                      const std::vector<settings::SettingDifference> &differences);

// The swipe preview after a line naming the firmware whose settings it used.
void PrintSwipe(std::ostream &out, settings::ReaderFamily family,
                const settings::SwipePreview &preview);

}  // namespace vane::ctl
