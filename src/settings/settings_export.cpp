/*
 * Runs Export Settings. It asks for a file name, confirms before replacing an existing file, picks
 * the HTML or text sheet by the name's extension, and writes it with System::ReplaceFile. A write
 * failure is reported in a message box.
 */
#include "settings/settings_export.h"

#include <algorithm>
#include <cctype>

namespace vane::settings {

namespace {

bool EndsWithNoCase(const std::string &text, const std::string &end) {
  // The size check comes first so that text.end() minus the length never goes before the start;
  // letters are compared case-folded, so "SHEET.HTM" matches ".htm".
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string Quoted(const std::string &path) {
  return "\"" + path + "\"";
}

}  // namespace

bool IsHtmlName(const std::string &path) {
  return EndsWithNoCase(path, ".html") || EndsWithNoCase(path, ".htm");
}

bool ExportSettings(Dialogs &dialogs, System &system, const Catalogue &catalogue,
                    const SheetHeading &heading) {
  FileDialogSpec spec;
  spec.filter = kExportFilter;
  spec.defaultExtension = kExportExtension;
  const std::string name = dialogs.SaveFileName(spec);
  // An empty name means the dialog was cancelled: nothing is asked or written.
  if (name.empty()) {
    return false;
  }
  // The file dialogs leave the question to the program.
  if (system.FileExists(name) &&
      dialogs.MessageBox("The file " + Quoted(name) + " already exists. Do you want to replace it?",
                         kExportTitle, Icon::Question, Buttons::YesNo) != Answer::Yes) {
    return false;
  }
  // The choice goes by the chosen name, not by the filter the person picked, so "x.htm" saved
  // under the text filter still gets HTML.
  const std::string content =
      IsHtmlName(name) ? SheetHtml(catalogue, heading) : SheetText(catalogue, heading);
  if (!system.ReplaceFile(name, content)) {
    dialogs.MessageBox("The settings could not be written to the file " + Quoted(name) +
                           ". It was left as it was.",
                       "Error", Icon::Error, Buttons::Ok);
    return false;
  }
  return true;
}

}  // namespace vane::settings
