/*
 * Turns a comma-separated fault list into ReaderFaults settings: each trimmed entry is a bare flag
 * name or a name=count pair, and entries that match neither are returned unapplied.
 */
#include <charconv>

#include "common/text.h"
#include "virtualreader/virtual_reader.h"

namespace vane {

namespace {

// The stray key: an A pressed, as a person leaning on the keyboard would type it.
constexpr KeyStroke kStrayKey{0x1E, 0x41, false};

// A whole decimal number from 0 up, nothing else.
bool ParseCount(const std::string &text, int &out) {
  int value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The check ptr != end refuses trailing text such as "3x", and from_chars also fails on
  // overflow.
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
    return false;
  }
  out = value;
  return true;
}

// Without '=' the entry must be a flag; with '=' the count must parse first. "busy" is both a flag
// and a count of busy status reads.
bool ApplyFault(const std::string &entry, ReaderFaults &faults) {
  const size_t eq = entry.find('=');
  const std::string name = TrimBlanks(entry.substr(0, eq));
  if (eq == std::string::npos) {
    if (name == "silent") {
      faults.silent = true;
    } else if (name == "no-driver") {
      faults.libraryFails = true;
    } else if (name == "busy") {
      faults.busyForever = true;
    } else if (name == "ignore-program") {
      faults.ignoreProgram = true;
    } else {
      return false;
    }
    return true;
  }
  int n = 0;
  if (!ParseCount(TrimBlanks(entry.substr(eq + 1)), n)) {
    return false;
  }
  if (name == "drop-key") {
    faults.dropReplyKey = n;
    // Keeps the fault for every reply; a fault set any other way is cleared after the next reply.
    faults.everyReply = true;
  } else if (name == "stray-key") {
    faults.strayKeys.emplace_back(n, kStrayKey);
    faults.everyReply = true;
  } else if (name == "busy") {
    faults.busyReads = n;
  } else if (name == "corrupt") {
    faults.corruptBytes.push_back(n);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ApplyFaultList(const std::string &list, ReaderFaults &faults) {
  std::vector<std::string> unknown;
  size_t start = 0;
  // Using <= lets the text after the last comma count as an entry; empty entries, as in "a,,b",
  // are skipped.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) {
      comma = list.size();
    }
    const std::string entry = TrimBlanks(list.substr(start, comma - start));
    if (!entry.empty() && !ApplyFault(entry, faults)) {
      unknown.push_back(entry);
    }
    start = comma + 1;
  }
  return unknown;
}

}  // namespace vane
