#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "common/text.h"
#include "platform/linux/linux_system.h"
#include "virtualreader/firmware.h"
#include "virtualreader/virtual_reader.h"

namespace vane {

namespace {

constexpr size_t kVersionLength = 26;

bool KnownFirmware(const std::string &name) {
  return name == "2.00" || name == "1.90" || name == "1.7";
}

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
  return Trim(raw.substr(0, raw.find('#')));
}

// Blanks between digits are allowed so that a person can group the bytes.
bool ParseMemory(const std::string &text, size_t size, std::vector<uint8_t> &out) {
  std::vector<uint8_t> bytes;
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
  if (high >= 0 || bytes.size() != size) {
    return false;
  }
  out = std::move(bytes);
  return true;
}

// The version text keeps its blanks and may hold '#', so it is taken by length: exactly 26
// characters after '=', then only blanks or a comment.
bool ParseVersion(const std::string &raw, std::string &out) {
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

}  // namespace

ReaderState FactoryReaderState(const std::string &firmware) {
  ReaderState s;
  s.firmware = KnownFirmware(firmware) ? firmware : "2.00";
  if (s.firmware == "1.7") {
    s.memory = FactoryEeprom();
  } else {
    s.version = FactoryVersionText(s.firmware);
    s.memory = FactoryConfigMemory();
  }
  return s;
}

ReaderState LoadReaderState(const std::string &path) {
  return LoadReaderState(path, std::cerr);
}

ReaderState LoadReaderState(const std::string &path, std::ostream &err) {
  std::string content;
  if (!ReadWholeFile(path, content)) {
    ReaderState factory = FactoryReaderState("2.00");
    if (!std::filesystem::exists(path)) {
      SaveReaderState(path, factory);
    }
    return factory;
  }
  std::istringstream in(content);
  std::string firmware;
  std::string versionRaw;
  std::string memoryRaw;
  bool haveVersion = false;
  bool haveMemory = false;
  std::string faults;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    size_t eq = line.find('=');
    std::string key = Trim(line.substr(0, eq));
    if (eq == std::string::npos || key.empty() || key[0] == '#') {
      continue;
    }
    std::string raw = line.substr(eq + 1);
    if (key == "firmware") {
      firmware = PlainValue(raw);
    } else if (key == "version") {
      versionRaw = raw;
      haveVersion = true;
    } else if (key == "memory") {
      memoryRaw = raw;
      haveMemory = true;
    } else if (key == "faults") {
      faults = PlainValue(raw);
    }
  }
  ReaderState s = FactoryReaderState(firmware);
  if (haveVersion && s.firmware != "1.7") {
    std::string version;
    if (ParseVersion(versionRaw, version)) {
      s.version = version;
    }
  }
  if (haveMemory) {
    std::vector<uint8_t> memory;
    if (ParseMemory(PlainValue(memoryRaw), MemorySize(s.firmware), memory)) {
      s.memory = std::move(memory);
    }
  }
  s.faults = faults;
  ReaderFaults ignored;
  for (const std::string &entry : ApplyFaultList(faults, ignored)) {
    err << path << ": unknown fault \"" << entry << "\" ignored\n";
  }
  return s;
}

bool SaveReaderState(const std::string &path, const ReaderState &state) {
  if (state.version.find_first_of("\r\n") != std::string::npos ||
      state.faults.find_first_of("\r\n") != std::string::npos) {
    return false;
  }
  std::ostringstream out;
  out << "# Virtual reader: firmware 2.00, 1.90 or 1.7; version: the 26-character text a 2.00 or\n"
         "# 1.90 reader answers with; memory: its bytes in hexadecimal (256 configuration bytes,\n"
         "# or 128 EEPROM bytes for 1.7); faults: a comma-separated list of faults to switch on\n"
         "# (see the README). A key left empty takes its factory value.\n";
  out << "firmware=" << state.firmware << "\n";
  out << "version=" << state.version << "\n";
  out << "memory=";
  static const char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : state.memory) {
    out << kHex[b >> 4] << kHex[b & 0x0F];
  }
  out << "\n";
  if (!state.faults.empty()) {
    out << "faults=" << state.faults << "\n";
  }
  return ReplaceFileAtomically(path, out.str());
}

}  // namespace vane
