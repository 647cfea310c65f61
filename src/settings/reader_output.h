#pragma once

#include <array>
#include <cstdint>
#include <vector>

// What a reader sends for a swipe, as its configuration sets it: the part a family hands the
// swipe preview (FamilyRules::readerOutput), read from its own bytes.
namespace vane::settings {

inline constexpr int kTracks = 3;

// One entry of a text the reader sends.
struct OutputKey {
  enum class Kind {
    Character,  // a character code, typed in the keyboard language
    Key,        // a key, tapped
    Break,      // a key's break code alone
  };
  Kind kind = Kind::Character;
  uint32_t value = 0;
};
using KeyText = std::vector<OutputKey>;

enum class OutputWay { MakeAndBreak, MakeOnly, BreakOnly };

// The settings that shape the output, whatever the family keeps them in.
struct ReaderOutput {
  bool msrEnabled = true;
  std::array<bool, kTracks> readsTrack{};
  bool sentinels = false;
  bool lrc = false;
  bool sendIfAnyTrackOk = false;
  int language = 0;
  OutputWay way = OutputWay::MakeAndBreak;
  int delayMs = 0;
  KeyText dataPreamble, dataPostamble, separator, terminator;
  std::array<KeyText, kTracks> trackPreamble, trackPostamble;
};

// A delay byte of two decimal digits (two nibbles) in milliseconds.
int BcdMs(int32_t v);
// Scan codes as keys: E0 joins the next code, F0 makes it a break alone, E1 starts Pause.
KeyText ScanCodeKeys(const std::vector<int32_t> &codes);

}  // namespace vane::settings
