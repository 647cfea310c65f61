/*
 * Formats vanectl's results: listings as grouped text or line-per-setting JSON, the detect line,
 * diff lines and the swipe preview. Setting texts are converted from Latin-1 to UTF-8 before they
 * are written.
 */
#include "vanectl/output.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "settings/history.h"

namespace vane::ctl {

namespace {

// A setting as one JSON object, its keys in this order.
nlohmann::ordered_json JsonSetting(const settings::Setting &s) {
  // ordered_json keeps the keys in insertion order. The mask is written as an int, and storedBits
  // is copied into a vector of ints.
  return {{"group", Latin1ToUtf8(s.group)},
          {"setting", Latin1ToUtf8(s.name)},
          {"value", Latin1ToUtf8(s.value)},
          {"bytes", s.bytes},
          {"mask", static_cast<int>(s.mask)},
          {"stored", std::vector<int>(s.storedBits.begin(), s.storedBits.end())}};
}

}  // namespace

void Say(const std::string &step, const std::string &text) {
  std::cerr << "vanectl: " << step << ": " << text << "\n";
}

std::string Title(const settings::Setting &s) {
  return Latin1ToUtf8("[" + s.group + "] " + s.name);
}

void PrintListing(std::ostream &out, settings::ReaderFamily family,
                  const std::vector<uint8_t> &bytes, bool json) {
  const settings::Catalogue catalogue = settings::Describe(family, bytes);
  if (!json) {
    // Points at the previous setting's group. A header is printed whenever the group text changes,
    // so settings of one group share a header only if they are adjacent in the catalogue.
    const std::string *group = nullptr;
    for (const settings::Setting &s : catalogue) {
      if (group == nullptr || *group != s.group) {
        // Every header but the first is preceded by an empty line.
        out << (group != nullptr ? "\n[" : "[") << Latin1ToUtf8(s.group) << "]\n";
        group = &s.group;
      }
      out << Latin1ToUtf8(s.Line()) << "\n";
    }
    return;
  }
  // Compact, but each setting on a line of its own, so that a listing diffs line by line.
  out << "{\"firmware\":" << nlohmann::json(settings::FirmwareName(family)).dump()
      << ",\"settings\":[";
  for (size_t i = 0; i < catalogue.size(); ++i) {
    // The first element starts on a new line, and each later one follows ",\n". For example, three
    // settings give "[\n{..},\n{..},\n{..}\n]".
    out << (i > 0 ? ",\n" : "\n") << JsonSetting(catalogue[i]).dump();
  }
  out << "\n]}\n";
}

void PrintDetected(std::ostream &out, settings::ReaderFamily family,
                   const std::string &versionText) {
  out << settings::FirmwareName(family) << "\t" << Latin1ToUtf8(versionText) << "\n";
}

void PrintDifferences(std::ostream &out,
                      const std::vector<settings::SettingDifference> &differences) {
  for (const settings::SettingDifference &d : differences) {
    out << Title(d.before) << ": reader " << Latin1ToUtf8(d.before.value) << " | file "
        << Latin1ToUtf8(d.after.value) << "\n";
  }
}

void PrintSwipe(std::ostream &out, settings::ReaderFamily family,
                const settings::SwipePreview &preview) {
  out << "Firmware: " << settings::FirmwareName(family) << "\n" << settings::SwipeReport(preview);
}

}  // namespace vane::ctl
