#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/system.h"
#include "settings/settings_sheet.h"

// "Export Settings…" of both programs: the sheet of a configuration written to a file the person
// names, as HTML when the name ends in .html or .htm and as plain text otherwise.
namespace vane::settings {

inline constexpr const char *kExportFilter =
    "Text file (*.txt)|*.txt|Web page (*.html)|*.html;*.htm";
inline constexpr const char *kExportExtension = ".txt";
inline constexpr const char *kExportTitle = "Export Settings";

// Whether a file of this name gets the HTML sheet (the extension in any case).
bool IsHtmlName(const std::string &path);

// Asks for the file (replacing an existing one only when the person agrees) and replaces it as a
// whole, so a failed write leaves an old file as it was; a failure is reported. True when the
// file was written.
bool ExportSettings(Dialogs &dialogs, System &system, const Catalogue &catalogue,
                    const SheetHeading &heading);

}  // namespace vane::settings
