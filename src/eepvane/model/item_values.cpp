/*
 * Converts between an image byte and what its row shows, without needing a row. DecodedPosition
 * turns a stored value into a choice position according to the item's kind. EncodedChoiceValue
 * turns a position back into a value, so country, reader-type and scanner-type choices round-trip.
 * ShownFieldBytes picks the bytes of a text field that are shown, and FieldText formats them;
 * NumberText formats number bytes. Everything works from the ItemInfo passed in and keeps no
 * state.
 */
#include "eepvane/model/item_values.h"

#include <algorithm>
#include <cstdio>

namespace vane::eepvane {

namespace {

constexpr int32_t kChoiceBase = 0x30;       // '0' + position
constexpr int32_t kReaderTypeBase = 0x31;   // the reader types count from '1'
constexpr int32_t kScannerTypeMask = 0x0F;  // any bit of the low nibble: "Auto Detect"
constexpr int32_t kBlank = 0x20;            // a character text leaves blanks out

// Out-of-range positions become -1, meaning no selection; this includes the negative ones produced
// by a subtraction.
int PositionOrNone(const ItemInfo &info, int position) {
  return position >= 0 && position < static_cast<int>(info.choices.size()) ? position : -1;
}

}  // namespace

int DecodedPosition(const ItemInfo &info, int32_t v) {
  switch (info.kind) {
    case ItemKind::Bit:
      // Only the low 16 bits of the mask count, and any set bit they share with the value shows
      // entry 1.
      return (v & info.setMask & 0xFFFF) != 0 ? 1 : 0;
    case ItemKind::Country:
      return PositionOrNone(info, v & 0x0F);
    case ItemKind::ReaderType:
      // Reader types start at '1', so the low nibble is shifted down by one: 0x33 gives position
      // 2, and 0x30 gives -1.
      return PositionOrNone(info, (v & 0x0F) - (kReaderTypeBase - kChoiceBase));
    case ItemKind::ScannerType:
      return (v & kScannerTypeMask) != 0 ? 1 : 0;
    case ItemKind::StartStop: {
      const std::string ch(1, static_cast<char>(v & 0xFF));
      const auto found = std::find(info.choices.begin(), info.choices.end(), ch);
      return found == info.choices.end() ? 0 : static_cast<int>(found - info.choices.begin());
    }
    case ItemKind::Supplemental: {
      // The byte holds the chosen number itself (0, 2 or 5), as the encoder stores it.
      const auto found = std::find(info.choices.begin(), info.choices.end(), std::to_string(v));
      return found == info.choices.end() ? -1 : static_cast<int>(found - info.choices.begin());
    }
    case ItemKind::Fixed:
    case ItemKind::Number:
    case ItemKind::Text:
      break;
  }
  return -1;
}

int32_t EncodedChoiceValue(const ItemInfo &info, int p) {
  // The range check comes first, so the table lookups below never index past the choices.
  if (PositionOrNone(info, p) < 0) {
    return -1;
  }
  switch (info.kind) {
    case ItemKind::ReaderType:
      return kReaderTypeBase + p;
    case ItemKind::Country:
    case ItemKind::ScannerType:
      return kChoiceBase + p;
    case ItemKind::StartStop:
      return static_cast<uint8_t>(info.choices[static_cast<size_t>(p)][0]);
    case ItemKind::Supplemental:
      return std::stoi(info.choices[static_cast<size_t>(p)]);
    case ItemKind::Bit:
    case ItemKind::Fixed:
    case ItemKind::Number:
    case ItemKind::Text:
      break;
  }
  return -1;
}

std::string NumberText(int32_t v) {
  char buf[16];
  // The cast prints a negative value as its 32-bit pattern, so -1 gives FFFFFFFF, while 10 gives
  // "A".
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return buf;
}

// For example, in characters the field {0x41, 0x20, 0x42, 0, 0x43} gives {0x41, 0x42}; in scan
// codes the same field gives {0x41, 0x20, 0x42, 0x43}.
std::vector<int32_t> ShownFieldBytes(std::span<const int32_t> field, bool scanCodes) {
  std::vector<int32_t> shown;
  for (int32_t v : field) {
    if (scanCodes) {
      if ((v & 0xFF) != 0) {
        shown.push_back(v & 0xFF);
      }
      continue;
    }
    // A zero byte ends a character text.
    if ((v & 0xFF) == 0) {
      break;
    }
    if (v != kBlank) {
      shown.push_back(v & 0xFF);
    }
  }
  return shown;
}

std::string FieldText(const std::vector<int32_t> &shown, bool scanCodes) {
  std::string text;
  for (int32_t v : shown) {
    if (scanCodes) {
      char group[8];
      std::snprintf(group, sizeof group, "<%02X>", static_cast<unsigned>(v & 0xFF));
      text += group;
    } else {
      text += static_cast<char>(v & 0xFF);
    }
  }
  return text;
}

}  // namespace vane::eepvane
