#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/layout/keyboard_layout.h"
#include "settings/settings_catalogue.h"

// Test swipe: what a host receives when a card is swiped through a reader with a given
// configuration, key stroke by key stroke, before anything is programmed.
//
//   Card card = SampleCards()[0].card;
//   card.tracks[1].unreadable = true;
//   SwipePreview p = PreviewSwipe(ReaderFamily::Fw200, bytes, card, "de");
//   for (const SwipeStroke &s : p.strokes) out << s.bytes << " " << s.received << "\n";
//
// Where a setting names a part of the output but not its exact effect, the model follows
// kOutputRules; kAssumptions says the same in words, and the README lists it.
namespace vane::settings {

// Parts of the output, in the words the preview labels its key strokes with.
enum class OutputPart {
  DataPreamble,
  Tracks,  // the tracks sent, each as kOutputRules.trackParts, separators between them
  DataPostamble,
  Terminator,
  TrackPreamble,
  StartSentinel,
  TrackData,
  EndSentinel,
  Lrc,
  TrackPostamble,
  TrackSeparator,
};

// The model's assumptions, as data: correct them here.
struct OutputRules {
  std::array<OutputPart, 4> outputParts;  // the whole output, in order
  std::array<OutputPart, 6> trackParts;   // one track, in order
  std::array<char, 3> startSentinels;     // tracks 1, 2, 3
  char endSentinel;
  bool lrcWithoutSentinels;        // the LRC is sent even when the sentinels are not
  bool fw190HasLrc;                // the 1.90 reader (no "LRC Output" frame) sends an LRC
  bool fw17HasLrc;                 // the 1.7 reader (no LRC item) sends an LRC
  bool blankTrackSendsNothing;     // a readable track without data: no preamble, no sentinels
  bool unknownReaderTypeReadsAll;  // a "Type Of MSR" byte outside the list: all three heads
  bool bothWayBitsMakeAndBreak;    // output way 0x06 (no choice shown): make and break
  bool delayBetweenCodes;          // the delay separates every make and break code sent
};

inline constexpr OutputRules kOutputRules{
    {OutputPart::DataPreamble, OutputPart::Tracks, OutputPart::DataPostamble,
     OutputPart::Terminator},
    {OutputPart::TrackPreamble, OutputPart::StartSentinel, OutputPart::TrackData,
     OutputPart::EndSentinel, OutputPart::Lrc, OutputPart::TrackPostamble},
    {'%', ';', ';'},
    '?',
    true,
    false,
    false,
    true,
    true,
    true,
    true,
};

// kOutputRules and the other readings the model makes, in words, one line each.
inline constexpr std::array<const char *, 15> kAssumptions = {
    "Order: data preamble, the tracks sent (1, 2, 3), data postamble, end-of-data terminator "
    "(2.00/1.90: cells 27 to 34).",
    "Each track: track preamble, start sentinel, data, end sentinel, LRC, track postamble.",
    "Track separators (2.00/1.90: cells 19 to 26) go between two tracks sent, not after the "
    "last one; the 1.7 reader has neither separators nor terminator.",
    "Sentinels: % starts track 1, ; starts tracks 2 and 3, ? ends every track.",
    "LRC: the ISO 7811 longitudinal check over start sentinel, data and end sentinel (6 bits for "
    "track 1, 4 bits for tracks 2 and 3), sent as one character of the track's set, also when "
    "the sentinels are not sent. Only the 2.00 reader sends it (\"LRC Output\"); the 1.90 and "
    "1.7 readers have no such setting and send none.",
    "A track that reads but holds no data sends nothing, not even its preamble.",
    "An unreadable track that the reader reads spoils the swipe: nothing at all is sent. On a 1.7 "
    "reader with \"Send If Any Track OK\" the tracks that read are sent and the unreadable one "
    "is left out.",
    "A track is read when its output is enabled and, on a 1.7 reader, \"Type Of MSR\" includes "
    "it (a type outside the list reads all three); \"MSR function\" disabled sends nothing.",
    "Characters (track data, character pre/postambles, separators, terminators) are typed as "
    "the keyboard language types them: the key, with Shift or AltGr held around it; an accent "
    "the layout has only as a dead key is the dead key and Space; a control character is Enter, "
    "Tab, Back Space, Esc or Ctrl with the letter's key. A character the language cannot type is "
    "left out.",
    "Scan-code pre/postambles: each code is one key, sent in the output way; E0 makes the next "
    "code an extended key, F0 sends the next one as a break only, E1 is Pause. A sequence ends at "
    "its first 00 (1.7: every code but 00, as its row shows); 2.00/1.90 leave out FF, as their "
    "window shows it empty.",
    "Make Code Only and Break Code Only drop the other half of every key, modifiers included; "
    "both output-way bits set count as make and break; the 1.7 reader sends make and break.",
    "The JIS II preamble and postamble belong to JIS II cards, which the preview does not "
    "swipe.",
    "Texts end at their first 0 byte; a 2.00/1.90 key code of 128 or more that names no key "
    "ends its field; a 1.7 text is sent as its row shows it, blanks left out.",
    "A 1.7 country code outside the list types as US, as a 2.00/1.90 language outside the list "
    "does.",
    "The output delay (BCD, 0 to 99 ms) follows every make and break code; the output time is "
    "the delay times the gaps between codes. The host has Num Lock on.",
};

// One track of a card as the reader's head meets it.
struct CardTrack {
  std::string data;  // without sentinels and LRC
  bool unreadable = false;
};
struct Card {
  std::array<CardTrack, 3> tracks;
};
struct SampleCard {
  std::string name;
  Card card;
};
// Cards with standard test data, so a preview needs no real card.
const std::vector<SampleCard> &SampleCards();
// Why a track's data cannot be on a card (a character outside the track's set), or empty.
std::string TrackDataProblem(int track, const std::string &data);

// One code the reader sends.
struct SwipeStroke {
  platform::Set2Key key = 0;
  bool make = true;
  std::string bytes;     // "E0 F0 11"
  std::string part;      // "Track 2 data"
  std::string expected;  // what a host with the reader's own layout makes of it
  std::string received;  // what the host makes of it
};

// One character or key of the output as the reader means it, and what arrives.
struct SwipeItem {
  std::string part;
  std::string expected;  // visible text ("{CR}" for Enter)
  std::string received;
  bool typeable = true;  // false: the reader's language has no key for it, nothing is sent
  bool Changed() const { return expected != received; }
};

struct SwipePreview {
  std::string readerLanguage;  // "GERMANY"
  std::string hostLayout;      // XKB name
  std::vector<SwipeStroke> strokes;
  std::vector<SwipeItem> items;
  std::string expectedText;  // visible text
  std::string receivedText;  // visible text
  int delayMs = 0;
  long long durationMs = 0;
  std::vector<std::string> notes;  // why nothing or less is sent
  std::string error;               // a layout that could not be loaded; nothing else is set
  int ChangedItems() const;
};

// The preview for a configuration of the family (256 or 128 bytes, shorter reads as zero) and
// a card, on a host with the XKB layout hostLayout.
SwipePreview PreviewSwipe(ReaderFamily family, std::span<const uint8_t> configuration,
                          const Card &card, const std::string &hostLayout);
// The same from program tables (MsrTable, EepromImage), each cell cut to its low byte.
SwipePreview PreviewSwipeCells(ReaderFamily family, std::span<const int32_t> cells,
                               const Card &card, const std::string &hostLayout);

// The preview as plain text, UTF-8, for a terminal: what the host receives, the changed
// characters, the totals, the notes, then one line per key stroke.
std::string SwipeReport(const SwipePreview &preview);

}  // namespace vane::settings
