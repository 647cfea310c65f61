/*
 * Turns a 128-entry EEPROM image into the description of what the reader sends for a swipe. Every
 * flag, field position and field length comes from the item table, so the table alone decides
 * which byte and bit each setting lives in. A track is read only when its enable bit is set and
 * the reader type has that head. Pre/postamble fields become either scan-code keys or plain
 * character keys, depending on the scan-code mode bit of byte 49.
 */
#include "eepvane/model/eeprom_swipe_rules.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "eepvane/model/item_table.h"
#include "eepvane/model/item_values.h"
#include "settings/swipe_preview.h"

namespace vane::eepvane {

using settings::BcdMs;
using settings::KeyText;
using settings::kOutputRules;
using settings::kTracks;
using settings::OutputKey;
using settings::ReaderOutput;
using settings::ScanCodeKeys;

// The span is indexed without bounds checks, so it must reach at least index 118, where the track
// 3 postamble ends (111 + 8 - 1).
ReaderOutput EepromReaderOutput(std::span<const int32_t> bytes) {
  const auto byte = [&](int i) { return bytes[static_cast<size_t>(i)]; };
  // True when any of the item's setMask bits is set; for example, item 62 tests byte 49 & 0x01.
  const auto yes = [&](int item) {
    const ItemInfo &info = Item(item);
    return (byte(info.byte) & info.setMask) != 0;
  };
  ReaderOutput r;
  r.msrEnabled = yes(kEnableMsrItem);
  r.sentinels = yes(kSendSentinelsItem);
  r.sendIfAnyTrackOk = yes(kSendIfAnyTrackOkItem);
  // "TK1", "TK2", "TK3", "TK12", "TK23", "TK123": the heads each type has.
  constexpr int kHeads[] = {0x1, 0x2, 0x4, 0x3, 0x6, 0x7};
  const ItemInfo &type = Item(kReaderTypeItem);
  const int typePosition = DecodedPosition(type, byte(type.byte));
  // Bit t of the heads mask stands for track t + 1. For example, position 4 ("TK23") gives 0x6, so
  // tracks 2 and 3 are read. A position outside 0..5, including a negative one, falls back to all
  // heads or none, as kOutputRules says.
  const int heads = typePosition >= 0 && typePosition < static_cast<int>(std::size(kHeads))
                        ? kHeads[typePosition]
                        : (kOutputRules.unknownReaderTypeReadsAll ? 0x7 : 0);
  // Both conditions are needed: with Enable Track 1 set but type TK2 (heads 0x2), bit 0 is clear
  // and track 1 is not read.
  for (int t = 0; t < kTracks; ++t) {
    r.readsTrack[static_cast<size_t>(t)] = yes(kTrack1ReaderItem + t) && (heads & (1 << t)) != 0;
  }
  r.lrc = kOutputRules.fw17HasLrc;
  const ItemInfo &country = Item(kCountryItem);
  // A negative decoded position is clamped to 0, the first country.
  r.language = std::max(0, DecodedPosition(country, byte(country.byte)));
  r.delayMs = BcdMs(byte(Item(kKeyDelayItem).byte));
  // Byte 49 also holds the three track enable bits; only 0x10 is the scan-code switch.
  const bool scanCodes = (byte(kScanCodeModeByte) & kScanCodeModeMask) != 0;
  const auto text = [&](int item) {
    const ItemInfo &info = Item(item);
    // The field is cut from the image using the table's first byte and length; for example, item
    // 67 covers bytes 71..78.
    const std::vector<int32_t> shown = ShownFieldBytes(
        bytes.subspan(static_cast<size_t>(info.byte), static_cast<size_t>(info.fieldLength)),
        scanCodes);
    if (scanCodes) {
      return ScanCodeKeys(shown);
    }
    KeyText keys;
    for (int32_t v : shown) {
      keys.push_back({OutputKey::Kind::Character, static_cast<uint32_t>(v)});
    }
    return keys;
  };
  r.dataPreamble = text(kMsrPreambleItem);
  r.dataPostamble = text(kMsrPostambleItem);
  for (int t = 0; t < kTracks; ++t) {
    r.trackPreamble[static_cast<size_t>(t)] = text(kTrack1PreambleItem + t);
    r.trackPostamble[static_cast<size_t>(t)] = text(kTrack1PostambleItem + t);
  }
  return r;
}

}  // namespace vane::eepvane
