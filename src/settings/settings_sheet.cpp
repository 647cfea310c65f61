/*
 * Renders a catalogue as a plain-text or HTML sheet. Both forms first give the firmware
 * (kFirmwareNotRead when it is empty) and the date, then walk the catalogue with ForEachGroup.
 * Catalogue text is converted from Latin-1 to UTF-8; the date is used as given.
 */
#include "settings/settings_sheet.h"

#include "common/text.h"

namespace vane::settings {

namespace {

std::string FirmwareText(const SheetHeading &heading) {
  return heading.firmware.empty() ? std::string(kFirmwareNotRead) : heading.firmware;
}

// Only &, <, > and the double quote are replaced. Every other byte passes unchanged, including the
// bytes of UTF-8 sequences produced before this call.
std::string Escaped(const std::string &utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Calls group(name) at the start of each run of settings of one group, then line(setting).
template <typename G, typename L>
void ForEachGroup(const Catalogue &catalogue, G &&group, L &&line) {
  const std::string *current = nullptr;
  for (const Setting &s : catalogue) {
    // Only the previous setting's group is compared, so a group that appears in two separate runs
    // gets two headings.
    if (current == nullptr || *current != s.group) {
      current = &s.group;
      group(s.group);
    }
    line(s);
  }
}

}  // namespace

std::string SheetText(const Catalogue &catalogue, const SheetHeading &heading) {
  // Every line ends in "\n", so the text sheet never depends on the platform's line ending.
  std::string out = "Firmware: " + Latin1ToUtf8(FirmwareText(heading)) + "\n";
  out += "Date: " + heading.date + "\n";
  // Each group is preceded by an empty line, which also separates the first group from the date.
  ForEachGroup(
      catalogue, [&](const std::string &group) { out += "\n" + Latin1ToUtf8(group) + "\n"; },
      [&](const Setting &s) { out += Latin1ToUtf8(s.Line()) + "\n"; });
  return out;
}

std::string SheetHtml(const Catalogue &catalogue, const SheetHeading &heading) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Reader settings</title>\n"
      "<style>table { border-collapse: collapse; } td { padding: 1px 12px 1px 0; "
      "vertical-align: top; white-space: pre-wrap; } p { white-space: pre-wrap; "
      "}</style>\n</head>\n<body>\n";
  out += "<p>Firmware: " + Escaped(Latin1ToUtf8(FirmwareText(heading))) +
         "<br>\nDate: " + Escaped(heading.date) + "</p>\n";
  // open records whether a table has been started. Each heading first closes the previous table,
  // and the last one is closed after the loop; an empty catalogue yields no table at all.
  bool open = false;
  ForEachGroup(
      catalogue,
      [&](const std::string &group) {
        if (open) {
          out += "</table>\n";
        }
        open = true;
        out += "<h3>" + Escaped(Latin1ToUtf8(group)) + "</h3>\n<table>\n";
      },
      [&](const Setting &s) {
        // Name and value go into separate cells. The pre-wrap style keeps their runs of blanks as
        // the windows show them.
        out += "<tr><td>" + Escaped(Latin1ToUtf8(s.name)) + ":</td><td>" +
               Escaped(Latin1ToUtf8(s.value)) + "</td></tr>\n";
      });
  if (open) {
    out += "</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vane::settings
