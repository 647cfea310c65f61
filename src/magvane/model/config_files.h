#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "magvane/model/config_tables.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace vane::magvane {

using ImageCells = std::array<int32_t, kImageCells>;

inline constexpr int kOldFormBytes = 512;  // 128 little-endian 32-bit values, MsrTable[0..127]
// No configuration file is larger: save writes at most 2050 lines of 15 characters (30,750
// bytes); eight times that leaves room for a file a person spaced out or commented by hand.
inline constexpr uint64_t kMaxConfigFileBytes = 256 * 1024;
inline constexpr const char *kOpenFilter = "*.DAT | *.DAT";
inline constexpr const char *kSaveFilter = "*.DAT |*.DAT";
inline constexpr const char *kDatExtension = ".DAT";
inline constexpr const char *kFileNotFound = "File not found!";
inline constexpr const char *kOverwriteQuestion = "Do you want to over write this File?";

// Parses image text: 2050 numbers separated by line ends, commas or blanks; anything after the
// 2050th is ignored. All or nothing: on failure target is untouched and the result is a reason
// ("holds only 12 of 2050 values", ...); on success the result is empty.
std::string ParseImageText(const std::string &content, ImageCells &target);
// The content of a configuration file; a file larger than kMaxConfigFileBytes is refused
// before it is read. Empty on success, else an error text naming the file (and its size).
std::string ReadConfigFile(System &system, const std::string &path, std::string &content);
// Reads image text from a file, all or nothing. The error text names the file.
std::string LoadImageText(System &system, const std::string &path, ImageCells &target);
// One value a line: a blank or a minus sign, the digits, one blank, CR LF.
std::string FormatImageText(const ImageCells &cells);
// Replaces the file as a whole, so a failed save leaves the old file as it was. Empty on
// success, else an error text naming the file.
std::string SaveImageText(System &system, const std::string &path, const ImageCells &cells);

// Steps of the main menu's "Open MSR configuration File". A file of exactly kOldFormBytes is the
// old form: MsrTable[0..127] (converted to the 2.00 layout when Fw200Mode), then copied into the
// MSR area's first 128 cells. The returned value says whether a file
// was taken into the tables; then the caller enables "Program  Device" when ImageFlags is
// nonzero (never disables it).
bool OpenConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system);
// The file dialog OpenConfigFile shows.
FileDialogSpec ConfigFileOpenDialog(System &system);
// The steps of OpenConfigFile after the file dialog, for the file called name: a missing or bad
// file is reported and leaves the tables as they were.
bool TakeConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system,
                    const std::string &name);

// Steps of "Save MSR configuration as" up to the written file; true when a file was written.
// CollectSettings reaches ConfigImage only when the file was written.
bool SaveConfigFile(ConfigTables &tables, Dialogs &dialogs, System &system);

}  // namespace vane::magvane
