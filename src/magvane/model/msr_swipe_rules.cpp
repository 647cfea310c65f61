/*
 * Turns a magvane reader's 256 configuration cells into a settings::ReaderOutput, the picture of
 * what one swipe sends. MsrReaderOutput reads the option, track, format, language and delay cells
 * directly. It then builds eight pre/postamble texts, taken from the scan-code groups when the
 * format cell's bit 0x01 is set and from the character fields of the chosen layout otherwise.
 * Separator and terminator come last. The fw200 flag picks the field layout, lets codes from 144
 * stand for named keys, and makes LRC follow the cell without the 1.90 rule.
 */
#include "magvane/model/msr_swipe_rules.h"

#include <iterator>

#include "magvane/model/advanced_form.h"
#include "magvane/model/config_tables.h"
#include "magvane/model/msr_settings_form.h"
#include "platform/layout/keyboard_layout.h"
#include "settings/swipe_preview.h"

namespace vane::magvane {

namespace {

using platform::kPauseKey;
using platform::Set2Key;
using settings::BcdMs;
using settings::KeyText;
using settings::kOutputRules;
using settings::kTracks;
using settings::OutputKey;
using settings::OutputWay;
using settings::ReaderOutput;
using settings::ScanCodeKeys;

// Scan code set 2 of the 2.00 layout's named keys, codes 144 to 188 in token order.
constexpr Set2Key kNamedKeys[] = {
    0x12,   0x59,      0x14,   0xE014, 0x11,   0xE011,                  // Shift, Ctrl, Alt L/R
    0x05,   0x06,      0x04,   0x0C,   0x03,   0x0B,   0x83,   0x0A,    // F1 .. F8
    0x01,   0x09,      0x78,   0x07,                                    // F9 .. F12
    0xE07C, kPauseKey, 0xE070, 0xE06C, 0xE07D, 0xE071, 0xE069, 0xE07A,  // PrintScrn .. Page Down
    0xE075, 0xE06B,    0xE072, 0xE074,                                  // Up, Left, Down, Right
    0x70,   0x69,      0x72,   0x7A,   0x6B,   0x73,   0x74,   0x6C,   0x75, 0x7D,  // Num 0 .. 9
    0x71,   0xE04A,    0x7C,   0x7B,   0x79,                                        // Num . / * - +
};
// Cell values from here up index kNamedKeys by their distance from 144, so 146 picks entry 2,
// 0x14.
constexpr int32_t kFirstNamedKey = 144;

// Key codes of a magvane character field up to its end.
KeyText MagvaneKeyCodes(std::span<const int32_t> cells, int first, int count, bool fw200) {
  KeyText text;
  for (int i = first; i < first + count; ++i) {
    const int32_t v = cells[static_cast<size_t>(i)];
    // A 0 cell ends the field before its last cell.
    if (v == 0) {
      break;
    }
    // Values below 128 are plain characters, kept as they are.
    if (v < 128) {
      text.push_back({OutputKey::Kind::Character, static_cast<uint32_t>(v)});
      continue;
    }
    const int32_t named = v - kFirstNamedKey;
    // On the 1.90 layout, and for 128 to 143 or anything past the last named key, the value ends
    // the field and any later cells are dropped.
    if (!fw200 || named < 0 || named >= static_cast<int32_t>(std::size(kNamedKeys))) {
      break;
    }
    text.push_back({OutputKey::Kind::Key, kNamedKeys[named]});
  }
  return text;
}

// A magvane scan-code sequence as its window shows it: up to the first 0, FF left out.
KeyText MagvaneScanCodes(std::span<const int32_t> cells, int group) {
  std::vector<int32_t> codes;
  for (int i = 0; i < kBoxesPerGroup; ++i) {
    // Group f is read from its own start for at most kBoxesPerGroup cells.
    const int32_t v = cells[static_cast<size_t>(ScanGroupStart(group) + i)];
    if (v == 0) {
      break;
    }
    // An FF cell is left out but does not end the sequence the way a 0 does.
    if (v != 0xFF) {
      codes.push_back(v);
    }
  }
  return ScanCodeKeys(codes);
}

}  // namespace

ReaderOutput MsrReaderOutput(std::span<const int32_t> cells, bool fw200) {
  const Layout layout = fw200 ? kLayout200 : kLayout190;
  const auto cell = [&](int i) { return cells[static_cast<size_t>(i)]; };
  ReaderOutput r;
  // Bit 0x04 of the options cell, the same bit the settings form's "Msr Function" frame sets.
  r.msrEnabled = (cell(kCellOptions) & 0x04) != 0;
  for (int t = 0; t < kTracks; ++t) {
    // Track t is bit 1 << t: 0x01 for track 1, 0x02 for track 2, 0x04 for track 3.
    r.readsTrack[static_cast<size_t>(t)] = (cell(kCellTracks) & (1 << t)) != 0;
  }
  r.sentinels = (cell(kCellTracks) & 0x08) != 0;
  const int32_t format = cell(kCellOutputFormat);
  // A 1.90 reader reports LRC only when kOutputRules.fw190HasLrc allows it, whatever the cell
  // says.
  r.lrc = (format & 0x08) != 0 && (fw200 || kOutputRules.fw190HasLrc);
  const int32_t way = format & 0x06;
  // Both bits set (0x06) fits neither single way and falls back to make and break, as 0 does.
  r.way = way == 0x02   ? OutputWay::MakeOnly
          : way == 0x04 ? OutputWay::BreakOnly
                        : OutputWay::MakeAndBreak;
  r.language = LanguagePositionForCell(cell(kCellLanguage));
  r.delayMs = BcdMs(cell(kCellDelay));
  const bool scanCodes = (format & 0x01) != 0;
  // Fields and scan-code groups in the same order: data pre, data post, then each track's.
  std::array<KeyText, 8> texts;
  // Index f maps as 0 data preamble, 1 data postamble, then 2 + 2t and 3 + 2t for track t's
  // preamble and postamble.
  for (int f = 0; f < static_cast<int>(texts.size()); ++f) {
    texts[static_cast<size_t>(f)] = scanCodes ? MagvaneScanCodes(cells, f)
                                              : MagvaneKeyCodes(cells, CharFieldStart(f, layout),
                                                                CharFieldCells(f, layout), fw200);
  }
  r.dataPreamble = texts[0];
  r.dataPostamble = texts[1];
  for (size_t t = 0; t < kTracks; ++t) {
    r.trackPreamble[t] = texts[2 + 2 * t];
    r.trackPostamble[t] = texts[3 + 2 * t];
  }
  // Separators fill cells 19 to 26 and terminators 27 to 34, eight cells each, ended by a 0 like
  // the other character fields.
  constexpr int kCellSeparators = 19;
  constexpr int kCellTerminators = 27;
  constexpr int kSeparatorCells = 8;
  // These two are always read as character codes, also when the format cell selects scan codes.
  r.separator = MagvaneKeyCodes(cells, kCellSeparators, kSeparatorCells, fw200);
  r.terminator = MagvaneKeyCodes(cells, kCellTerminators, kSeparatorCells, fw200);
  return r;
}

}  // namespace vane::magvane
