/*
 * Helpers for message text: hex-digit values, trimming of spaces, and turning reader bytes read as
 * Latin-1 into UTF-8. ValueForMessage cuts and escapes a value before it converts it.
 */
#include "common/text.h"

#include <algorithm>

namespace vane {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Only spaces count as blanks; a text of nothing but spaces gives an empty string.
std::string TrimBlanks(const std::string &text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string Latin1ToUtf8(const std::string &latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // Each byte from 0x80 up becomes two UTF-8 bytes; e.g. 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9
      // (0x80 | 0x29).
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string ValueForMessage(const std::string &latin1) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  const size_t n = std::min(latin1.size(), kShownValueLimit);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(latin1[i]);
    // Control bytes and 0x7F to 0x9F are escaped, so a line feed shows as \x0A.
    const bool printable = (b >= 0x20 && b < 0x7F) || b >= 0xA0;
    if (printable) {
      shown += latin1[i];
    } else {
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 0x0F];
    }
  }
  // Converted after escaping, so the \xNN text stays ASCII while kept bytes from 0xA0 up grow to
  // two bytes. The cut counts input bytes.
  shown = Latin1ToUtf8(shown);
  if (latin1.size() > n) {
    shown += "\xE2\x80\xA6";  // …
  }
  return shown;
}

}  // namespace vane
