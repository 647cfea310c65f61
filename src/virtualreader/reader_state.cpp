/*
 * Reads and writes the virtual reader's state file, a set of key=value lines for firmware,
 * version, memory and faults. ParseReaderState collects the last value of each key, starts from
 * the factory state of the named firmware and lets each valid value replace its factory part,
 * reporting every refused value to err as name:line. LoadReaderState reads the file or falls back
 * to a factory 2.00 reader. FormatReaderState writes the same layout, and SaveReaderState refuses
 * values it could not write as single lines.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "common/text.h"
#include "platform/native.h"
#include "virtualreader/firmware.h"
#include "virtualreader/virtual_reader.h"

namespace vane {

namespace {

// The version value is taken as exactly this many characters, matching FactoryVersionText.
constexpr size_t kVersionLength = 26;

bool KnownFirmware(const std::string &name) {
  return name == "2.00" || name == "1.90" || name == "1.7";
}

// 1.7 keeps a 128-byte EEPROM; every other firmware name, known or not, gets 256 configuration
// bytes.
size_t MemorySize(const std::string &firmware) {
  return firmware == "1.7" ? 128 : 256;
}

std::string Trim(const std::string &s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
    ++b;
  }
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
    --e;
  }
  return s.substr(b, e - b);
}

// The value without a trailing '#' comment, trimmed.
std::string PlainValue(const std::string &raw) {
  // Without '#', find gives npos and the whole value is kept.
  return Trim(raw.substr(0, raw.find('#')));
}

// Blanks between digits are allowed so that a person can group the bytes.
bool ParseMemory(const std::string &text, size_t size, std::vector<uint8_t> &out) {
  std::vector<uint8_t> bytes;
  // Holds the first digit of a pair until its second arrives; -1 means no digit is pending, so "0
  // 2 8 4" gives bytes 0x02 and 0x84.
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) {
      return false;
    }
    if (high < 0) {
      high = d;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  // An odd digit count leaves a digit pending and fails, as does any byte count other than the
  // firmware's size.
  if (high >= 0 || bytes.size() != size) {
    return false;
  }
  out = std::move(bytes);
  return true;
}

// The version text keeps its blanks and may hold '#', so it is taken by length: exactly 26
// characters after '=', then only blanks or a comment.
bool ParseVersion(const std::string &raw, std::string &out) {
  // The raw text is everything after '=', untouched, so a blank just after '=' is the first
  // version character.
  if (raw.size() < kVersionLength) {
    return false;
  }
  std::string rest = Trim(raw.substr(kVersionLength));
  if (!rest.empty() && rest[0] != '#') {
    return false;
  }
  out = raw.substr(0, kVersionLength);
  return true;
}

bool HasControlCharacter(const std::string &text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Covers C0 controls, including CR, LF and tab, and DEL; bytes from 0x80 up pass.
    return b < 0x20 || b == 0x7F;
  });
}

}  // namespace

ReaderState FactoryReaderState(const std::string &firmware) {
  ReaderState s;
  // An unknown or empty name falls back to 2.00, and 1.7 keeps an empty version.
  s.firmware = KnownFirmware(firmware) ? firmware : "2.00";
  if (s.firmware == "1.7") {
    s.memory = FactoryEeprom();
  } else {
    s.version = FactoryVersionText(s.firmware);
    s.memory = FactoryConfigMemory();
  }
  return s;
}

ReaderState ParseReaderState(const std::string &content, const std::string &name,
                             std::ostream &err) {
  std::string firmware;
  std::string versionRaw;
  std::string memoryRaw;
  std::string faults;
  size_t faultsLine = 0;
  size_t firmwareLine = 0;
  size_t versionLine = 0;
  size_t memoryLine = 0;
  size_t lineNumber = 0;
  size_t start = 0;
  // Each key keeps the value of its last line, and unknown keys are passed over.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      end = content.size();
    }
    std::string line = content.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Editors and line-ending conversions leave one or more CRs before the LF; all of them
    // belong to the line end, whatever mix the file holds.
    while (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const size_t eq = line.find('=');
    const std::string key = Trim(line.substr(0, eq));
    // Lines without '=', with an empty key, or whose key starts with '#' are comments or blanks.
    if (eq == std::string::npos || key.empty() || key[0] == '#') {
      continue;
    }
    std::string raw = line.substr(eq + 1);
    if (key == "firmware") {
      firmware = PlainValue(raw);
      firmwareLine = lineNumber;
    } else if (key == "version") {
      versionRaw = std::move(raw);
      versionLine = lineNumber;
    } else if (key == "memory") {
      memoryRaw = std::move(raw);
      memoryLine = lineNumber;
    } else if (key == "faults") {
      faults = PlainValue(raw);
      faultsLine = lineNumber;
    }
  }
  // Messages go to err as name:line: text, and parsing carries on with the factory value.
  auto refuse = [&](size_t line, const std::string &what) {
    err << name << ":" << line << ": " << what << "\n";
  };
  if (firmwareLine != 0 && !firmware.empty() && !KnownFirmware(firmware)) {
    refuse(firmwareLine, "firmware \"" + ValueForMessage(firmware) +
                             "\" is not 2.00, 1.90 or 1.7; the reader is a 2.00 reader");
  }
  // The firmware decides the rest: the memory size to expect and whether a version line counts.
  ReaderState s = FactoryReaderState(firmware);
  // A version for 1.7 or a blank value is ignored without a message.
  if (versionLine != 0 && s.firmware != "1.7" && !Trim(versionRaw).empty()) {
    std::string version;
    if (!ParseVersion(versionRaw, version)) {
      refuse(versionLine, "version \"" + ValueForMessage(versionRaw) + "\" is not " +
                              std::to_string(kVersionLength) +
                              " characters; the factory version is used");
    } else if (HasControlCharacter(version)) {
      refuse(versionLine, "version \"" + ValueForMessage(version) +
                              "\" holds a control character; the factory version is used");
    } else {
      s.version = version;
    }
  }
  if (memoryLine != 0 && !PlainValue(memoryRaw).empty()) {
    std::vector<uint8_t> memory;
    if (ParseMemory(PlainValue(memoryRaw), MemorySize(s.firmware), memory)) {
      s.memory = std::move(memory);
    } else {
      refuse(memoryLine, "memory is not " + std::to_string(2 * MemorySize(s.firmware)) +
                             " hexadecimal digits for firmware " + s.firmware +
                             "; the factory memory is used");
    }
  }
  // Kept as they are, a control character would make every later save fail.
  if (HasControlCharacter(faults)) {
    refuse(faultsLine, "faults \"" + ValueForMessage(faults) +
                           "\" hold a control character; no fault is switched on");
    faults.clear();
  }
  s.faults = faults;
  ReaderFaults ignored;
  // The list is applied to a throwaway ReaderFaults only to report unknown entries; s.faults keeps
  // the text as written, unknown entries included, and the reader applies it when it starts.
  for (const std::string &entry : ApplyFaultList(faults, ignored)) {
    err << name << ": unknown fault \"" << ValueForMessage(entry) << "\" ignored\n";
  }
  return s;
}

ReaderState LoadReaderState(const std::string &path) {
  return LoadReaderState(path, std::cerr);
}

ReaderState LoadReaderState(const std::string &path, std::ostream &err) {
  std::string content;
  // When the file cannot be read, a factory 2.00 state is used; the file is created only when it
  // does not exist, so an existing unreadable file is left as it is.
  if (!ReadWholeFile(path, content)) {
    ReaderState factory = FactoryReaderState("2.00");
    if (!std::filesystem::exists(path) && !SaveReaderState(path, factory)) {
      err << path << ": the virtual reader's state file cannot be created\n";
    }
    return factory;
  }
  return ParseReaderState(content, path, err);
}

std::string FormatReaderState(const ReaderState &state) {
  std::ostringstream out;
  out << "# Virtual reader: firmware 2.00, 1.90 or 1.7; version: the 26-character text a 2.00 or\n"
         "# 1.90 reader answers with; memory: its bytes in hexadecimal (256 configuration bytes,\n"
         "# or 128 EEPROM bytes for 1.7); faults: a comma-separated list of faults to switch on\n"
         "# (see the README). A key left empty takes its factory value.\n";
  out << "firmware=" << state.firmware << "\n";
  out << "version=" << state.version << "\n";
  out << "memory=";
  // Two uppercase digits per byte, with no blanks, which ParseMemory reads back.
  static const char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : state.memory) {
    out << kHex[b >> 4] << kHex[b & 0x0F];
  }
  out << "\n";
  // An empty fault list writes no faults line; an empty key would read back the same way.
  if (!state.faults.empty()) {
    out << "faults=" << state.faults << "\n";
  }
  return out.str();
}

bool SaveReaderState(const std::string &path, const ReaderState &state) {
  // Such a value could not be read back as it was.
  if (HasControlCharacter(state.version) || HasControlCharacter(state.faults)) {
    return false;
  }
  return ReplaceFileAtomically(path, FormatReaderState(state));
}

}  // namespace vane
