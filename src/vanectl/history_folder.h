#pragma once

#include <string>

#include "settings/settings_catalogue.h"

namespace vane::ctl {

// Where the user's data lives by the XDG rules: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share.
std::string DataHome();

// The folder the windows keep a family's configuration history in: Qt's application data folder
// of the program that configures the family (magvane for 2.00 and 1.90 readers, eepvane for
// 1.7), which for a program that names no organization is the data home and the program's name,
// then "history". Built here without Qt, so both keep one history.
std::string HistoryFolder(settings::ReaderFamily family);

}  // namespace vane::ctl
